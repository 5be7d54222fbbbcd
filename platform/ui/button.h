#pragma once
// A push button: two rows or more, the title on the middle face row, a
// half-block shadow to the right and below. Pressing it sends its command.
#include <string>

#include "platform/ui/view.h"

constexpr uint16_t bfNormal = 0x00;
constexpr uint16_t bfDefault = 0x01;
constexpr uint16_t bfLeftJust = 0x02;
constexpr uint16_t bfBroadcast = 0x04;
constexpr uint16_t bfGrabFocus = 0x08;

class TButton : public TView {
public:
    TButton(const TRect& bounds, const std::string& title, uint16_t command, uint16_t flags);

    std::string Title;
    uint16_t Command;
    uint16_t Flags;
    // Shown and answering Enter as the default: the bfDefault button while
    // no other button has the focus, or a focused button.
    bool AmDefault;

    void Draw() override;
    void DrawState(bool down);
    TPalette GetPalette() const override;
    void HandleEvent(TEvent& event) override;
    void SetState(uint16_t aState, bool enable) override;
    // Sends the command (as a broadcast with bfBroadcast).
    virtual void Press();
    void MakeDefault(bool enable);

private:
    void UpdateEnabled();
};
