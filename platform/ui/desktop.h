#pragma once
#include "platform/ui/group.h"

class TBackground : public TView {
public:
    TBackground(const TRect& bounds, uint8_t pattern);
    void Draw() override;
    TPalette GetPalette() const override;
    uint8_t Pattern;
};

// The area between menu bar and status line where windows live.
class TDesktop : public TGroup {
public:
    explicit TDesktop(const TRect& bounds);
    static TBackground* InitBackground(TRect r);
    TBackground* Background = nullptr;
    void HandleEvent(TEvent& event) override;
    void Tile(const TRect& r);
    void Cascade(const TRect& r);
};

constexpr uint8_t DefaultBkgrnd = 0xB0; // light shade
