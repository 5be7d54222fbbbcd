/*
 * Runs an open menu as nested modal loops, one Execute per level, and draws the bar and its boxes.
 * The bar's event handler starts the first loop; RunSubMenu inserts a box for a sub-menu, runs it
 * and destroys it. Each level ends with an ExitReason that the level above reads to carry on, step
 * to a neighbour or close too. Input meant for a parent is put back with PutEvent before the box
 * ends, so the parent's next GetEvent can read it. A chosen command travels up as the return
 * value, and the bar posts it once all loops have ended.
 */
#include "platform/ui/menu_view.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/ui/frame.h"
#include "platform/ui/group.h"
#include "platform/ui/program.h"

namespace {

// Colour pairs of cpMenuView: low byte the text, high byte the hot letter.
constexpr uint16_t cNormal = 0x0301, cDisabled = 0x0202, cSelected = 0x0604,
                   cSelectedDisabled = 0x0505;

// Disabled is tested first, so a disabled item that is selected gets a pair of its own and still
// looks different from a usable one.
uint16_t ItemColor(const TView* v, const TMenuItem* item, bool selected) {
    uint16_t pair = item->IsDisabled() ? (selected ? cSelectedDisabled : cDisabled)
                                       : (selected ? cSelected : cNormal);
    return v->GetColor(pair);
}

} // namespace

// ---- TMenuView ----

TMenuView::TMenuView(const TRect& bounds, TMenu* menu, TMenuView* parent)
    : TView(bounds), Menu(menu), ParentMenu(parent) {
    EventMask |= evBroadcast;
}

TPalette TMenuView::GetPalette() const {
    return VL_PALETTE(cpMenuView);
}

// Searches from this menu up to the bar, so the innermost selected item with a help context wins;
// the view's own context is the fallback.
uint16_t TMenuView::GetHelpCtx() {
    for (TMenuView* m = this; m; m = m->ParentMenu)
        if (m->Current && m->Current->HelpCtx != hcNoContext) return m->Current->HelpCtx;
    return HelpCtx;
}

TMenuItem* TMenuView::ItemAt(TPoint local) {
    if (!Menu) return nullptr;
    for (TMenuItem* i = Menu->Items; i; i = i->Next)
        if (!i->IsSeparator() && GetItemRect(i).Contains(local)) return i;
    return nullptr;
}

TMenuItem* TMenuView::FindItem(char ch) {
    // HotChar gives 0 for a name without a hot letter, so a ch of 0 has to be refused here or it
    // would match such an item.
    if (!Menu || !ch) return nullptr;
    ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    for (TMenuItem* i = Menu->Items; i; i = i->Next)
        if (!i->IsSeparator() && i->HotChar() == ch) return i;
    return nullptr;
}

namespace {

// Depth first in list order: the first match wins. Disabled items are returned as well, so callers
// test IsDisabled themselves.
TMenuItem* FindHotKey(TMenu* menu, uint16_t keyCode) {
    // Items without a key hold kbNoKey and would match it.
    if (!menu || keyCode == kbNoKey) return nullptr;
    for (TMenuItem* i = menu->Items; i; i = i->Next) {
        // For an item with a sub-menu just the contents are searched; its own KeyCode is not
        // compared.
        if (i->SubMenu) {
            if (TMenuItem* r = FindHotKey(i->SubMenu, keyCode)) return r;
        } else if (!i->IsSeparator() && i->KeyCode == keyCode) {
            return i;
        }
    }
    return nullptr;
}

} // namespace

TMenuItem* TMenuView::HotKey(uint16_t keyCode) {
    return FindHotKey(Menu, keyCode);
}

bool TMenuView::MouseInMenus(TPoint where) const {
    for (const TMenuView* m = this; m; m = m->ParentMenu)
        if (m->MouseInView(where)) return true;
    return false;
}

TMenuView* TMenuView::RootMenu() {
    TMenuView* m = this;
    while (m->ParentMenu) m = m->ParentMenu;
    return m;
}

TMenuItem* TMenuView::FirstItem() {
    if (!Menu) return nullptr;
    // TMenu's constructor makes the first item the default, which may be a separator or null; the
    // search below covers both.
    if (Menu->Default && !Menu->Default->IsSeparator()) return Menu->Default;
    for (TMenuItem* i = Menu->Items; i; i = i->Next)
        if (!i->IsSeparator()) return i;
    return nullptr;
}

// Moves Current to the next or previous item that is not a separator, wrapping at the ends.
// Disabled items are not skipped.
void TMenuView::Step(bool backwards) {
    if (!Menu || !Menu->Items) return;
    std::vector<TMenuItem*> items;
    for (TMenuItem* i = Menu->Items; i; i = i->Next)
        if (!i->IsSeparator()) items.push_back(i);
    if (items.empty()) return;
    auto it = std::find(items.begin(), items.end(), Current);
    int n = static_cast<int>(items.size());
    // When Current is not in the list, start just outside the end. With 4 items, forwards gives k
    // = 3, then (3 + 1) % 4 = 0, the first; backwards gives k = 0, then (0 + 3) % 4 = 3, the last.
    int k = it == items.end() ? (backwards ? 0 : n - 1) : static_cast<int>(it - items.begin());
    k = backwards ? (k + n - 1) % n : (k + 1) % n;
    Current = items[k];
    DrawView();
}

uint16_t TMenuView::RunSubMenu(TMenuItem* item, TMenuExit& exit) {
    // Set before the early return, so a sub-menu that can't open looks to the caller like one
    // closed with Esc.
    exit = TMenuExit::Escape;
    TGroup* top = Application ? static_cast<TGroup*>(Application) : Owner;
    if (!top || !item || !item->SubMenu) return 0;
    TPoint at = top->MakeLocal(SubMenuOrigin(item));
    // The rectangle runs from the opening cell to the lower right corner of top. It is just the
    // space on offer; the box's constructor picks the real size and place.
    auto* box = new TMenuBox(TRect(at.X, at.Y, top->Size.X, top->Size.Y), item->SubMenu, this);
    top->Insert(box);
    uint16_t cmd = box->Execute();
    // Must be read before Destroy takes the box away.
    exit = box->ExitReason;
    top->Destroy(box);
    return cmd;
}

// The modal loop of one menu level, shared by bar and box. It turns until ExitReason is no longer
// None; the command is returned only for Chosen.
uint16_t TMenuView::Execute() {
    const bool bar = Horizontal();
    bool autoOpen = OpenOnEntry;
    // A one-time request: it is taken into autoOpen and cleared, so a later Execute does not open
    // a box by itself.
    OpenOnEntry = false;
    bool boxWasOpen = false;
    uint16_t result = 0;
    ExitReason = TMenuExit::None;
    // Records the outcome but does not leave the loop. The loop condition ends it, so code after a
    // call to finish still runs.
    auto finish = [&](TMenuExit why, uint16_t cmd) {
        ExitReason = why;
        result = cmd;
    };
    // A box starts with an item selected. A bar may start with none, as after a press beside its
    // titles.
    if (!bar && !Current) Current = FirstItem();
    Running = true;
    DrawView();

    // A box chooses an item: a sub-menu opens a box of its own.
    auto choose = [&](TMenuItem* item) {
        if (!item || item->IsSeparator()) return;
        if (!item->SubMenu) {
            if (!item->IsDisabled()) finish(TMenuExit::Chosen, item->Command);
            return;
        }
        TMenuExit ex;
        uint16_t cmd = RunSubMenu(item, ex);
        switch (ex) {
        case TMenuExit::Chosen:
            finish(ex, cmd);
            break;
        // Both pass through each box up to the bar. Right from a nested box thus closes all the
        // boxes before the bar steps to its next title.
        case TMenuExit::Abort:
        case TMenuExit::Right:
            finish(ex, 0);
            break;
        default:
            DrawView();
            break; // Esc, Left, or an event put back for us
        }
    };

    // A bar picks a title: a sub-menu opens on the next turn of the loop,
    // a plain item is chosen.
    auto pickTitle = [&](TMenuItem* item) {
        Current = item;
        DrawView();
        if (item->SubMenu)
            autoOpen = true;
        else if (!item->IsDisabled())
            finish(TMenuExit::Chosen, item->Command);
    };

    while (ExitReason == TMenuExit::None) {
        // Tested on each turn before waiting for input, so all nested levels unwind when the
        // application is ending.
        if (Application && Application->Aborting()) {
            finish(TMenuExit::Abort, 0);
            break;
        }
        if (bar && autoOpen && Current && Current->SubMenu) {
            TMenuExit ex;
            uint16_t cmd = RunSubMenu(Current, ex);
            switch (ex) {
            case TMenuExit::Chosen:
                finish(ex, cmd);
                continue;
            case TMenuExit::Abort:
                finish(ex, 0);
                continue;
            // autoOpen stays set here and for Right. If the neighbour is a plain item, no box
            // opens and the loop waits for input, but the next step onto a title with a sub-menu
            // opens its box.
            case TMenuExit::Left:
                Step(true);
                break; // the neighbour's box opens next
            case TMenuExit::Right:
                Step(false);
                break;
            // The box put an event back for the bar. boxWasOpen lets the code below know that a
            // box was showing when that event came.
            case TMenuExit::ToParent:
                autoOpen = false;
                boxWasOpen = true;
                break;
            default:
                autoOpen = false;
                break;
            }
            DrawView();
            if (autoOpen) continue;
        }

        TEvent e;
        GetEvent(e);
        // The flag holds for one event only; otherwise a later click on the title would be taken
        // for one on an open menu.
        const bool wasOpen = boxWasOpen;
        boxWasOpen = false;
        switch (e.What) {
        case evMouseDown:
        case evMouseMove:
        case evMouseUp: {
            const TPoint where = e.Mouse.Where;
            if (MouseInView(where)) {
                TMenuItem* it = ItemAt(MakeLocal(where));
                // Releasing the button is what picks. In a box, pressing or dragging just moves
                // the selection, and a release on the frame or a separator does nothing.
                if (e.What == evMouseUp) {
                    if (bar) {
                        if (!it) {
                            finish(TMenuExit::Abort, 0);
                        } else {
                            // After a press on a title has opened its box, the release over that
                            // title comes back through ToParent and lands here, which opens the
                            // box again so that it stays after a simple click.
                            pickTitle(it);
                        }
                    } else if (it) {
                        Current = it;
                        DrawView();
                        choose(it);
                    }
                } else if (bar && e.What == evMouseDown && wasOpen && it && it == Current) {
                    // A click on the title of the open menu closes it.
                    finish(TMenuExit::Abort, 0);
                } else if (it) {
                    if (it != Current) {
                        Current = it;
                        DrawView();
                    }
                    // Pressing or dragging onto another title opens its box. The old box has
                    // already closed itself with ToParent.
                    if (bar && it->SubMenu) autoOpen = true;
                }
            } else if (ParentMenu && ParentMenu->MouseInMenus(where)) {
                // Put back before finishing, so the parent reads this same event next. A parent
                // box that isn't under the mouse either hands it on in the same way.
                PutEvent(e);
                // Tested before the outside case below, so a click on a parent menu does not close
                // the whole menu.
                finish(TMenuExit::ToParent, 0);
            } else if (e.What != evMouseMove) {
                finish(TMenuExit::Abort, 0);
            }
            break;
        }
        case evKeyDown: {
            const uint16_t key = e.KeyDown.KeyCode;
            if (bar) {
                switch (key) {
                case kbLeft:
                    Step(true);
                    break;
                case kbRight:
                    Step(false);
                    break;
                case kbDown:
                case kbEnter:
                    // Down and Enter both open a sub-menu, but a plain title is chosen by Enter
                    // alone.
                    if (!Current) Current = FirstItem();
                    if (Current && Current->SubMenu)
                        autoOpen = true;
                    else if (Current && key == kbEnter && !Current->IsDisabled())
                        finish(TMenuExit::Chosen, Current->Command);
                    break;
                case kbEsc:
                case kbF10:
                    finish(TMenuExit::Escape, 0);
                    break;
                default:
                    if (TMenuItem* it = FindItem(GetKeyChar(e.KeyDown))) {
                        pickTitle(it);
                    } else if (TMenuItem* h = HotKey(key)) {
                        if (!h->IsDisabled()) finish(TMenuExit::Chosen, h->Command);
                    }
                    break;
                }
            } else {
                switch (key) {
                case kbUp:
                    Step(true);
                    break;
                case kbDown:
                    Step(false);
                    break;
                case kbHome:
                case kbEnd:
                    // With no current item, Step enters from outside the list: Home lands on the
                    // first item and End on the last.
                    Current = nullptr;
                    Step(key == kbEnd);
                    break;
                case kbEnter:
                    choose(Current);
                    break;
                case kbEsc:
                    finish(TMenuExit::Escape, 0);
                    break;
                case kbLeft:
                    // Directly under the bar, Left moves to the previous title; in a deeper box it
                    // closes just that box.
                    if (ParentMenu)
                        finish(ParentMenu->Horizontal() ? TMenuExit::Left : TMenuExit::Escape, 0);
                    break;
                case kbRight:
                    // Right opens a sub-menu if the item has one. Otherwise it ends this box so
                    // that the bar moves on.
                    if (Current && Current->SubMenu)
                        choose(Current);
                    else if (ParentMenu)
                        finish(TMenuExit::Right, 0);
                    break;
                case kbF10:
                    finish(TMenuExit::Abort, 0);
                    break;
                default:
                    if (GetAltChar(key) && ParentMenu) {
                        // Alt+letter names a menu of the bar.
                        PutEvent(e);
                        finish(TMenuExit::ToParent, 0);
                    } else if (TMenuItem* it = FindItem(GetKeyChar(e.KeyDown))) {
                        Current = it;
                        DrawView();
                        choose(it);
                    } else if (TMenuItem* h = RootMenu()->HotKey(key)) {
                        if (!h->IsDisabled()) finish(TMenuExit::Chosen, h->Command);
                    }
                    break;
                }
            }
            break;
        }
        case evCommand:
            // A command from elsewhere (a status key): the menu gives way
            // and the command is handled once it has closed. F10 again
            // just closes the menu.
            if (e.Message.Command != cmMenu) PutEvent(e);
            finish(TMenuExit::Abort, 0);
            break;
        case evBroadcast:
            // Whether an item is dimmed depends on its command, so the menu is redrawn when the
            // set of enabled commands changes.
            if (e.Message.Command == cmCommandSetChanged) DrawView();
            break;
        default:
            break;
        }
    }
    Running = false;
    return ExitReason == TMenuExit::Chosen ? result : 0;
}

// ---- TMenuBar ----

TMenuBar::TMenuBar(const TRect& bounds, TMenu* menu) : TMenuView(bounds, menu, nullptr) {
    GrowMode = gfGrowHiX;
    Options |= ofPreProcess;
}

TMenuBar::~TMenuBar() {
    // The bar owns the whole menu tree. Boxes merely point into it, so destroying a box leaves its
    // items intact.
    delete Menu;
}

// Titles are laid side by side from column 1, each with a blank on both sides. A first title of
// length 4 covers columns 1 to 6 and the next begins at 7. A separator has no text but still takes
// 2 columns.
TRect TMenuBar::GetItemRect(TMenuItem* item) {
    int x = 1;
    for (TMenuItem* i = Menu ? Menu->Items : nullptr; i; i = i->Next) {
        int w = CStrLen(i->Name) + 2;
        if (i == item) return TRect(x, 0, x + w, 1);
        x += w;
    }
    return TRect(0, 0, 0, 0);
}

TPoint TMenuBar::SubMenuOrigin(TMenuItem* item) {
    // Row 1 is the line just below the bar.
    return MakeGlobal({GetItemRect(item).A.X, 1});
}

void TMenuBar::Draw() {
    TDrawBuffer b;
    b.MoveChar(0, ' ', static_cast<uint8_t>(GetColor(cNormal)), Size.X);
    for (TMenuItem* i = Menu ? Menu->Items : nullptr; i; i = i->Next) {
        if (i->IsSeparator()) continue;
        TRect r = GetItemRect(i);
        // The first title that does not fit whole ends the drawing, so no title is cut in half.
        if (r.B.X > Size.X) break;
        uint16_t c = ItemColor(this, i, Running && i == Current);
        b.MoveChar(r.A.X, ' ', static_cast<uint8_t>(c), r.B.X - r.A.X);
        b.MoveCStr(r.A.X + 1, i->Name, c);
    }
    WriteLine(0, 0, Size.X, 1, b);
}

// The caller sets Current first; null is allowed. This returns after the menu has closed.
void TMenuBar::DoSelect(bool openBox) {
    OpenOnEntry = openBox;
    uint16_t cmd = Execute();
    // Cleared so that GetHelpCtx no longer reports the last title's context once the menu is
    // closed.
    Current = nullptr;
    DrawView();
    if (cmd && CommandEnabled(cmd)) {
        TEvent e = TEvent::Command(cmd);
        PutEvent(e);
    }
}

void TMenuBar::HandleEvent(TEvent& event) {
    TMenuView::HandleEvent(event);
    switch (event.What) {
    case evMouseDown:
        if (MouseInView(event.Mouse.Where)) {
            // A press beside the titles gives null: the bar runs without a selection, and a
            // release there ends it.
            Current = ItemAt(MakeLocal(event.Mouse.Where));
            ClearEvent(event);
            DoSelect(Current && Current->SubMenu);
        }
        break;
    case evKeyDown: {
        const uint16_t key = event.KeyDown.KeyCode;
        if (key == kbF10) {
            ClearEvent(event);
            Current = FirstItem();
            DoSelect(false);
        } else if (TMenuItem* it = FindItem(GetAltChar(key))) {
            ClearEvent(event);
            if (it->SubMenu) {
                Current = it;
                DoSelect(true);
            } else if (!it->IsDisabled()) {
                TEvent e = TEvent::Command(it->Command);
                PutEvent(e);
            }
        } else if (TMenuItem* h = HotKey(key)) {
            // The key of a disabled item is not cleared, so the event remains available to others.
            // An Alt letter that names a disabled title is consumed above.
            if (!h->IsDisabled()) {
                ClearEvent(event);
                TEvent e = TEvent::Command(h->Command);
                PutEvent(e);
            }
        }
        break;
    }
    case evCommand:
        if (event.Message.Command == cmMenu) {
            ClearEvent(event);
            Current = FirstItem();
            DoSelect(false);
        }
        break;
    case evBroadcast:
        if (event.Message.Command == cmCommandSetChanged) DrawView();
        break;
    default:
        break;
    }
}

// ---- TMenuBox ----

TMenuBox::TMenuBox(const TRect& bounds, TMenu* menu, TMenuView* parent)
    : TMenuView(bounds, menu, parent) {
    // Finds the widest line, at least 10, and counts the rows; separators add a row but no width.
    // Key text needs 3 extra cells as a gap, and a sub-menu mark also adds 3.
    int inner = 10, rows = 0;
    for (TMenuItem* i = menu ? menu->Items : nullptr; i; i = i->Next, ++rows) {
        if (i->IsSeparator()) continue;
        int l = CStrLen(i->Name);
        if (!i->Param.empty()) l += 3 + CStrLen(i->Param);
        if (i->SubMenu) l += 3;
        inner = std::max(inner, l);
    }
    // Two cells on each side hold frame and blank. "Open..." with "F3" needs 7 + 3 + 2 = 12, so
    // the box is 16 wide; three rows make it 5 high.
    TRect r(bounds.A.X, bounds.A.Y, bounds.A.X + inner + 4, bounds.A.Y + rows + 2);
    // A box from 70 to 86 in a space that ends at 80 moves by max(-6, -70) = -6 and starts at 64.
    // The second limit keeps the left edge from going below 0 when the box is wider than the
    // space.
    if (r.B.X > bounds.B.X) r.Move(std::max(bounds.B.X - r.B.X, -r.A.X), 0);
    if (r.B.Y > bounds.B.Y) r.Move(0, std::max(bounds.B.Y - r.B.Y, -r.A.Y));
    SetBounds(r);
    State |= sfShadow;
}

// One row per item, separators included, inside the frame; the frame columns are left out, so
// ItemAt finds nothing there. An unknown item gives an empty rectangle.
TRect TMenuBox::GetItemRect(TMenuItem* item) {
    int y = 1;
    for (TMenuItem* i = Menu ? Menu->Items : nullptr; i; i = i->Next, ++y)
        if (i == item) return TRect(1, y, Size.X - 1, y + 1);
    return TRect(0, 0, 0, 0);
}

TPoint TMenuBox::SubMenuOrigin(TMenuItem* item) {
    // The new box overlaps this one's right edge by two columns, with its top frame on the item's
    // row.
    return MakeGlobal({Size.X - 2, GetItemRect(item).A.Y});
}

void TMenuBox::Draw() {
    using namespace frame_chars;
    const uint8_t cFrame = static_cast<uint8_t>(GetColor(cNormal));
    const int W = Size.X;
    TDrawBuffer b;
    // Fills b with a whole row, both ends included. Item text is laid over it afterwards, and
    // WriteLine then shows the row.
    auto edge = [&](uint8_t left, uint8_t mid, uint8_t right) {
        b.MoveChar(0, mid, cFrame, W);
        b.PutChar(0, left);
        b.PutChar(W - 1, right);
    };
    edge(SingleTL, SingleH, SingleTR);
    WriteLine(0, 0, W, 1, b);
    int y = 1;
    // Stops above the last row, which is kept for the bottom frame.
    for (TMenuItem* i = Menu ? Menu->Items : nullptr; i && y < Size.Y - 1; i = i->Next, ++y) {
        if (i->IsSeparator()) {
            edge(0xC3, SingleH, 0xB4);
        } else {
            uint16_t c = ItemColor(this, i, i == Current);
            edge(SingleV, ' ', SingleV);
            b.MoveChar(1, ' ', static_cast<uint8_t>(c), W - 2);
            b.MoveCStr(2, i->Name, c);
            // The mark takes the place of any key text. Both end in column W - 3: at W = 16 the
            // mark is at 13, and "Alt+X" starts at 16 - 2 - 5 = 9 and ends at 13.
            if (i->SubMenu)
                b.MoveChar(W - 3, SubMenuMark, static_cast<uint8_t>(c), 1);
            else if (!i->Param.empty())
                b.MoveStr(W - 2 - CStrLen(i->Param), i->Param, static_cast<uint8_t>(c));
        }
        WriteLine(0, y, W, 1, b);
    }
    edge(SingleBL, SingleH, SingleBR);
    WriteLine(0, Size.Y - 1, W, 1, b);
}
