#include "platform/ui/desktop.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/ui/format_str.h"
#include "platform/ui/message_box.h"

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
    const int w = r.B.X - r.A.X, h = r.B.Y - r.A.Y;
    // Every window gets at least the largest minimum size among them.
    TPoint least{1, 1};
    for (TView* v : wins) {
        TPoint mn, mx;
        v->SizeLimits(mn, mx);
        least.X = std::max(least.X, mn.X);
        least.Y = std::max(least.Y, mn.Y);
    }
    const int maxCols = std::max(1, w / least.X), maxRows = std::max(1, h / least.Y);
    // As square a grid as the count allows, more columns than rows; fewer
    // columns when they would be too narrow, more when the rows would be
    // too low and the width has room.
    int cols = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    cols = std::min(cols, maxCols);
    while (cols < std::min(n, maxCols) && (n + cols - 1) / cols > maxRows) ++cols;
    int i = 0;
    for (int c = 0; c < cols; ++c) {
        // The last columns take the extra windows when the count is odd.
        const int inCol = (n - i) / (cols - c);
        for (int k = 0; k < inCol; ++k, ++i) {
            TRect b(r.A.X + w * c / cols, r.A.Y + h * k / inCol, r.A.X + w * (c + 1) / cols,
                    r.A.Y + h * (k + 1) / inCol);
            // A cell below the minimum grows, towards the top left where
            // it would leave the desktop.
            const TPoint s{std::max(b.B.X - b.A.X, least.X), std::max(b.B.Y - b.A.Y, least.Y)};
            b.A.X = std::max(r.A.X, std::min(b.A.X, r.B.X - s.X));
            b.A.Y = std::max(r.A.Y, std::min(b.A.Y, r.B.Y - s.Y));
            b.B = b.A + s;
            wins[n - 1 - i]->Locate(b);
        }
    }
}

void TDesktop::Cascade(const TRect& r) {
    auto wins = Windows(this, true);
    const int n = static_cast<int>(wins.size());
    // How many steps of the cascade leave a window its smallest size.
    int fit = 0;
    while (fit < n) {
        TPoint mn, mx;
        wins[n - 1 - fit]->SizeLimits(mn, mx);
        if (r.B.X - r.A.X - fit < std::max(mn.X, 8) || r.B.Y - r.A.Y - fit < std::max(mn.Y, 4))
            break;
        ++fit;
    }
    // The windows in front are cascaded; those behind them stay as they are.
    for (int i = 0; i < fit; ++i) {
        TRect b = r;
        b.A.X += i;
        b.A.Y += i;
        wins[n - fit + i]->Locate(b);
    }
    if (fit < n)
        MessageBox(FormatStr("%d of the %d windows did not fit in the cascade; they stay behind "
                             "the others.",
                             {static_cast<long>(n - fit), static_cast<long>(n)}),
                   mfInformation | mfOKButton);
}
