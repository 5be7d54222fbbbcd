#include "platform/ui/window.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "platform/ui/frame.h"
#include "platform/ui/program.h"
#if __has_include("platform/ui/scroll_bar.h")
#include "platform/ui/scroll_bar.h"
#define VL_HAVE_SCROLL_BAR 1
#endif

TWindow::TWindow(const TRect& bounds, const std::string& title, short number)
    : TGroup(bounds), Title(title), Number(number), ZoomRect(bounds) {
    State |= sfShadow;
    Options |= ofSelectable | ofTopSelect | ofTileable;
    // All four edges scale with the owner: when it widens from 80 to 120 columns, an edge at 40
    // moves to 60.
    GrowMode = gfGrowAll | gfGrowRel;
    // Called from the constructor, this reaches TWindow's own InitFrame even if a subclass
    // declares another.
    Frame = InitFrame(GetExtent());
    if (Frame) Insert(Frame);
}

TFrame* TWindow::InitFrame(TRect r) {
    return new TFrame(r);
}

std::string TWindow::GetTitle(int maxSize) {
    // Checked before the cast, which would turn a negative size into a huge one.
    if (maxSize <= 0) return {};
    return Title.size() > static_cast<std::size_t>(maxSize) ? Title.substr(0, maxSize) : Title;
}

TPalette TWindow::GetPalette() const {
    switch (Palette) {
    case wpCyanWindow:
        return VL_PALETTE(cpCyanWindow);
    case wpGrayWindow:
        return VL_PALETTE(cpGrayWindow);
    default:
        return VL_PALETTE(cpBlueWindow);
    }
}

void TWindow::SizeLimits(TPoint& min, TPoint& max) {
    TView::SizeLimits(min, max);
    min = MinWinSize;
    if (!(Flags & wfGrow)) max = {INT_MAX, INT_MAX};
}

void TWindow::FitInOwner(TRect& bounds, TPoint ownerSize) {
    auto fit = [](int& a, int& b, int room, bool centre) {
        const int len = b - a;
        int start = centre ? (room - len) / 2 : a;
        start = std::max(0, std::min(start, room - len));
        a = start;
        b = start + len;
    };
    fit(bounds.A.X, bounds.B.X, ownerSize.X, Options & ofCenterX);
    fit(bounds.A.Y, bounds.B.Y, ownerSize.Y, Options & ofCenterY);
}

bool TWindow::Zoomed() {
    TPoint mn, mx;
    SizeLimits(mn, mx);
    // There is no zoomed flag: a window of the largest size its owner allows counts as zoomed,
    // however it got there.
    return Size == mx;
}

void TWindow::Zoom() {
    TPoint mn, mx;
    SizeLimits(mn, mx);
    if (Size != mx) {
        ZoomRect = GetBounds();
        TRect r(0, 0, mx.X, mx.Y);
        Locate(r);
    } else {
        // Locate may clamp its argument, so a copy keeps ZoomRect as it was saved.
        TRect r = ZoomRect;
        Locate(r);
    }
    // The zoom icon shows which way the next zoom goes.
    if (Frame) Frame->DrawView();
}

// Valid may refuse, and then nothing changes. Without Application the window can be gone when this
// returns, so callers must not touch it afterwards.
void TWindow::Close() {
    if (!Valid(cmClose)) return;
    // The group takes the selection away without telling us, so give it up
    // first: that disables the window commands before the next window (if
    // any) enables them again.
    if (State & sfSelected) SetState(sfSelected, false);
    if (Application)
        Application->DestroyLater(this);
    else if (Owner)
        Owner->Destroy(this);
    else
        delete this;
}

// The bar lies on the frame: in a 20 by 10 window the vertical one takes (19,1)-(20,9) and the
// horizontal one (2,9)-(18,10). The result is null when the scroll bar header was not found at
// compile time.
TScrollBar* TWindow::StandardScrollBar(uint16_t options) {
#ifdef VL_HAVE_SCROLL_BAR
    TRect r = GetExtent();
    if (options & sbVertical)
        r = TRect(r.B.X - 1, r.A.Y + 1, r.B.X, r.B.Y - 1);
    else
        r = TRect(r.A.X + 2, r.B.Y - 1, r.B.X - 2, r.B.Y);
    auto* s = new TScrollBar(r);
    Insert(s);
    if (options & sbHandleKeyboard) s->Options |= ofPostProcess;
    return s;
#else
    (void)options;
    return nullptr;
#endif
}

void TWindow::SetState(uint16_t aState, bool enable) {
    // Only the selected window is active; the group hands sfActive to every
    // view it inserts, which must not light up a window behind.
    if (aState == sfActive && enable && !(State & sfSelected)) return;
    TGroup::SetState(aState, enable);
    if (aState & sfSelected) {
        // Runs after TGroup::SetState has set sfSelected; before that, the check at the top would
        // turn sfActive away.
        SetState(sfActive, enable);
        TCommandSet cmds{cmNext, cmPrev};
        if (Flags & (wfMove | wfGrow)) cmds.Enable(cmResize);
        if (Flags & wfClose) cmds.Enable(cmClose);
        if (Flags & wfZoom) cmds.Enable(cmZoom);
        if (enable)
            EnableCommands(cmds);
        else
            DisableCommands(cmds);
    }
}

void TWindow::HandleEvent(TEvent& event) {
    TGroup::HandleEvent(event);
    if (event.What == evCommand) {
        void* info = event.Message.InfoPtr;
        const bool forUs = info == nullptr || info == this;
        switch (event.Message.Command) {
        case cmResize:
            if ((Flags & (wfMove | wfGrow)) && Owner) {
                TRect limits = Owner->GetExtent();
                TPoint mn, mx;
                SizeLimits(mn, mx);
                uint8_t mode = static_cast<uint8_t>(DragMode | (Flags & (wfMove | wfGrow)));
                // One larger than the screen moves past its top and left
                // edges too, so that its far side comes into view.
                if (Size.Y > limits.B.Y) mode &= static_cast<uint8_t>(~dmLimitLoY);
                if (Size.X > limits.B.X) mode &= static_cast<uint8_t>(~dmLimitLoX);
                DragView(event, mode, limits, mn, mx);
                ClearEvent(event);
            }
            break;
        case cmClose:
            if ((Flags & wfClose) && forUs) {
                ClearEvent(event);
                if (State & sfModal) {
                    // A modal window is ended, not destroyed, by whoever
                    // runs it.
                    TEvent e = TEvent::Command(cmCancel);
                    PutEvent(e);
                } else {
                    Close(); // nothing after this may touch the window
                }
            }
            break;
        case cmZoom:
            if ((Flags & wfZoom) && forUs) {
                Zoom();
                ClearEvent(event);
            }
            break;
        default:
            break;
        }
    } else if (event.What == evKeyDown) {
        if (event.KeyDown.KeyCode == kbTab) {
            FocusNext(false);
            ClearEvent(event);
        } else if (event.KeyDown.KeyCode == kbShiftTab) {
            FocusNext(true);
            ClearEvent(event);
        }
    } else if (event.What == evBroadcast && event.Message.Command == cmSelectWindowNum) {
        if (event.Message.InfoLong == Number && Number != wnNoNumber && (Options & ofSelectable)) {
            Select();
            ClearEvent(event);
        }
    }
}

bool CloseAllWindows(TGroup* owner) {
    if (!owner) return true;
    // Collected apart from Subviews, which may change while windows are destroyed. Hidden and
    // unselectable windows are passed over.
    std::vector<TWindow*> wins;
    for (TView* v : owner->Subviews) {
        auto* w = dynamic_cast<TWindow*>(v);
        if (w && (w->State & sfVisible) && (w->Options & ofSelectable)) wins.push_back(w);
    }
    // All windows are asked before the first one goes, so a single refusal keeps them all open.
    for (TWindow* w : wins)
        if (!w->Valid(cmClose)) return false;
    // Front to back: the selection steps down through windows that are
    // going as well and comes to rest on what stays.
    for (auto it = wins.rbegin(); it != wins.rend(); ++it) {
        TWindow* w = *it;
        if (w->State & sfSelected) w->SetState(sfSelected, false);
        if (Application)
            Application->DestroyLater(w);
        else
            owner->Destroy(w);
    }
    return true;
}
