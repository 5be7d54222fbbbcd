/*
 * Draws the border of a window row by row and turns mouse presses on it into commands or drags.
 * Draw and HandleEvent rely on the same columns: close icon at 2 to 4, zoom icon at the right end
 * from Size.X - 5 to Size.X - 3, grow corner in the last two of the bottom row; move one and the
 * other must follow. Close and zoom are posted as command events, while moving and resizing run at
 * once inside DragOwner. An owner that is not a TWindow gets a plain border without gestures.
 */
#include "platform/ui/frame.h"

#include <algorithm>
#include <string>

#include "platform/ui/group.h"
#include "platform/ui/window.h"

using namespace frame_chars;

TFrame::TFrame(const TRect& bounds) : TView(bounds) {
    GrowMode = gfGrowHiX | gfGrowHiY;
    EventMask |= evBroadcast;
}

TPalette TFrame::GetPalette() const {
    return VL_PALETTE(cpFrame);
}

void TFrame::Draw() {
    auto* w = dynamic_cast<TWindow*>(Owner);
    const bool active = State & sfActive;
    // Without a window the flags are 0, so the icon branches below can use w once a flag has been
    // found set.
    const uint8_t flags = w ? w->Flags : 0;
    const uint8_t cFrame = MapColor(active ? 3 : 1);
    const uint8_t cTitle = MapColor(active ? 4 : 2);
    const uint8_t cIcon = MapColor(5);
    const uint8_t h = active ? DoubleH : SingleH, v = active ? DoubleV : SingleV;
    const int W = Size.X;
    if (W <= 0 || Size.Y <= 0) return;
    TDrawBuffer b;

    // Top line: corners, title, number, icons.
    b.MoveChar(0, h, cFrame, W);
    b.PutChar(0, active ? DoubleTL : SingleTL);
    b.PutChar(W - 1, active ? DoubleTR : SingleTR);
    if (w && W > 12) {
        std::string title = w->GetTitle(W - 12);
        if (!title.empty()) {
            std::string t = " " + title + " ";
            // Centred, but never over the left corner. With W = 40 and the title "Help", t has 6
            // characters and starts at column 17.
            int x = std::max(1, (W - static_cast<int>(t.size())) / 2);
            b.MoveStr(x, t, cTitle);
        }
    }
    const bool zoomIcon = (flags & wfZoom) != 0;
    // One digit fits, so other numbers are not shown. With a zoom icon the digit moves left of it:
    // for W = 40 it stands at 33 and the icon at 35 to 37.
    if (w && w->Number >= 1 && w->Number <= 9)
        b.MoveChar(zoomIcon ? W - 7 : W - 3, static_cast<uint8_t>('0' + w->Number), cFrame, 1);
    if (active && (flags & wfClose) && W >= 8) {
        b.MoveStr(2, "[ ]", cFrame);
        b.MoveChar(3, CloseIcon, cIcon, 1);
    }
    if (active && zoomIcon && W >= 8) {
        b.MoveStr(W - 5, "[ ]", cFrame);
        b.MoveChar(W - 4, w->Zoomed() ? UnzoomIcon : ZoomIcon, cIcon, 1);
    }
    WriteLine(0, 0, W, 1, b);

    // The sides; the inside is the window's background.
    if (Size.Y > 2) {
        b.MoveChar(0, ' ', cFrame, W);
        b.PutChar(0, v);
        b.PutChar(W - 1, v);
        WriteLine(0, 1, W, Size.Y - 2, b);
    }

    if (Size.Y > 1) {
        b.MoveChar(0, h, cFrame, W);
        b.PutChar(0, active ? DoubleBL : SingleBL);
        b.PutChar(W - 1, active ? DoubleBR : SingleBR);
        if (active && (flags & wfGrow) && W >= 2) {
            b.MoveChar(W - 2, SingleH, cIcon, 1);
            b.MoveChar(W - 1, SingleBR, cIcon, 1);
        }
        WriteLine(0, Size.Y - 1, W, 1, b);
    }
}

void TFrame::SetState(uint16_t aState, bool enable) {
    uint16_t old = State;
    TView::SetState(aState, enable);
    // Redraws only when the state really changed, as the line style and colours depend on it.
    if ((aState & (sfActive | sfDragging)) && old != State) DrawView();
}

bool TFrame::TrackIcon(TEvent& event, int x) {
    while (MouseEvent(event, evMouseMove | evMouseAuto)) {
    }
    // The loop has overwritten event, so this is the last mouse position, not that of the press. A
    // lost release never counts as a click.
    TPoint p = MakeLocal(event.Mouse.Where);
    return !event.Mouse.ReleaseLost && p.Y == 0 && p.X >= x && p.X <= x + 2;
}

void TFrame::DragOwner(TEvent& event, uint8_t mode) {
    TView* w = Owner;
    if (!w || !w->Owner) return;
    TRect limits = w->Owner->GetExtent();
    TPoint mn, mx;
    w->SizeLimits(mn, mx);
    w->DragView(event, static_cast<uint8_t>(w->DragMode | mode), limits, mn, mx);
}

void TFrame::HandleEvent(TEvent& event) {
    TView::HandleEvent(event);
    if (event.What != evMouseDown) return;
    auto* w = dynamic_cast<TWindow*>(Owner);
    if (!w) return;
    const bool active = State & sfActive;
    TPoint p = MakeLocal(event.Mouse.Where);
    // The icons are tested before the double click, so a double click on an active icon still
    // follows the icon's path. A press on the top line is consumed even when no gesture applies.
    if (p.Y == 0) {
        if (active && (w->Flags & wfClose) && p.X >= 2 && p.X <= 4) {
            if (TrackIcon(event, 2)) {
                TEvent e = TEvent::Command(cmClose, w);
                PutEvent(e);
            }
        } else if (active && (w->Flags & wfZoom) && p.X >= Size.X - 5 && p.X <= Size.X - 3) {
            if (TrackIcon(event, Size.X - 5)) {
                TEvent e = TEvent::Command(cmZoom, w);
                PutEvent(e);
            }
        } else if (event.Mouse.DoubleClick && (w->Flags & wfZoom)) {
            TEvent e = TEvent::Command(cmZoom, w);
            PutEvent(e);
        } else if (w->Flags & wfMove) {
            DragOwner(event, dmDragMove);
        }
        ClearEvent(event);
    } else if (active && (w->Flags & wfGrow) && p.Y == Size.Y - 1 && p.X >= Size.X - 2) {
        DragOwner(event, dmDragGrow);
        ClearEvent(event);
    }
}
