/*
 * Shows a list of items in columns filled from top to bottom, and lets mouse and keys move among
 * them and press them. The base class does the layout, drawing, hit testing and event handling;
 * check boxes and radio buttons supply the meaning of Value through Mark, Press and MovedTo. Sel
 * is the item the highlight sits on, Value the data exchanged with the caller, and EnabledMask
 * decides which items can be chosen.
 */
#include "platform/ui/cluster.h"

#include <algorithm>
#include <cstring>

#include "platform/ui/group.h"
#include "platform/ui/hot_key.h"

TCluster::TCluster(const TRect& bounds, const std::vector<std::string>& items)
    : TView(bounds), Strings(items) {
    Options |= ofSelectable | ofFirstClick | ofPreProcess | ofPostProcess;
    EventMask |= evBroadcast;
    State |= sfCursorVis;
}

TPalette TCluster::GetPalette() const {
    return VL_PALETTE(cpCluster);
}

bool TCluster::ButtonState(int item) const {
    // The mask has 32 bits and a shift by 32 or more is undefined, so items from 32 up count as
    // enabled and negative ones as disabled.
    if (item < 0 || item >= 32) return item >= 32;
    return (EnabledMask >> item) & 1u;
}

void TCluster::SetButtonState(uint32_t mask, bool enable) {
    if (enable)
        EnabledMask |= mask;
    else
        EnabledMask &= ~mask;
    // A cluster with nothing left to choose is left out of the tab order.
    bool any = false;
    for (int i = 0; i < Count(); ++i) any = any || ButtonState(i);
    if (any)
        Options |= ofSelectable;
    else
        Options &= ~ofSelectable;
    DrawView();
}

// Copies the raw bytes of Value, so rec must have room for sizeof Value and needs no alignment.
void TCluster::GetData(void* rec) {
    std::memcpy(rec, &Value, sizeof Value);
}

void TCluster::SetData(void* rec) {
    std::memcpy(&Value, rec, sizeof Value);
    DrawView();
}

void TCluster::SetState(uint16_t aState, bool enable) {
    TView::SetState(aState, enable);
    if (aState & (sfSelected | sfFocused | sfActive)) DrawView();
}

int TCluster::Column(int item) const {
    // Each column is as wide as its longest item plus the mark.
    if (Size.Y <= 0 || item < Size.Y) return 0;
    // The -6 cancels the gap added at item 0. With two rows and text widths 4, 7 and 3, item 2
    // starts at 0 + 7 + 6 = 13.
    int width = 0, col = -6;
    for (int i = 0; i <= item; ++i) {
        if (i % Size.Y == 0) {
            col += width + 6;
            width = 0;
        }
        // FindSel asks for the column after the last item too, so the index may lie past the list.
        if (i < Count()) width = std::max(width, CStrLen(Strings[static_cast<std::size_t>(i)]));
    }
    return col;
}

// Returns the item at a local point, or -1 outside the view or on an empty cell below the last
// item. The space right of a text belongs to its column.
int TCluster::FindSel(TPoint p) const {
    if (!GetExtent().Contains(p)) return -1;
    int i = 0;
    while (p.X >= Column(i + Size.Y) && i + Size.Y < Count()) i += Size.Y;
    int s = i + p.Y;
    return s < Count() ? s : -1;
}

void TCluster::DrawBox(const char* icon, const char* marker) {
    uint16_t cNorm = GetColor(0x0301);
    uint16_t cSel = GetColor(0x0402);
    uint16_t cDis = GetColor(0x0505);
    TDrawBuffer b;
    for (int i = 0; i < Size.Y; ++i) {
        b.MoveChar(0, ' ', static_cast<uint8_t>(cNorm), Size.X);
        for (int cur = i; cur < Count(); cur += Size.Y) {
            int col = Column(cur);
            const std::string& item = Strings[static_cast<std::size_t>(cur)];
            // Skips an item that starts beyond the view or whose text would overrun the draw
            // buffer.
            if (col >= Size.X || col + CStrLen(item) + 5 >= MaxViewWidth) continue;
            uint16_t color = !ButtonState(cur)                      ? cDis
                             : (cur == Sel && (State & sfSelected)) ? cSel
                                                                    : cNorm;
            // Fills to the right edge; the next column then overwrites its own part, so columns
            // must be drawn left to right.
            b.MoveChar(col, ' ', static_cast<uint8_t>(color), Size.X - col);
            b.MoveStr(col, icon, static_cast<uint8_t>(color));
            b.PutChar(col + 2, static_cast<uint8_t>(marker[Mark(cur) ? 1 : 0]));
            b.MoveCStr(col + 5, item, color);
        }
        WriteLine(0, i, Size.X, 1, b);
    }
    SetCursor(Column(Sel) + 2, Row(Sel));
}

// More tries than items means the search found nothing enabled, and Sel stays. Coming back to the
// only enabled item takes exactly Count() tries and is accepted.
void TCluster::MoveSel(int tries, int s) {
    if (tries > Count()) return;
    Sel = s;
    MovedTo(Sel);
    DrawView();
}

void TCluster::HandleEvent(TEvent& event) {
    TView::HandleEvent(event);
    if (!(Options & ofSelectable) || Count() == 0) return;
    if (event.What == evMouseDown) {
        int i = FindSel(MakeLocal(event.Mouse.Where));
        // Only the highlight moves here; Value waits for the release.
        if (i >= 0 && ButtonState(i)) Sel = i;
        DrawView();
        while (MouseEvent(event, evMouseMove)) {
        }
        // Released on the item it went down on: that item is pressed.
        if (!event.Mouse.ReleaseLost && FindSel(MakeLocal(event.Mouse.Where)) == Sel && i == Sel &&
            ButtonState(Sel)) {
            Press(Sel);
            DrawView();
        }
        ClearEvent(event);
        return;
    }
    if (event.What != evKeyDown) return;
    const int n = Count();
    const bool focused = (State & sfFocused) != 0;
    int s = Sel;
    int tries = 0;
    switch (event.KeyDown.KeyCode) {
    case kbUp:
        // Pre- and post-processing bring keys here without the focus; arrows are then left to the
        // focused view.
        if (!focused) return;
        do {
            ++tries;
            if (--s < 0) s = n - 1;
        } while (!ButtonState(s) && tries <= n);
        MoveSel(tries, s);
        ClearEvent(event);
        return;
    case kbDown:
        if (!focused) return;
        do {
            ++tries;
            if (++s >= n) s = 0;
        } while (!ButtonState(s) && tries <= n);
        MoveSel(tries, s);
        ClearEvent(event);
        return;
    case kbRight:
        if (!focused) return;
        do {
            ++tries;
            s += Size.Y;
            if (s >= n) {
                // Past the last column: the next row of the first.
                s = (s + 1) % Size.Y;
                if (s >= n) s = 0;
            }
        } while (!ButtonState(s) && tries <= n);
        MoveSel(tries, s);
        ClearEvent(event);
        return;
    case kbLeft:
        if (!focused) return;
        do {
            ++tries;
            if (s > 0) {
                s -= Size.Y;
                if (s < 0) {
                    // Before the first column: the previous row of the last.
                    s = ((n + Size.Y - 1) / Size.Y) * Size.Y + s - 1;
                    if (s >= n) s = n - 1;
                }
            } else {
                s = n - 1;
            }
        } while (!ButtonState(s) && tries <= n);
        MoveSel(tries, s);
        ClearEvent(event);
        return;
    default:
        break;
    }
    // The first item with a matching letter takes the key, even when it is disabled or the focus
    // is refused; it is just not pressed then.
    for (int i = 0; i < n; ++i) {
        char c = HotKey(Strings[static_cast<std::size_t>(i)]);
        uint16_t alt = GetAltCode(c);
        bool plain = (Owner && Owner->Phase == phPostProcess) || focused;
        if ((alt != 0 && event.KeyDown.KeyCode == alt) ||
            (plain && IsHotChar(event.KeyDown.CharCode, c) &&
             !(event.KeyDown.ShiftState & (kbAltShift | kbCtrlShift)))) {
            if (ButtonState(i) && Focus()) {
                Sel = i;
                MovedTo(Sel);
                Press(Sel);
                DrawView();
            }
            ClearEvent(event);
            return;
        }
    }
    if (event.KeyDown.CharCode == ' ' && focused && ButtonState(Sel)) {
        Press(Sel);
        DrawView();
        ClearEvent(event);
    }
}

void TCheckBoxes::Draw() {
    DrawBox(" [ ] ", " X");
}
bool TCheckBoxes::Mark(int item) {
    return item < 16 && ((Value >> item) & 1u);
}
void TCheckBoxes::Press(int item) {
    // Toggles one bit: pressing item 2 turns Value 1 into 5. Items from 16 up have no bit and do
    // nothing.
    if (item < 16) Value = static_cast<uint16_t>(Value ^ (1u << item));
}

void TRadioButtons::Draw() {
    DrawBox(" ( ) ", " \x07");
}
bool TRadioButtons::Mark(int item) {
    return item == Value;
}
void TRadioButtons::Press(int item) {
    Value = static_cast<uint16_t>(item);
}
// Moving the highlight by key already chooses the item, without a press.
void TRadioButtons::MovedTo(int item) {
    Value = static_cast<uint16_t>(item);
}
void TRadioButtons::SetData(void* rec) {
    TCluster::SetData(rec);
    // Value is an item index here, so the highlight follows it; the base call drew with the old
    // Sel, hence the second draw.
    Sel = Value;
    DrawView();
}
