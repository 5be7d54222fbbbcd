/*
 * Places views inside their owners, paints them, and gives them state, events and the shared
 * command set, mostly by walking the Owner chain towards the application. Positions are relative
 * to the owner, so painting converts each row to screen coordinates and drops cells that an owner
 * clips or a view in front covers. A move goes through Locate, which limits the size, has
 * ChangeBounds place and draw the view, then repaints the owner to fill the place left behind.
 * CalcBounds only computes bounds for a resized owner; its caller has to apply them. Dragging runs
 * its own loop on GetEvent, which a view passes on to its owner, and leaves that loop when the
 * application is aborting.
 */
#include "platform/ui/view.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "platform/lpt/delay.h"
#include "platform/ui/group.h"
#include "platform/ui/program.h"

TCommandSet TView::CurCommandSet = [] {
    TCommandSet s;
    s.EnableAll();
    // Window commands mean nothing until a window is selected.
    for (uint16_t c : {cmZoom, cmClose, cmResize, cmNext, cmPrev}) s.Disable(c);
    return s;
}();
// Raised by the functions at the end only when the set really differs; none of them lowers it
// again.
bool TView::CommandSetChanged = false;
TView* TView::TheTopView = nullptr;

TView::TView(const TRect& bounds) {
    SetBounds(bounds);
}

TView::~TView() {
    // The group must drop its pointer before the object is gone. By now the derived parts are
    // destroyed, so a virtual call made on this view during Remove reaches the TView version.
    if (Owner) Owner->Remove(this);
    if (TheTopView == this) TheTopView = nullptr;
}

// ---- drawing ----

void TView::Draw() {
    TDrawBuffer b;
    // One blank row in palette entry 1 is prepared once and written to every row of the view.
    b.MoveChar(0, ' ', MapColor(1), Size.X);
    WriteLine(0, 0, Size.X, Size.Y, b);
}

void TView::DrawView() {
    if (Exposed()) Draw();
}

// True only if this view and every owner are visible and the chain ends at Application, so a group
// not yet inserted draws nothing. Being covered by another view does not count here; WriteCells
// checks that for each cell.
bool TView::Exposed() const {
    const TView* v = this;
    while (v) {
        if (!(v->State & sfVisible)) return false;
        if (!v->Owner) return Application && v == static_cast<const TView*>(Application);
        v = v->Owner;
    }
    return false;
}

// An empty palette means that colour indexes pass unchanged to the owner's palette.
TPalette TView::GetPalette() const {
    return {};
}

// Translates the index through each palette on the way up; what the last one gives is the screen
// attribute. With index 3, a view palette whose third entry is 10 passes 10 to the owner, whose
// tenth entry is looked up next. Indexes count from 1, and a zero or one past the end of a palette
// gives ErrorAttr.
uint8_t TView::MapColor(uint8_t index) const {
    if (index == 0) return ErrorAttr;
    const TView* v = this;
    while (v) {
        TPalette p = v->GetPalette();
        if (!p.empty()) {
            if (index > p.size()) return ErrorAttr;
            index = static_cast<uint8_t>(p[index - 1]);
            if (index == 0) return ErrorAttr;
        }
        v = v->Owner;
    }
    return index;
}

uint16_t TView::GetColor(uint16_t color) const {
    uint16_t r = MapColor(static_cast<uint8_t>(color));
    // A zero high byte means a single colour was asked for, so the high half stays zero instead of
    // becoming ErrorAttr.
    if (color >> 8) r |= static_cast<uint16_t>(MapColor(static_cast<uint8_t>(color >> 8))) << 8;
    return r;
}

namespace {

// What lies in front of a view, in screen coordinates: the rectangles of the
// views drawn after it at every level up to the application, and the clip
// of every owner.
struct TFrontSet {
    struct Item {
        TRect R;
        bool Shadow;
    };
    std::vector<Item> Items;
    TRect Clip;
};

TRect GlobalBounds(const TView* v) {
    TRect r = v->GetExtent();
    TPoint g = v->MakeGlobal({0, 0});
    r.Move(g.X, g.Y);
    return r;
}

// Subviews are drawn in list order, so whatever follows a view in its owner's list lies in front
// of it. The same holds for each owner among its own siblings, which is why the walk collects them
// at every level.
void CollectFront(const TView* view, TFrontSet& fs) {
    fs.Clip = GlobalBounds(view);
    const TView* v = view;
    while (v->Owner) {
        const TGroup* o = v->Owner;
        fs.Clip.Intersect(GlobalBounds(o));
        int i = o->IndexOf(v);
        for (int k = i + 1; k < o->Count(); ++k) {
            const TView* s = o->At(k);
            if (!(s->State & sfVisible)) continue;
            TRect r = GlobalBounds(s);
            fs.Items.push_back({r, false});
            // The shadow is the same rectangle moved by ShadowSize. The part under the view itself
            // does no harm, as the opaque entry already hides those cells.
            if (s->State & sfShadow) {
                TRect sh = r;
                sh.Move(ShadowSize.X, ShadowSize.Y);
                fs.Items.push_back({sh, true});
            }
        }
        v = o;
    }
    if (Application) fs.Clip.Intersect(TRect(0, 0, Application->Size.X, Application->Size.Y));
}

// 0: hidden, 1: visible, 2: visible under a shadow.
int CellState(const TFrontSet& fs, TPoint p) {
    if (!fs.Clip.Contains(p)) return 0;
    bool shadow = false;
    // A shadow does not end the search, because a later entry may still be an opaque view that
    // hides the cell altogether.
    for (const auto& it : fs.Items) {
        if (!it.R.Contains(p)) continue;
        if (!it.Shadow) return 0;
        shadow = true;
    }
    return shadow ? 2 : 1;
}

} // namespace

void TView::WriteCells(int x, int y, const TCell* cells, int count) {
    if (!Application || y < 0 || y >= Size.Y || !Exposed()) return;
    // Cuts the run to the view's width; x may be negative. With x = -2, count = 5 and a width of
    // 10, columns 0 to 2 are written, starting from cells[2].
    int x0 = std::max(0, x), x1 = std::min(Size.X, x + count);
    if (x0 >= x1) return;
    TFrontSet fs;
    CollectFront(this, fs);
    TPoint g = MakeGlobal({0, y});
    for (int cx = x0; cx < x1; ++cx) {
        TPoint gp(g.X + cx, g.Y);
        int st = CellState(fs, gp);
        if (!st) continue;
        TCell c = cells[cx - x];
        // Only the attribute changes, so the text stays readable under the shadow.
        if (st == 2) c.Attr = ShadowAttr;
        Application->WriteScreen(gp.X, gp.Y, &c, 1);
    }
}

void TView::WriteBuf(int x, int y, int w, int h, const TDrawBuffer& buf) {
    // The buffer holds h rows of w cells one after the other.
    for (int row = 0; row < h; ++row) {
        // Stops at the first row that would reach past the end of the buffer.
        if ((row + 1) * w > MaxViewWidth) break;
        WriteCells(x, y + row, buf.Data + row * w, w);
    }
}

void TView::WriteLine(int x, int y, int w, int h, const TDrawBuffer& buf) {
    // Every row gets the same cells, unlike WriteBuf, which moves on through the buffer.
    for (int row = 0; row < h; ++row) WriteCells(x, y + row, buf.Data, std::min(w, MaxViewWidth));
}

void TView::WriteChar(int x, int y, uint8_t ch, uint8_t color, int count) {
    TDrawBuffer b;
    int n = std::min(count, MaxViewWidth);
    b.MoveChar(0, ch, MapColor(color), n);
    WriteCells(x, y, b.Data, n);
}

void TView::WriteStr(int x, int y, std::string_view str, uint8_t color) {
    TDrawBuffer b;
    int n = b.MoveStr(0, str, MapColor(color));
    WriteCells(x, y, b.Data, n);
}

// ---- geometry ----

TRect TView::GetBounds() const {
    return TRect(Origin, Origin + Size);
}
TRect TView::GetExtent() const {
    return TRect(0, 0, Size.X, Size.Y);
}

// The part of the view inside its direct owner, in the view's own coordinates. A 10 by 4 view at
// (5, 2) in a 12 by 10 owner gives (0, 0) to (7, 4).
TRect TView::GetClipRect() const {
    TRect clip = GetBounds();
    if (Owner) clip.Intersect(Owner->GetExtent());
    clip.Move(-Origin.X, -Origin.Y);
    return clip;
}

// Stores the place without drawing or checking limits; ChangeBounds and Locate add those steps.
void TView::SetBounds(const TRect& bounds) {
    Origin = bounds.A;
    Size = bounds.B - bounds.A;
}

void TView::ChangeBounds(const TRect& bounds) {
    SetBounds(bounds);
    DrawView();
}

void TView::SizeLimits(TPoint& min, TPoint& max) {
    min = {0, 0};
    if (Owner)
        max = Owner->Size;
    else
        max = {INT_MAX, INT_MAX};
}

void TView::FitInOwner(TRect&, TPoint) {}

void TView::CalcBounds(TRect& bounds, TPoint delta) {
    // The owner's size as drawn: a window held at its smallest size lays out
    // its frame and bars on that size, not on the smaller one its own
    // layout asked for (the frame would end inside it, the rest unpainted).
    const TPoint now = Owner ? Owner->Size : TPoint{};
    // On the first call, or when the view was placed elsewhere since the last layout, its present
    // bounds become the new starting point. They belong to the owner's size before this change,
    // hence now - delta.
    if (!HasWanted || GetBounds() != Derived) {
        Wanted = GetBounds();
        WantedFor = now - delta;
        HasWanted = true;
    }
    bounds = Wanted;
    // Relative growth scales the edge and rounds to the nearest cell: edge 11 with the owner going
    // from 80 to 120 gives (1320 + 40) / 80 = 17. Otherwise the edge moves by the difference, to
    // 51. An old size of zero also takes the second way, which avoids dividing by it.
    auto growAxis = [&](int& i, int was, int is) {
        if ((GrowMode & gfGrowRel) && was > 0)
            i = (i * is + (was >> 1)) / was;
        else
            i += is - was;
    };
    if (GrowMode & gfGrowLoX) growAxis(bounds.A.X, WantedFor.X, now.X);
    if (GrowMode & gfGrowHiX) growAxis(bounds.B.X, WantedFor.X, now.X);
    if (GrowMode & gfGrowLoY) growAxis(bounds.A.Y, WantedFor.Y, now.Y);
    if (GrowMode & gfGrowHiY) growAxis(bounds.B.Y, WantedFor.Y, now.Y);
    // Only what is drawn is clamped and moved; Wanted keeps what the layout
    // asked for, the start of the next size change.
    TPoint mn, mx;
    SizeLimits(mn, mx);
    // The top left corner stays and the far edge gives way. std::clamp needs its low bound not
    // above its high one, so a minimum larger than the owner wins: minimum 16 and maximum 10 give
    // 16.
    bounds.B.X = bounds.A.X + std::clamp(bounds.B.X - bounds.A.X, mn.X, std::max(mn.X, mx.X));
    bounds.B.Y = bounds.A.Y + std::clamp(bounds.B.Y - bounds.A.Y, mn.Y, std::max(mn.Y, mx.Y));
    FitInOwner(bounds, now);
    // Compared with the real bounds at the next call, to tell a view still where the layout put it
    // from one moved since.
    Derived = bounds;
}

// The limited size is written back into bounds, so callers pass a copy of anything they want to
// keep. Unchanged bounds cause no redraw.
void TView::Locate(TRect& bounds) {
    TPoint mn, mx;
    SizeLimits(mn, mx);
    bounds.B.X = bounds.A.X + std::clamp(bounds.B.X - bounds.A.X, mn.X, std::max(mn.X, mx.X));
    bounds.B.Y = bounds.A.Y + std::clamp(bounds.B.Y - bounds.A.Y, mn.Y, std::max(mn.Y, mx.Y));
    if (bounds == GetBounds()) return;
    ChangeBounds(bounds);
    // The view has already drawn itself at its new place; this repaints what its old place
    // uncovered.
    DrawUnderView();
}

void TView::MoveTo(int x, int y) {
    TRect r(x, y, x + Size.X, y + Size.Y);
    Locate(r);
}

void TView::GrowTo(int x, int y) {
    TRect r(Origin.X, Origin.Y, Origin.X + x, Origin.Y + y);
    Locate(r);
}

TPoint TView::MakeGlobal(TPoint p) const {
    for (const TView* v = this; v; v = v->Owner) p += v->Origin;
    return p;
}

TPoint TView::MakeLocal(TPoint p) const {
    for (const TView* v = this; v; v = v->Owner) p -= v->Origin;
    return p;
}

bool TView::MouseInView(TPoint mouse) const {
    return GetExtent().Contains(MakeLocal(mouse));
}

bool TView::ContainsMouse(const TEvent& event) const {
    return (State & sfVisible) && MouseInView(event.Mouse.Where);
}

void TView::DrawUnderView() {
    if (Owner)
        Owner->DrawView();
    else
        DrawView();
}

namespace {

void MoveGrow(TView* v, TPoint p, TPoint s, const TRect& limits, TPoint minSize, TPoint maxSize,
              uint8_t mode) {
    s.X = std::clamp(s.X, minSize.X, std::max(minSize.X, maxSize.X));
    s.Y = std::clamp(s.Y, minSize.Y, std::max(minSize.Y, maxSize.Y));
    // At least one column and one row stay within the limits, so the view can be caught again.
    // With limits 0 to 80 and a width of 20, p.X runs from -19 to 79. The mode flags below narrow
    // this further.
    p.X = std::min(std::max(p.X, limits.A.X - s.X + 1), limits.B.X - 1);
    p.Y = std::min(std::max(p.Y, limits.A.Y - s.Y + 1), limits.B.Y - 1);
    if (mode & dmLimitLoX) p.X = std::max(p.X, limits.A.X);
    if (mode & dmLimitLoY) p.Y = std::max(p.Y, limits.A.Y);
    // Applied after the left limit and so stronger when the view is wider than the limits: width
    // 100 in 80 columns ends at -20 or further left. The bottom limit works the same way.
    if (mode & dmLimitHiX) p.X = std::min(p.X, limits.B.X - s.X);
    if (mode & dmLimitHiY) p.Y = std::min(p.Y, limits.B.Y - s.Y);
    TRect r(p.X, p.Y, p.X + s.X, p.Y + s.Y);
    v->Locate(r);
}

} // namespace

void TView::DragView(TEvent& event, uint8_t mode, TRect& limits, TPoint minSize, TPoint maxSize) {
    SetState(sfDragging, true);
    if (event.What == evMouseDown) {
        if (mode & dmDragMove) {
            // The fixed distance from the pointer to the view's corner, so the view does not jump
            // to the pointer. Origin (10, 5) grabbed at (14, 5) gives (-4, 0); moving the pointer
            // to (20, 8) then puts the origin at (16, 8).
            TPoint grab = Origin - Owner->MakeLocal(event.Mouse.Where);
            while (MouseEvent(event, evMouseMove))
                MoveGrow(this, Owner->MakeLocal(event.Mouse.Where) + grab, Size, limits, minSize,
                         maxSize, mode);
        } else {
            // Here the distance is kept between the pointer and the size, since the far corner
            // follows the mouse.
            TPoint grab = Size - Owner->MakeLocal(event.Mouse.Where);
            while (MouseEvent(event, evMouseMove))
                MoveGrow(this, Origin, Owner->MakeLocal(event.Mouse.Where) + grab, limits, minSize,
                         maxSize, mode);
        }
    } else {
        TRect saved = GetBounds();
        for (;;) {
            KeyEvent(event);
            // KeyEvent may have returned without a key, so this test must come before the key code
            // is read.
            if (Application && Application->Aborting()) break;
            // Read afresh for every key, because MoveGrow may have limited the previous step.
            TPoint p = Origin, s = Size;
            bool grow = (event.KeyDown.ShiftState & kbShift) && (mode & dmDragGrow);
            // A view that may not be moved is resized by the arrows even without Shift.
            if (!(mode & dmDragMove)) grow = true;
            auto step = [&](int dx, int dy) {
                if (grow)
                    s += TPoint(dx, dy);
                else
                    p += TPoint(dx, dy);
            };
            switch (event.KeyDown.KeyCode) {
            case kbLeft:
                step(-1, 0);
                break;
            case kbRight:
                step(1, 0);
                break;
            case kbUp:
                step(0, -1);
                break;
            case kbDown:
                step(0, 1);
                break;
            case kbCtrlLeft:
                step(-8, 0);
                break;
            case kbCtrlRight:
                step(8, 0);
                break;
            case kbHome:
                p.X = limits.A.X;
                break;
            case kbEnd:
                p.X = limits.B.X - s.X;
                break;
            case kbPgUp:
                p.Y = limits.A.Y;
                break;
            case kbPgDn:
                p.Y = limits.B.Y - s.Y;
                break;
            case kbEnter:
                SetState(sfDragging, false);
                ClearEvent(event);
                return;
            case kbEsc: {
                TRect r = saved;
                Locate(r);
                SetState(sfDragging, false);
                ClearEvent(event);
                return;
            }
            default:
                // Continues the outer loop, so an unknown key neither moves the view nor ends the
                // drag.
                continue;
            }
            MoveGrow(this, p, s, limits, minSize, maxSize, mode);
        }
    }
    SetState(sfDragging, false);
}

// ---- state ----

void TView::SetState(uint16_t aState, bool enable) {
    uint16_t old = State;
    if (enable)
        State |= aState;
    else
        State &= ~aState;
    // Without an owner the flag is still stored, but there is nobody to repaint or to tell. A call
    // that changes nothing sends no second focus broadcast.
    if (!Owner || old == State) return;
    if (aState & sfVisible) {
        // Asks the owner, not this view: after hiding, this view is no longer exposed, yet the
        // place it left must be repainted.
        if (Owner->Exposed()) DrawUnderView();
    }
    if (aState & sfShadow) DrawUnderView();
    if (aState & sfFocused)
        Message(Owner, evBroadcast, enable ? cmReceivedFocus : cmReleasedFocus, this);
}

void TView::Show() {
    if (!(State & sfVisible)) SetState(sfVisible, true);
}

void TView::Hide() {
    if (State & sfVisible) SetState(sfVisible, false);
}

void ShowViews(std::initializer_list<TView*> views, bool show) {
    for (TView* v : views) {
        if (!v) continue;
        if (show)
            v->Show();
        else
            v->Hide();
    }
}

void TView::Select() {
    if (!(Options & ofSelectable)) return;
    // MakeFirst ends in SetCurrent as well, so both ways make the view current; this one also
    // brings it to the front.
    if (Options & ofTopSelect)
        MakeFirst();
    else if (Owner)
        Owner->SetCurrent(this, normalSelect);
}

// Works from the outermost owner inwards, and any level can refuse: a current view with ofValidate
// must agree to lose the focus first. True means only that nothing refused; Select still ignores a
// view that is not selectable.
bool TView::Focus() {
    if (State & (sfSelected | sfModal)) return true;
    if (!Owner) return true;
    if (!Owner->Focus()) return false;
    TView* cur = Owner->Current;
    if (cur && (cur->Options & ofValidate) && !cur->Valid(cmReleasedFocus)) return false;
    Select();
    return true;
}

void TView::MakeFirst() {
    PutInFrontOf(nullptr);
}

void TView::PutInFrontOf(TView* target) {
    if (!Owner || target == this) return;
    TGroup* o = Owner;
    auto& list = o->Subviews;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    // "In front of target" means drawn right after it; null means in front
    // of everything.
    list.erase(it);
    // The target is looked up after the erase, which shifts the positions behind it. In A, B, C,
    // putting B in front of C gives A, C, B. A target not in the list counts as the very front.
    if (target) {
        auto t = std::find(list.begin(), list.end(), target);
        list.insert(t == list.end() ? list.end() : t + 1, this);
    } else {
        list.push_back(this);
    }
    if ((Options & ofSelectable) && !target) o->SetCurrent(this, normalSelect);
    o->DrawView();
}

void TView::SetCursor(int x, int y) {
    Cursor = {x, y};
}
void TView::ShowCursor() {
    SetState(sfCursorVis, true);
}
void TView::HideCursor() {
    SetState(sfCursorVis, false);
}
void TView::NormalCursor() {
    SetState(sfCursorIns, false);
}
void TView::BlockCursor() {
    SetState(sfCursorIns, true);
}

// ---- events ----

void TView::HandleEvent(TEvent& event) {
    if (event.What == evMouseDown) {
        if (!(State & (sfSelected | sfDisabled)) && (Options & ofSelectable)) {
            // The click that selects a view is used up by that, unless ofFirstClick lets it act
            // too. It is also dropped when the focus was refused.
            if (!Focus() || !(Options & ofFirstClick)) ClearEvent(event);
        }
    }
}

void TView::GetEvent(TEvent& event) {
    if (Owner)
        Owner->GetEvent(event);
    else
        event.What = evNothing;
}

void TView::PutEvent(TEvent& event) {
    if (Owner) Owner->PutEvent(event);
}

void TView::ClearEvent(TEvent& event) {
    event.What = evNothing;
    // Leaves a mark of which view took the event, for a sender that looks at the event afterwards.
    event.Message.InfoPtr = this;
}

bool TView::EventAvail() {
    TEvent e;
    GetEvent(e);
    // The event was really taken from the queue, so it is put back for the next reader.
    if (e.What != evNothing) PutEvent(e);
    return e.What != evNothing;
}

bool TView::MouseEvent(TEvent& event, uint16_t mask) {
    // Some terminals drop the release when the pointer leaves the window;
    // without one the drag would hold every key and the clock. A key or a
    // command (put back, to be handled once the drag is over) or a second
    // without any mouse report ends the drag as a release where the mouse
    // was last seen.
    constexpr uint64_t ReleaseTimeoutMicros = 1'000'000;
    TPoint where = event.Mouse.Where;
    uint64_t lastReport = DelayNowMicros();
    for (;;) {
        GetEvent(event);
        if (Application && Application->Aborting()) {
            event.What = evMouseUp;
            return false;
        }
        const uint64_t now = DelayNowMicros();
        if (event.What & (evMouseDown | evMouseMove | evMouseUp | evMouseWheel)) {
            where = event.Mouse.Where;
            lastReport = now;
        }
        const bool ended = (event.What & (evKeyDown | evCommand)) != 0;
        const bool timedOut = now - lastReport >= ReleaseTimeoutMicros;
        // A mouse report outside the mask, such as the wheel during a drag, only restarts the
        // timeout and the wait goes on.
        if (!ended && !timedOut && (event.What & (mask | evMouseUp)))
            return event.What != evMouseUp;
        // Must come before the event is overwritten with the made-up release below, or the key or
        // command would be lost.
        if (ended) PutEvent(event);
        if (ended || timedOut) {
            if (Application) Application->ForgetMouseButtons();
            event = TEvent{};
            event.What = evMouseUp;
            event.Mouse.Where = where;
            event.Mouse.ReleaseLost = true;
            return false;
        }
    }
}

// Events other than keys that arrive meanwhile are discarded. When the application is aborting it
// returns with whatever the event holds, so callers check Aborting before using the key.
void TView::KeyEvent(TEvent& event) {
    do {
        GetEvent(event);
        if (Application && Application->Aborting()) return;
    } while (event.What != evKeyDown);
}

// ---- modal ----

uint16_t TView::Execute() {
    return cmCancel;
}

// Passed up until an owner with its own version takes it; without an owner nothing happens.
void TView::EndModal(uint16_t command) {
    if (Owner) Owner->EndModal(command);
}

bool TView::Valid(uint16_t) {
    return true;
}

std::size_t TView::DataSize() {
    return 0;
}
void TView::GetData(void*) {}
void TView::SetData(void*) {}

uint16_t TView::GetHelpCtx() {
    if (State & sfDragging) return 1;
    return HelpCtx;
}

TView* TView::NextView() const {
    if (!Owner || Owner->Subviews.empty()) return nullptr;
    int i = Owner->IndexOf(this);
    return Owner->At((i + 1) % Owner->Count());
}

TView* TView::PrevView() const {
    if (!Owner || Owner->Subviews.empty()) return nullptr;
    int i = Owner->IndexOf(this);
    // Adding Count before taking one away keeps the remainder from going negative: of three views,
    // index 0 gives (0 + 3 - 1) % 3 = 2, the last.
    return Owner->At((i + Owner->Count() - 1) % Owner->Count());
}

// Without a running modal view recorded, the nearest modal view from this one upwards is taken, or
// null if there is none.
TView* TView::TopView() {
    if (TheTopView) return TheTopView;
    TView* p = this;
    while (p && !(p->State & sfModal)) p = p->Owner;
    return p;
}

// ---- commands ----

bool TView::CommandEnabled(uint16_t command) {
    return CurCommandSet.Has(command);
}

void TView::EnableCommands(const TCommandSet& commands) {
    // The copy lets the flag go up only on a real change; enabling what is already enabled leaves
    // it alone.
    TCommandSet before = CurCommandSet;
    CurCommandSet.Enable(commands);
    if (!(before == CurCommandSet)) CommandSetChanged = true;
}

void TView::DisableCommands(const TCommandSet& commands) {
    TCommandSet before = CurCommandSet;
    CurCommandSet.Disable(commands);
    if (!(before == CurCommandSet)) CommandSetChanged = true;
}

void TView::EnableCommand(uint16_t command) {
    EnableCommands(TCommandSet{command});
}
void TView::DisableCommand(uint16_t command) {
    DisableCommands(TCommandSet{command});
}
void TView::GetCommands(TCommandSet& commands) {
    commands = CurCommandSet;
}

void TView::SetCommands(const TCommandSet& commands) {
    // Compared before the assignment, after which the two sets would always be equal.
    if (!(commands == CurCommandSet)) CommandSetChanged = true;
    CurCommandSet = commands;
}
