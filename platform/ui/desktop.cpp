#include "platform/ui/desktop.h"

#include <algorithm>
#include <cmath>
#include <vector>

TBackground::TBackground(const TRect& bounds, uint8_t pattern) : TView(bounds), Pattern(pattern) {
    GrowMode = gfGrowHiX | gfGrowHiY;
}

void TBackground::Draw() {
    TDrawBuffer b;
    b.MoveChar(0, Pattern, MapColor(1), Size.X);
    WriteLine(0, 0, Size.X, Size.Y, b);
}

TPalette TBackground::GetPalette() const {
    return VL_PALETTE(cpBackground);
}

TDesktop::TDesktop(const TRect& bounds) : TGroup(bounds) {
    GrowMode = gfGrowHiX | gfGrowHiY;
    Background = InitBackground(GetExtent());
    if (Background) Insert(Background);
}

TBackground* TDesktop::InitBackground(TRect r) {
    return new TBackground(r, DefaultBkgrnd);
}

namespace {

std::vector<TView*> Windows(const TDesktop* d, bool tileableOnly) {
    std::vector<TView*> w;
    for (TView* v : d->Subviews) {
        if (v == d->Background || !(v->State & sfVisible) || !(v->Options & ofSelectable)) continue;
        if (tileableOnly && !(v->Options & ofTileable)) continue;
        w.push_back(v);
    }
    return w;
}

} // namespace

void TDesktop::HandleEvent(TEvent& event) {
    TGroup::HandleEvent(event);
    if (event.What != evCommand) return;
    auto wins = Windows(this, false);
    switch (event.Message.Command) {
    case cmNext:
        // The window in front goes to the back; the one behind it comes up.
        if (wins.size() >= 2 && Valid(cmReleasedFocus)) {
            TView* cur = wins.back();
            cur->PutInFrontOf(Background);
            auto after = Windows(this, false);
            after.back()->Select();
        }
        break;
    case cmPrev:
        if (wins.size() >= 2 && Valid(cmReleasedFocus)) wins.front()->Select();
        break;
    default:
        return;
    }
    ClearEvent(event);
}

void TDesktop::Tile(const TRect& r) {
    auto wins = Windows(this, true);
    int n = static_cast<int>(wins.size());
    if (n == 0) return;
    // As square a grid as the count allows, more columns than rows.
    int cols = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    int w = r.B.X - r.A.X, h = r.B.Y - r.A.Y;
    int i = 0;
    for (int c = 0; c < cols; ++c) {
        // The last columns take the extra windows when the count is odd.
        const int inCol = (n - i) / (cols - c);
        for (int k = 0; k < inCol; ++k, ++i) {
            TRect b(r.A.X + w * c / cols, r.A.Y + h * k / inCol, r.A.X + w * (c + 1) / cols,
                    r.A.Y + h * (k + 1) / inCol);
            wins[n - 1 - i]->Locate(b);
        }
    }
}

void TDesktop::Cascade(const TRect& r) {
    auto wins = Windows(this, true);
    int n = static_cast<int>(wins.size());
    for (int i = 0; i < n; ++i) {
        TRect b = r;
        b.A.X += i;
        b.A.Y += i;
        if (b.B.X - b.A.X < 8 || b.B.Y - b.A.Y < 4) break;
        wins[i]->Locate(b);
    }
}
