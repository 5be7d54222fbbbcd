#include "platform/ui/editor/indicator.h"

#include <algorithm>
#include <string>

#include "platform/ui/frame.h"

TIndicator::TIndicator(const TRect& bounds) : TView(bounds) {
    // Both edges follow the owner's bottom, so the field moves with it and keeps its height.
    GrowMode = gfGrowLoY | gfGrowHiY;
}

TPalette TIndicator::GetPalette() const {
    return VL_PALETTE(cpIndicator);
}

void TIndicator::Draw() {
    const bool active = State & sfActive;
    const uint8_t color = MapColor((State & sfDragging) ? 2 : active ? 1 : 3);
    TDrawBuffer b;
    // It lies on the frame, so it continues the frame's line.
    b.MoveChar(0, active ? frame_chars::DoubleH : frame_chars::SingleH, color, Size.X);
    if (Modified) b.PutChar(0, ModifiedMark);
    std::string line = std::to_string(Location.Y + 1);
    std::string s = " " + line + ":" + std::to_string(Location.X + 1) + " ";
    // The colon stays in one place while the numbers grow.
    int x = std::max(1, 8 - static_cast<int>(line.size()) - 1);
    b.MoveStr(x, s, color);
    // The cursor's shape alone does not tell every terminal's user.
    const int after = x + static_cast<int>(s.size());
    if (Overwrite && after + 3 <= Size.X) b.MoveStr(after, "Ovr", color);
    WriteLine(0, 0, Size.X, 1, b);
}

void TIndicator::SetState(uint16_t aState, bool enable) {
    TView::SetState(aState, enable);
    if (aState & (sfDragging | sfActive)) DrawView();
}

void TIndicator::SetValue(const TPoint& location, bool modified, bool overwrite) {
    if (Location == location && Modified == modified && Overwrite == overwrite) return;
    Location = location;
    Modified = modified;
    Overwrite = overwrite;
    DrawView();
}
