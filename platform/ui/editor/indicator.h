#pragma once
// The line:column field on the bottom frame line of an editor window, with
// a mark at its left end while the text has unsaved changes and "Ovr" after
// it while typing overwrites.
#include "platform/ui/view.h"

// Active frame, frame while dragging, passive frame.
inline constexpr char cpIndicator[] = "\x02\x03\x01";

constexpr uint8_t ModifiedMark = 0x0F; // the sun glyph of code page 437

class TIndicator : public TView {
public:
    explicit TIndicator(const TRect& bounds);

    TPoint Location; // column and line, from 0
    bool Modified = false;
    bool Overwrite = false;

    void Draw() override;
    TPalette GetPalette() const override;
    void SetState(uint16_t aState, bool enable) override;
    void SetValue(const TPoint& location, bool modified, bool overwrite = false);
};
