/*
 * Maps a value within a range to a thumb position on a row or column of cells, and mouse and
 * keyboard input back to a value. All changes pass through SetParams, which clamps them, redraws
 * and tells the owner. Horizontal and vertical bars share the code and differ in which coordinate
 * is used, the characters and the part numbers. While the thumb is dragged only its picture moves;
 * the value follows on release.
 */
#include "platform/ui/scroll_bar.h"

#include <algorithm>

#include "platform/ui/group.h"

namespace {
// Up arrow, down arrow, page area, thumb, page area of a bar with nothing
// to scroll.
constexpr uint8_t VChars[5] = {0x1E, 0x1F, 0xB1, 0xFE, 0xB2};
constexpr uint8_t HChars[5] = {0x11, 0x10, 0xB1, 0xFE, 0xB2};
} // namespace

TScrollBar::TScrollBar(const TRect& bounds) : TView(bounds) {
    EventMask |= evMouseWheel;
    if (Vertical())
        GrowMode = gfGrowLoX | gfGrowHiX | gfGrowHiY;
    else
        GrowMode = gfGrowLoY | gfGrowHiX | gfGrowHiY;
}

TPalette TScrollBar::GetPalette() const {
    return VL_PALETTE(cpScrollBar);
}

// At least 3, for two arrows and a thumb, even if the view is smaller; this keeps GetSize() - 3
// from going negative.
int TScrollBar::GetSize() const {
    return std::max(3, Vertical() ? Size.Y : Size.X);
}

// Scales the value to the cells between the arrows, rounded to the nearest. With size 23 and range
// 0 to 100, value 50 gives (50 * 20 + 50) / 100 + 1 = 11, and 100 gives 21, the last cell before
// the arrow. The product is taken in long long so that large ranges don't overflow.
int TScrollBar::GetPos() const {
    int r = Max - Min;
    if (r <= 0) return 1;
    return static_cast<int>((static_cast<long long>(Value - Min) * (GetSize() - 3) + r / 2) / r) +
           1;
}

void TScrollBar::Draw() {
    DrawPos(GetPos());
}

// Takes the position as an argument so that a drag can show the thumb where Value has not yet
// gone.
void TScrollBar::DrawPos(int pos) {
    const uint8_t* chars = Vertical() ? VChars : HChars;
    int s = GetSize() - 1;
    TDrawBuffer b;
    b.MoveChar(0, chars[0], MapColor(2), 1);
    if (Max == Min) {
        b.MoveChar(1, chars[4], MapColor(1), s - 1);
    } else {
        b.MoveChar(1, chars[2], MapColor(1), s - 1);
        b.MoveChar(pos, chars[3], MapColor(3), 1);
    }
    b.MoveChar(s, chars[1], MapColor(2), 1);
    if (Vertical()) {
        // The buffer is laid out as a row; a vertical bar writes its cells one below the other.
        for (int y = 0; y < Size.Y && y < MaxViewWidth; ++y) WriteCells(0, y, &b.Data[y], 1);
    } else {
        WriteLine(0, 0, Size.X, 1, b);
    }
}

int TScrollBar::PartAt(TPoint local, int thumb) const {
    int mark = Vertical() ? local.Y : local.X;
    int s = GetSize() - 1;
    int part;
    // With nothing to scroll no thumb is drawn, so its cell counts as page area.
    if (mark == thumb && Max != Min) return sbIndicator;
    if (mark < 1)
        part = sbLeftArrow;
    else if (mark >= s)
        part = sbRightArrow;
    else if (mark < thumb)
        part = sbPageLeft;
    else
        part = sbPageRight;
    // The vertical part numbers lie 4 above the horizontal ones, which leaves the two low bits
    // that ScrollStep reads unchanged.
    return Vertical() ? part + 4 : part;
}

// Bit 1 chooses page or arrow step, bit 0 the direction: part 2 gives -PgStep, part 1 gives
// +ArStep.
int TScrollBar::ScrollStep(int part) {
    int step = (part & 2) ? PgStep : ArStep;
    return (part & 1) ? step : -step;
}

void TScrollBar::ScrollDraw() {
    if (Owner) Message(Owner, evBroadcast, cmScrollBarChanged, this);
}

// A max below min is raised to min and the value is clamped, so callers may pass Value plus any
// step. The owner hears only of a changed value, not of a new range alone. The steps are stored
// last, so receivers of that broadcast still see the old ones.
void TScrollBar::SetParams(int value, int min, int max, int pgStep, int arStep) {
    max = std::max(max, min);
    value = std::clamp(value, min, max);
    bool changed = value != Value;
    if (changed || min != Min || max != Max) {
        Value = value;
        Min = min;
        Max = max;
        DrawView();
        if (changed) ScrollDraw();
    }
    PgStep = pgStep;
    ArStep = arStep;
}

void TScrollBar::SetRange(int min, int max) {
    SetParams(Value, min, max, PgStep, ArStep);
}
void TScrollBar::SetStep(int pgStep, int arStep) {
    SetParams(Value, Min, Max, pgStep, arStep);
}
void TScrollBar::SetValue(int value) {
    SetParams(value, Min, Max, PgStep, ArStep);
}

void TScrollBar::HandleEvent(TEvent& event) {
    TView::HandleEvent(event);
    switch (event.What) {
    case evMouseDown: {
        if (Owner) Message(Owner, evBroadcast, cmScrollBarClicked, this);
        TPoint m = MakeLocal(event.Mouse.Where);
        int pos = GetPos();
        int s = GetSize() - 1;
        int clickPart = PartAt(m, pos);
        if (clickPart != sbIndicator) {
            // The first step at once, then one per repeat while the button
            // is held over the same part.
            do {
                m = MakeLocal(event.Mouse.Where);
                // The thumb is located afresh on each repeat: paging stops once it reaches the
                // mouse, because the part under the mouse is then another one.
                if (PartAt(m, GetPos()) == clickPart) SetValue(Value + ScrollStep(clickPart));
            } while (MouseEvent(event, evMouseAuto));
        } else {
            // Dragging the thumb; let go far from the bar, it springs back.
            TRect near = GetExtent();
            // One cell of tolerance on each side: a bar of 1 x 25 tracks the mouse within 3 x 27.
            near.Grow(1, 1);
            bool tracking = true;
            do {
                m = MakeLocal(event.Mouse.Where);
                tracking = near.Contains(m);
                int i = pos;
                if (tracking)
                    i = std::clamp(Vertical() ? m.Y : m.X, 1, std::max(1, s - 1));
                else
                    i = GetPos();
                if (i != pos) {
                    DrawPos(i);
                    pos = i;
                }
            } while (MouseEvent(event, evMouseMove));
            m = MakeLocal(event.Mouse.Where);
            tracking = near.Contains(m);
            // Without this test a bar of three cells would divide by zero. The formula reverses
            // GetPos: with size 23 and range 0 to 100, position 11 gives (10 * 100 + 10) / 20 =
            // 50.
            if (tracking && s > 2) {
                int span = s - 2;
                SetValue(static_cast<int>(
                             (static_cast<long long>(pos - 1) * (Max - Min) + span / 2) / span) +
                         Min);
            }
            // SetValue doesn't draw when the value stays the same, so the thumb has to be put back
            // from where the drag left it.
            DrawView();
        }
        ClearEvent(event);
        break;
    }
    case evMouseWheel: {
        int dir = (event.Mouse.Wheel & mwWheelUp) ? -1 : 1;
        // One notch moves three arrow steps; SetParams stops it at the ends.
        SetValue(Value + dir * 3 * ArStep);
        ClearEvent(event);
        break;
    }
    case evKeyDown: {
        // A hidden bar leaves the keys to others.
        if (!(State & sfVisible)) break;
        int part = -1;
        int v = Value;
        bool set = false;
        if (Vertical()) {
            switch (event.KeyDown.KeyCode) {
            case kbUp:
                part = sbUpArrow;
                break;
            case kbDown:
                part = sbDownArrow;
                break;
            case kbPgUp:
                part = sbPageUp;
                break;
            case kbPgDn:
                part = sbPageDown;
                break;
            case kbCtrlPgUp:
                v = Min;
                set = true;
                break;
            case kbCtrlPgDn:
                v = Max;
                set = true;
                break;
            default:
                // Keys the bar doesn't use return uncleared, so other views can still have them.
                return;
            }
        } else {
            switch (event.KeyDown.KeyCode) {
            case kbLeft:
                part = sbLeftArrow;
                break;
            case kbRight:
                part = sbRightArrow;
                break;
            case kbCtrlLeft:
                part = sbPageLeft;
                break;
            case kbCtrlRight:
                part = sbPageRight;
                break;
            case kbHome:
                v = Min;
                set = true;
                break;
            case kbEnd:
                v = Max;
                set = true;
                break;
            default:
                return;
            }
        }
        if (!set) v = Value + ScrollStep(part);
        ClearEvent(event);
        // The event is cleared by now, so what the owner does on the change broadcast comes after
        // the key is used up.
        SetValue(v);
        break;
    }
    }
}
