/*
 * Makes a list of subviews behave as one view, passing events, state changes, new bounds and
 * record data on to them. The list runs from back to front, so drawing walks it forwards, while
 * mouse hits and the choice of a successor walk it from the end. Current is the subview that gets
 * the focus and the keys, and SetCurrent hands that role over in a fixed order. Handlers may
 * remove siblings in the middle of a walk, so event passes go over a copy of the list and check
 * membership by pointer before touching a view. ExecView wraps Execute, the modal loop, and puts
 * the previous state back afterwards.
 */
#include "platform/ui/group.h"

#include <algorithm>

#include "platform/ui/program.h"

TGroup::TGroup(const TRect& bounds) : TView(bounds) {
    Options |= ofSelectable | ofBuffered;
    // Every kind of event is let in; DoHandle then filters by each subview's own mask.
    EventMask = 0xFFFF;
}

TGroup::~TGroup() {
    // Subviews go first, front to back, each taking itself out.
    while (!Subviews.empty()) {
        TView* v = Subviews.back();
        Remove(v);
        delete v;
    }
}

int TGroup::IndexOf(const TView* p) const {
    for (int i = 0; i < Count(); ++i)
        if (Subviews[i] == p) return i;
    return -1;
}

void TGroup::Insert(TView* p) {
    InsertBefore(p, nullptr);
}

// A view that already has an owner is left where it is. Centring example: in a group 80 wide, a
// view 30 wide lands at 25, while one 90 wide would get -5 and is held at 0.
void TGroup::InsertBefore(TView* p, TView* target) {
    if (!p || p->Owner) return;
    // On a screen too small for it, from the top left corner: its title and
    // close box stay in view.
    if (p->Options & ofCenterX) p->Origin.X = std::max(0, (Size.X - p->Size.X) / 2);
    if (p->Options & ofCenterY) p->Origin.Y = std::max(0, (Size.Y - p->Size.Y) / 2);
    // A target that is not in this group gives -1, so p goes last, as with a null target.
    int at = target ? IndexOf(target) : -1;
    if (at < 0)
        Subviews.push_back(p);
    else
        Subviews.insert(Subviews.begin() + at, p);
    p->Owner = this;
    // SetState passes sfActive on only at the moment it changes, so a view added to an already
    // active group must be told here.
    if (State & sfActive) p->SetState(sfActive, true);
    if ((p->Options & ofSelectable) && (p->State & sfVisible) && !(p->State & sfDisabled))
        SetCurrent(p, normalSelect);
    if (p->State & sfVisible) {
        if (p->State & sfShadow)
            DrawView();
        else
            p->DrawView();
    }
}

// The order matters: p loses focus and selection while it still has its owner, and Current is null
// before a successor is chosen, so SetCurrent does not deselect p a second time.
void TGroup::Remove(TView* p) {
    int i = IndexOf(p);
    if (i < 0) return;
    bool wasCurrent = Current == p;
    if (wasCurrent) {
        FocusView(p, false);
        Current = nullptr;
        // Told like any deselection, so a window switches its commands off.
        p->SetState(sfSelected, false);
    }
    Subviews.erase(Subviews.begin() + i);
    p->Owner = nullptr;
    if (wasCurrent) {
        // The view in front takes over, as when a window is closed.
        for (int k = Count() - 1; k >= 0; --k) {
            TView* v = Subviews[k];
            if ((v->Options & ofSelectable) && (v->State & sfVisible) && !(v->State & sfDisabled)) {
                SetCurrent(v, normalSelect);
                break;
            }
        }
    }
    if (p->State & sfVisible) DrawView();
}

// A null p does nothing: Remove does not find it and delete ignores it.
void TGroup::Destroy(TView* p) {
    Remove(p);
    delete p;
}

// Without a Current, the start is set one step before the first candidate: n - 1 forwards, so the
// first look is at 0, or 0 backwards, so it is at n - 1. The n steps end on the start itself, so
// null comes back when Current is the only view that qualifies. Adding n before the remainder
// keeps the index from going negative.
TView* TGroup::FindNext(bool backwards) const {
    if (Subviews.empty()) return nullptr;
    int n = Count();
    int start = Current ? IndexOf(Current) : (backwards ? 0 : n - 1);
    int i = start;
    for (int step = 0; step < n; ++step) {
        i = backwards ? (i + n - 1) % n : (i + 1) % n;
        TView* v = Subviews[i];
        if ((v->State & sfVisible) && !(v->State & sfDisabled) && (v->Options & ofSelectable))
            return v == Current ? nullptr : v;
    }
    return nullptr;
}

void TGroup::SelectNext(bool backwards) {
    if (TView* p = FindNext(backwards)) p->Select();
}

// Having nowhere to go counts as success; otherwise the result is the answer of the view's own
// Focus.
bool TGroup::FocusNext(bool backwards) {
    TView* p = FindNext(backwards);
    return p ? p->Focus() : true;
}

// Without the focus itself, the group only remembers Current; SetState passes the focus on once
// the group receives it.
void TGroup::FocusView(TView* p, bool enable) {
    if ((State & sfFocused) && p) p->SetState(sfFocused, enable);
}

// The old view loses the focus and then the selection before the new one gains them in reverse
// order. enterSelect leaves the old view selected under a modal view, and leaveSelect therefore
// returns to it without selecting it again.
void TGroup::SetCurrent(TView* p, TSelectMode mode) {
    if (Current == p) return;
    TView* old = Current;
    FocusView(old, false);
    if (mode != enterSelect && old) old->SetState(sfSelected, false);
    Current = p;
    if (mode != leaveSelect && p) p->SetState(sfSelected, true);
    FocusView(p, true);
}

TView* TGroup::FirstThat(const std::function<bool(TView*)>& test) const {
    for (TView* v : Subviews)
        if (test(v)) return v;
    return nullptr;
}

void TGroup::ForEach(const std::function<void(TView*)>& action) const {
    std::vector<TView*> copy = Subviews;
    for (TView* v : copy)
        if (IndexOf(v) >= 0) action(v);
}

void TGroup::Draw() {
    for (TView* v : std::vector<TView*>(Subviews))
        if (v->State & sfVisible) v->Draw();
}

void TGroup::Redraw() {
    DrawView();
}

namespace {

// The membership test compares pointers only, so p may already be deleted. A disabled view misses
// mouse, key and command events but still hears broadcasts.
void DoHandle(TGroup* g, TView* p, TEvent& event) {
    if (!p || g->IndexOf(p) < 0 || event.What == evNothing) return;
    if ((p->State & sfDisabled) && (event.What & (evMouse | evKeyboard | evCommand))) return;
    if (p->EventMask & event.What) p->HandleEvent(event);
}

} // namespace

void TGroup::HandleEvent(TEvent& event) {
    TView::HandleEvent(event);
    if (event.What & (evKeyboard | evCommand)) {
        // Keys and commands make three passes: pre-process views, Current, then post-process
        // views. Phase tells a view which pass it is in, and once a view consumes the event
        // DoHandle drops the remaining calls.
        std::vector<TView*> copy = Subviews;
        Phase = phPreProcess;
        // A handler may close a sibling: look only at views still here.
        for (TView* v : copy)
            if (IndexOf(v) >= 0 && (v->Options & ofPreProcess)) DoHandle(this, v, event);
        Phase = phFocused;
        DoHandle(this, Current, event);
        Phase = phPostProcess;
        for (TView* v : copy)
            if (IndexOf(v) >= 0 && (v->Options & ofPostProcess)) DoHandle(this, v, event);
        Phase = phFocused;
    } else if (event.What & evBroadcast) {
        Phase = phFocused;
        ForEachBroadcast(event);
    } else if (event.What & evMouse) {
        Phase = phFocused;
        // The frontmost view under the mouse ends the search even if it is disabled or masks the
        // event out, so a click never falls through to a view behind it.
        for (int i = Count() - 1; i >= 0; --i) {
            TView* v = Subviews[i];
            if (v->ContainsMouse(event)) {
                DoHandle(this, v, event);
                break;
            }
        }
    }
}

void TGroup::ForEachBroadcast(TEvent& event) {
    std::vector<TView*> copy = Subviews;
    for (TView* v : copy) {
        if (event.What == evNothing) break;
        DoHandle(this, v, event);
    }
}

void TGroup::SetState(uint16_t aState, bool enable) {
    TView::SetState(aState, enable);
    // Activation and dragging concern all subviews, the focus only Current. The mask keeps other
    // bits of a combined aState from reaching the subviews.
    if (aState & (sfActive | sfDragging)) {
        for (TView* v : std::vector<TView*>(Subviews))
            v->SetState(aState & (sfActive | sfDragging), enable);
    }
    if ((aState & sfFocused) && Current) Current->SetState(sfFocused, enable);
}

void TGroup::ChangeBounds(const TRect& bounds) {
    const TPoint was = Size;
    SetBounds(bounds);
    const TPoint delta = Size - was;
    // A pure move leaves the subviews alone, as their origins are relative to the group.
    if (delta.X != 0 || delta.Y != 0) {
        for (TView* v : std::vector<TView*>(Subviews)) {
            TRect r;
            v->CalcBounds(r, delta);
            v->ChangeBounds(r);
        }
    }
    DrawView();
}

// The inner loop runs until EndModal sets a non-zero EndState. If Valid then refuses that command,
// EndState is cleared and the loop goes on. An aborting application skips Valid: its own loop
// returns cmQuit and nested ones cmCancel, so they unwind one after another.
uint16_t TGroup::Execute() {
    do {
        EndState = 0;
        do {
            TEvent e;
            GetEvent(e);
            HandleEvent(e);
            if (e.What != evNothing) EventError(e);
            if (Application && Application->Aborting())
                return static_cast<TView*>(Application) == this ? cmQuit : cmCancel;
        } while (EndState == 0);
    } while (!Valid(EndState));
    return EndState;
}

// A view without an owner is inserted just for the loop and taken out again, but not deleted, so
// it still belongs to the caller. Options, the top view and the command set are restored whatever
// the loop changed.
uint16_t TGroup::ExecView(TView* p) {
    if (!p) return cmCancel;
    uint16_t saveOptions = p->Options;
    TGroup* saveOwner = p->Owner;
    TView* saveTopView = TheTopView;
    TView* saveCurrent = Current;
    TCommandSet saveCommands;
    GetCommands(saveCommands);
    TheTopView = p;
    p->Options &= ~ofSelectable;
    p->SetState(sfModal, true);
    SetCurrent(p, enterSelect);
    if (!saveOwner) Insert(p);
    uint16_t result = p->Execute();
    if (!saveOwner) Remove(p);
    // A handler may have removed the earlier current view during the loop, so it is looked up
    // before it is used again.
    if (saveCurrent && IndexOf(saveCurrent) < 0) saveCurrent = nullptr;
    if (Current == p) Current = nullptr;
    SetCurrent(saveCurrent, leaveSelect);
    p->SetState(sfModal, false);
    p->Options = saveOptions;
    TheTopView = saveTopView;
    SetCommands(saveCommands);
    return result;
}

// Only a modal group stops its own loop. Command 0 would not end it, since Execute waits for a
// non-zero EndState.
void TGroup::EndModal(uint16_t command) {
    if (State & sfModal)
        EndState = command;
    else
        TView::EndModal(command);
}

// Releasing the focus asks only Current, and only if it has ofValidate; any other command needs
// the consent of every subview, and the first refusal ends the search.
bool TGroup::Valid(uint16_t command) {
    if (command == cmReleasedFocus) {
        if (Current && (Current->Options & ofValidate)) return Current->Valid(command);
        return true;
    }
    for (TView* v : std::vector<TView*>(Subviews))
        if (IndexOf(v) >= 0 && !v->Valid(command)) return false;
    return true;
}

std::size_t TGroup::DataAlign() {
    std::size_t a = 1;
    for (TView* v : Subviews)
        if (v->DataSize() > 0) a = std::max(a, v->DataAlign());
    return a;
}

std::size_t TGroup::ForEachDataField(const std::function<void(TView*, std::size_t)>& field) {
    // The record is the subviews' fields in order, each at its own alignment,
    // as a struct of them would lay them out.
    std::size_t off = 0;
    for (TView* v : Subviews) {
        std::size_t n = v->DataSize();
        if (n == 0) continue;
        std::size_t a = v->DataAlign();
        // Rounds up to the next multiple of a: offset 5 with alignment 4 gives (5 + 3) / 4 * 4 =
        // 8.
        off = (off + a - 1) / a * a;
        if (field) field(v, off);
        off += n;
    }
    return off;
}

std::size_t TGroup::DataSize() {
    return ForEachDataField(nullptr);
}

// rec must have room for DataSize bytes and be aligned to DataAlign. Its layout follows the
// insertion order, so reordering Insert calls changes the record.
void TGroup::GetData(void* rec) {
    ForEachDataField(
        [rec](TView* v, std::size_t off) { v->GetData(static_cast<char*>(rec) + off); });
}

void TGroup::SetData(void* rec) {
    ForEachDataField(
        [rec](TView* v, std::size_t off) { v->SetData(static_cast<char*>(rec) + off); });
}

void TGroup::Awaken() {
    for (TView* v : Subviews) v->Awaken();
}

uint16_t TGroup::GetHelpCtx() {
    uint16_t h = Current ? Current->GetHelpCtx() : hcNoContext;
    return h == hcNoContext ? TView::GetHelpCtx() : h;
}

// An unhandled event climbs from owner to owner and is dropped at a group that has none.
void TGroup::EventError(TEvent& event) {
    if (Owner) Owner->EventError(event);
}

// Calls the receiver directly, without the mask and disabled checks of DoHandle. A null result can
// also mean that the event was consumed with InfoPtr left null.
void* Message(TView* receiver, uint16_t what, uint16_t command, void* infoPtr) {
    if (!receiver) return nullptr;
    TEvent e;
    e.What = what;
    e.Message.Command = command;
    e.Message.InfoPtr = infoPtr;
    receiver->HandleEvent(e);
    return e.What == evNothing ? e.Message.InfoPtr : nullptr;
}
