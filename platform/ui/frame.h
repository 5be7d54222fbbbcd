#pragma once
// The border of a window: its lines, title, icons and number, and the mouse
// gestures on them (close, zoom, move, resize).
#include "platform/ui/view.h"

class TFrame : public TView {
public:
    explicit TFrame(const TRect& bounds);

    void Draw() override;
    TPalette GetPalette() const override;
    void HandleEvent(TEvent& event) override;
    void SetState(uint16_t aState, bool enable) override;

private:
    // Follows the mouse until the button is released; true when it is
    // released on the icon at columns x .. x+2 of the top line.
    bool TrackIcon(TEvent& event, int x);
    void DragOwner(TEvent& event, uint8_t mode);
};

// Code page 437 characters of the frame pictures.
namespace frame_chars {
constexpr uint8_t DoubleH = 0xCD, DoubleV = 0xBA, DoubleTL = 0xC9, DoubleTR = 0xBB, DoubleBL = 0xC8,
                  DoubleBR = 0xBC;
constexpr uint8_t SingleH = 0xC4, SingleV = 0xB3, SingleTL = 0xDA, SingleTR = 0xBF, SingleBL = 0xC0,
                  SingleBR = 0xD9;
constexpr uint8_t CloseIcon = 0xFE, ZoomIcon = 0x18, UnzoomIcon = 0x12;
} // namespace frame_chars
