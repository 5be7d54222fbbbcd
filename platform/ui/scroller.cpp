/*
 * Keeps a view's scroll offset in step with up to two scroll bars. SetLimit and ScrollTo write to
 * the bars; a bar's change broadcast comes back through HandleEvent to ScrollDraw, which takes the
 * values into Delta and repaints. DrawLock counts nested updates: while it is above zero
 * ScrollDraw only sets DrawFlag, and CheckDraw does the one postponed redraw when the count is
 * back at zero.
 */
#include "platform/ui/scroller.h"

TScroller::TScroller(const TRect& bounds, TScrollBar* hScrollBar, TScrollBar* vScrollBar)
    : TView(bounds), HScrollBar(hScrollBar), VScrollBar(vScrollBar) {
    Options |= ofSelectable;
    EventMask |= evBroadcast | evMouseWheel;
}

TPalette TScroller::GetPalette() const {
    return VL_PALETTE(cpScroller);
}

void TScroller::HandleEvent(TEvent& event) {
    TView::HandleEvent(event);
    // The null test matters: a missing bar is null too, so a broadcast without InfoPtr would
    // otherwise match it.
    if (event.What == evBroadcast && event.Message.Command == cmScrollBarChanged &&
        event.Message.InfoPtr &&
        (event.Message.InfoPtr == HScrollBar || event.Message.InfoPtr == VScrollBar)) {
        ScrollDraw();
    } else if (event.What == evMouseWheel && VScrollBar) {
        // The wheel over the view scrolls it as over its bar.
        VScrollBar->HandleEvent(event);
    }
}

void TScroller::ScrollDraw() {
    TPoint d(HScrollBar ? HScrollBar->Value : 0, VScrollBar ? VScrollBar->Value : 0);
    if (d == Delta) return;
    // The cursor stays on the same spot of the content: when Delta.Y goes from 10 to 13 it moves
    // up three rows.
    SetCursor(Cursor.X + Delta.X - d.X, Cursor.Y + Delta.Y - d.Y);
    Delta = d;
    if (DrawLock)
        DrawFlag = true;
    else
        DrawView();
}

void TScroller::CheckDraw() {
    if (DrawLock == 0 && DrawFlag) {
        DrawFlag = false;
        DrawView();
    }
}

// The lock turns the changes of both bars into one redraw. DrawFlag is set in any case, because an
// offset written here directly does not pass through ScrollDraw.
void TScroller::ScrollTo(int x, int y) {
    ++DrawLock;
    if (HScrollBar) HScrollBar->SetValue(x);
    if (VScrollBar) VScrollBar->SetValue(y);
    // Without bars the offset is ours to keep.
    if (!HScrollBar) Delta.X = x;
    if (!VScrollBar) Delta.Y = y;
    --DrawLock;
    DrawFlag = true;
    CheckDraw();
}

// The bars end where the last line is at the bottom: 200 lines in a view 20 high give 0..180. A
// page is 19, so one line stays in sight.
void TScroller::SetLimit(int x, int y) {
    Limit = {x, y};
    ++DrawLock;
    if (HScrollBar)
        HScrollBar->SetParams(HScrollBar->Value, 0, x - Size.X, Size.X - 1, HScrollBar->ArStep);
    if (VScrollBar)
        VScrollBar->SetParams(VScrollBar->Value, 0, y - Size.Y, Size.Y - 1, VScrollBar->ArStep);
    --DrawLock;
    CheckDraw();
}

// The range and page depend on Size, so the limit is applied again after the new bounds. The outer
// lock keeps SetLimit from drawing; the DrawView at the end covers whatever it postponed.
void TScroller::ChangeBounds(const TRect& bounds) {
    SetBounds(bounds);
    ++DrawLock;
    SetLimit(Limit.X, Limit.Y);
    --DrawLock;
    DrawFlag = false;
    DrawView();
}

void TScroller::ShowScrollBars() {
    // The bars belong to the scroller: shown while it is the active view's
    // selected part, hidden otherwise.
    bool show = GetState(sfActive | sfSelected);
    ShowViews({HScrollBar, VScrollBar}, show);
}

void TScroller::SetState(uint16_t aState, bool enable) {
    TView::SetState(aState, enable);
    if (aState & (sfActive | sfSelected)) ShowScrollBars();
}
