/*
 * Edits one line of text in Data and shows the part that starts at FirstPos. CurPos, SelStart and
 * SelEnd are indexes into Data and have to stay within its size, so each edit adjusts them along
 * with the text. Text fills columns 1 to Size.X - 2; the outer two are kept for the scroll arrows.
 * A handled key ends by settling the selection, scrolling the cursor into view, redrawing and
 * clearing the event, while a mouse press runs its own loop.
 */
#include "platform/ui/input_line.h"

#include <algorithm>

#include "platform/ui/control_keys.h"

namespace {
constexpr uint8_t LeftArrow = 0x11;
constexpr uint8_t RightArrow = 0x10;
} // namespace

TInputLine::TInputLine(const TRect& bounds, int maxLen) : TView(bounds), MaxLen(maxLen) {
    State |= sfCursorVis;
    Options |= ofSelectable | ofFirstClick;
}

TPalette TInputLine::GetPalette() const {
    return VL_PALETTE(cpInputLine);
}

// The 2 stands for the arrow columns. With width 10 and 12 characters, FirstPos 3 gives 11 > 10
// and may scroll on, while 4 gives 10 and is the end. A delta of 0 is never scrollable, which
// sends clicks inside the text to the selection code.
bool TInputLine::CanScroll(int delta) const {
    if (delta < 0) return FirstPos > 0;
    if (delta > 0) return static_cast<int>(Data.size()) - FirstPos + 2 > Size.X;
    return false;
}

void TInputLine::Draw() {
    bool editable = Editable();
    // A line the user cannot reach is never scrolled: it shows its start.
    int first = editable ? FirstPos : 0;
    uint8_t color = MapColor((State & sfFocused) && editable ? 2 : 1);
    TDrawBuffer b;
    b.MoveChar(0, ' ', color, Size.X);
    int len = static_cast<int>(Data.size());
    if (first < len)
        b.MoveStr(1,
                  std::string_view(Data).substr(static_cast<std::size_t>(first),
                                                static_cast<std::size_t>(std::max(0, Size.X - 2))),
                  color);
    if (len - first + 2 > Size.X) b.MoveChar(Size.X - 1, RightArrow, MapColor(4), 1);
    if (first > 0) b.MoveChar(0, LeftArrow, MapColor(4), 1);
    if (editable) {
        // Clips the selection to the visible text: with first 4, selection 2 to 7 and width 10, l
        // is 0 and r is 3, so columns 1 to 3 are marked.
        int l = std::max(0, SelStart - first);
        int r = std::min(Size.X - 2, SelEnd - first);
        uint8_t sel = MapColor(3);
        for (int i = l; i < r; ++i) b.PutAttribute(i + 1, sel);
    }
    WriteLine(0, 0, Size.X, Size.Y, b);
    SetCursor(CurPos - first + 1, 0);
}

void TInputLine::SelectAll(bool enable) {
    SelStart = 0;
    CurPos = SelEnd = enable ? static_cast<int>(Data.size()) : 0;
    // Scrolls so that the end of the text shows: 12 characters in width 10 start at 4, and the
    // cursor stands in the last column.
    FirstPos = std::max(0, CurPos - Size.X + 2);
    DrawView();
}

// The new text comes up fully selected if the line is selected at the time, otherwise with the
// cursor at the start. A negative MaxLen counts as 0.
void TInputLine::SetText(const std::string& text) {
    Data = text.substr(0, static_cast<std::size_t>(std::max(0, MaxLen)));
    SelectAll((State & sfSelected) != 0);
}

// rec must point to a live std::string, as it is assigned to and not constructed.
void TInputLine::GetData(void* rec) {
    *static_cast<std::string*>(rec) = Data;
}

void TInputLine::SetData(void* rec) {
    const auto& s = *static_cast<const std::string*>(rec);
    Data = s.substr(0, static_cast<std::size_t>(std::max(0, MaxLen)));
    SelectAll(true);
}

void TInputLine::SetState(uint16_t aState, bool enable) {
    TView::SetState(aState, enable);
    // Entering the line selects all of it, so typing replaces the text;
    // leaving it shows it from the start again.
    if (aState == sfSelected || (aState == sfActive && (State & sfSelected)))
        SelectAll(enable);
    else if (aState & sfFocused)
        DrawView();
}

// Gives the scroll direction: -1 on the left arrow column or beyond it, 1 on the right one or
// beyond, 0 over the text.
int TInputLine::MouseDelta(const TEvent& event) const {
    TPoint m = MakeLocal(event.Mouse.Where);
    if (m.X <= 0) return -1;
    if (m.X >= Size.X - 1) return 1;
    return 0;
}

// Column 1 shows the character at FirstPos, so with FirstPos 4 a click in column 3 gives 3 + 4 - 1
// = 6. Clicks past the text give its end.
int TInputLine::MousePos(const TEvent& event) const {
    TPoint m = MakeLocal(event.Mouse.Where);
    int pos = std::max(m.X, 1) + FirstPos - 1;
    return std::clamp(pos, 0, static_cast<int>(Data.size()));
}

// Anchor is the end that stays put while CurPos moves, so the selection may grow to either side of
// it.
void TInputLine::AdjustSelectBlock() {
    SelStart = std::min(CurPos, Anchor);
    SelEnd = std::max(CurPos, Anchor);
}

// Moves the cursor to the gap only if something was selected; the selection is empty afterwards in
// either case.
void TInputLine::DeleteSelect() {
    if (SelStart < SelEnd) {
        Data.erase(static_cast<std::size_t>(SelStart), static_cast<std::size_t>(SelEnd - SelStart));
        CurPos = SelStart;
    }
    SelStart = SelEnd = 0;
}

void TInputLine::MakeCursorVisible() {
    if (FirstPos > CurPos) FirstPos = CurPos;
    FirstPos = std::max(FirstPos, CurPos - Size.X + 2);
    FirstPos = std::max(FirstPos, 0);
}

void TInputLine::HandleEvent(TEvent& event) {
    TView::HandleEvent(event);
    if (!Editable()) return;
    if (event.What == evMouseDown) {
        int delta = MouseDelta(event);
        if (CanScroll(delta)) {
            do {
                // Checked again on every repeat, as the text may reach its end while the button is
                // held.
                if (CanScroll(delta)) {
                    FirstPos += delta;
                    DrawView();
                }
            } while (MouseEvent(event, evMouseAuto));
        } else if (event.Mouse.DoubleClick) {
            SelectAll(true);
        } else {
            Anchor = MousePos(event);
            do {
                // Holding the button on or past an edge sends auto events, which scroll the text
                // so the selection can grow beyond the visible part.
                if (event.What == evMouseAuto) {
                    delta = MouseDelta(event);
                    if (CanScroll(delta)) FirstPos += delta;
                }
                CurPos = MousePos(event);
                AdjustSelectBlock();
                DrawView();
            } while (MouseEvent(event, evMouseMove | evMouseAuto));
        }
        ClearEvent(event);
        return;
    }
    if (event.What == evCommand && event.Message.Command == cmPasteText && event.Message.InfoPtr) {
        // One line holds one line of the paste; tabs and the rest are no text here.
        const auto& text = *static_cast<const std::string*>(event.Message.InfoPtr);
        // The selection goes first, so its room counts towards MaxLen for the pasted text.
        DeleteSelect();
        for (char c : text) {
            if (c == '\r' || c == '\n') break;
            // The cast keeps characters from 0x80 up, which would be negative where char is
            // signed.
            if (static_cast<uint8_t>(c) < ' ' || c == 0x7F) continue;
            if (static_cast<int>(Data.size()) >= MaxLen) break;
            Data.insert(Data.begin() + CurPos, c);
            ++CurPos;
        }
        SelStart = SelEnd = 0;
        MakeCursorVisible();
        DrawView();
        ClearEvent(event);
        return;
    }
    if (event.What != evKeyDown) return;

    const int len = static_cast<int>(Data.size());
    uint16_t key = ControlLetterKey(event.KeyDown.KeyCode);
    bool extend = false;
    // With 2 to 5 selected and the cursor at 5, Anchor becomes 2, and Shift+Left then leaves 2 to
    // 4 selected.
    if ((event.KeyDown.ShiftState & kbShift) &&
        (key == kbLeft || key == kbRight || key == kbHome || key == kbEnd)) {
        // Shift extends the selection from its far end, or starts one at
        // the cursor.
        if (SelStart == SelEnd)
            Anchor = CurPos;
        else
            Anchor = CurPos == SelEnd ? SelStart : SelEnd;
        extend = true;
    }
    switch (key) {
    case kbLeft:
        if (CurPos > 0) --CurPos;
        break;
    case kbRight:
        if (CurPos < len) ++CurPos;
        break;
    case kbHome:
        CurPos = 0;
        break;
    case kbEnd:
        CurPos = len;
        break;
    case kbBack:
        // With nothing selected, the character before the cursor is made the selection, so
        // DeleteSelect serves both cases; kbDel does the same with the one after it.
        if (SelStart == SelEnd && CurPos > 0) {
            SelStart = CurPos - 1;
            SelEnd = CurPos;
        }
        DeleteSelect();
        break;
    case kbDel:
        if (SelStart == SelEnd && CurPos < len) {
            SelStart = CurPos;
            SelEnd = CurPos + 1;
        }
        DeleteSelect();
        break;
    case kbIns:
        SetState(sfCursorIns, !(State & sfCursorIns));
        break;
    case kbCtrlY:
        Data.clear();
        CurPos = 0;
        break;
    default: {
        uint8_t ch = event.KeyDown.CharCode;
        // Returns without clearing the event, so keys that are no text stay available to other
        // views.
        if (ch < ' ' || ch == 0x7F || (event.KeyDown.ShiftState & (kbAltShift | kbCtrlShift)))
            return;
        DeleteSelect();
        // Overwrite mode (the block cursor) replaces the character under
        // the cursor.
        if ((State & sfCursorIns) && CurPos < static_cast<int>(Data.size()))
            Data.erase(static_cast<std::size_t>(CurPos), 1);
        // A full line swallows the key without a change in insert mode; overwriting still works
        // there, because a character was erased just before.
        if (static_cast<int>(Data.size()) < MaxLen) {
            Data.insert(Data.begin() + CurPos, static_cast<char>(ch));
            ++CurPos;
        }
        break;
    }
    }
    // Any key handled without extending drops the selection; kbCtrlY relies on this to reset
    // SelStart and SelEnd after emptying Data.
    if (extend)
        AdjustSelectBlock();
    else
        SelStart = SelEnd = 0;
    MakeCursorVisible();
    DrawView();
    ClearEvent(event);
}
