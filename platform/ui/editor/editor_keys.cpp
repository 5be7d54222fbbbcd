// What the editor does with keys, the mouse and its commands.
#include <algorithm>

#include "platform/ui/control_keys.h"
#include "platform/ui/editor/editor.h"
#include "platform/ui/scroll_bar.h"

namespace {

constexpr int WheelLines = 3;

// The WordStar control letters that stand for a PC key: the input line's
// and the editor's own.
uint16_t WordStarKey(uint16_t keyCode) {
    // Runs before both the move and the edit handling, so Ctrl+E and the Up key take the same path
    // through HandleKey. Ctrl+C pages down here and can therefore not serve as a copy key.
    switch (keyCode) {
    case kbCtrlE:
        return kbUp;
    case kbCtrlX:
        return kbDown;
    case kbCtrlA:
        return kbCtrlLeft;
    case kbCtrlF:
        return kbCtrlRight;
    case kbCtrlR:
        return kbPgUp;
    case kbCtrlC:
        return kbPgDn;
    default:
        return ControlLetterKey(keyCode);
    }
}

// The letter of a prefix's second key, typed with Ctrl held or not, in
// capitals; 0 for any other key.
char SecondLetter(const TKeyDownEventData& key) {
    // With Ctrl held the character is no letter, so the key code decides: kbCtrlA + 2 gives 'C',
    // just as a plain 'c' does. This relies on kbCtrlA to kbCtrlZ being consecutive codes.
    const uint8_t c = key.CharCode;
    if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z') return static_cast<char>(c);
    if (key.KeyCode >= kbCtrlA && key.KeyCode <= kbCtrlZ)
        return static_cast<char>('A' + key.KeyCode - kbCtrlA);
    return 0;
}

} // namespace

// HandleKey and HandleCommand return true when they used the event; only then is the view updated
// and the event cleared. What they refuse stays intact for the caller, which is how TFileEditor
// still sees cmSave after calling this method.
void TEditor::HandleEvent(TEvent& event) {
    TView::HandleEvent(event);
    switch (event.What) {
    case evMouseDown:
        // A click gives up a half-typed prefix and ends the marking of a block before HandleMouse
        // sets a selection of its own.
        PendingPrefix = 0;
        Selecting = false;
        HandleMouse(event);
        ClearEvent(event);
        break;
    case evMouseWheel:
        if (event.Mouse.Wheel & mwWheelUp)
            ScrollTo(Delta.X, Delta.Y - WheelLines);
        else if (event.Mouse.Wheel & mwWheelDown)
            ScrollTo(Delta.X, Delta.Y + WheelLines);
        ClearEvent(event);
        break;
    case evKeyDown:
        if (HandleKey(event.KeyDown)) {
            Update();
            ClearEvent(event);
        }
        break;
    case evCommand:
        // A command (a menu item, a status key) comes between a prefix and
        // its second key: the prefix is given up.
        PendingPrefix = 0;
        // InfoPtr must point to a std::string. Without one the command goes on to HandleCommand,
        // which does not know it and leaves the event uncleared.
        if (event.Message.Command == cmPasteText && event.Message.InfoPtr) {
            Selecting = false;
            PasteText(*static_cast<const std::string*>(event.Message.InfoPtr));
            Update();
            ClearEvent(event);
            break;
        }
        if (HandleCommand(event.Message.Command)) {
            Update();
            ClearEvent(event);
        }
        break;
    case evBroadcast:
        // InfoPtr names the scroll bar that changed; bars of other views are ignored and their
        // broadcast stays uncleared.
        if (event.Message.Command == cmScrollBarChanged && event.Message.InfoPtr &&
            (event.Message.InfoPtr == HScrollBar || event.Message.InfoPtr == VScrollBar)) {
            // While Updating is set the values of the bars are not taken over, but the broadcast
            // still counts as handled.
            if (!Updating)
                ScrollTo(HScrollBar ? HScrollBar->Value : Delta.X,
                         VScrollBar ? VScrollBar->Value : Delta.Y);
            ClearEvent(event);
        }
        break;
    default:
        break;
    }
}

bool TEditor::HandleCommand(uint16_t command) {
    switch (command) {
    case cmCut:
        ClipCut();
        break;
    case cmCopy:
        ClipCopy();
        break;
    case cmPaste:
        ClipPaste();
        break;
    case cmUndo:
        Undo();
        break;
    case cmClear:
        DeleteSelect();
        break;
    case cmFind:
        Find();
        break;
    case cmReplace:
        Replace();
        break;
    case cmSearchAgain:
        DoSearchReplace();
        break;
    default:
        return false;
    }
    return true;
}

// For moves that choose a new column: the remembered goal is dropped, so the next vertical move
// starts from the column reached here.
void TEditor::MoveTo(size_t pos, bool extend) {
    SetCurPtr(pos, extend);
    GoalCol = -1;
}

void TEditor::MoveLines(int count, bool extend) {
    int goal = GoalCol >= 0 ? GoalCol : ColumnOf(Cur);
    int target = std::clamp(CurPos.Y + count, 0, Lines - 1);
    SetCurPtr(PtrAtColumn(LineToPtr(target), goal), extend);
    GoalCol = goal;
}

bool TEditor::HandleKey(const TKeyDownEventData& key) {
    if (PendingPrefix) {
        // The second key is always taken: one that means nothing after the
        // prefix is dropped, never typed into the program.
        const uint16_t prefix = PendingPrefix;
        // Cleared before the dispatch, so a prefix holds for exactly one key, whatever that key
        // does.
        PendingPrefix = 0;
        if (prefix == kbCtrlQ)
            QuickKey(SecondLetter(key));
        else
            BlockKey(SecondLetter(key));
        return true;
    }
    if (key.KeyCode == kbCtrlQ || key.KeyCode == kbCtrlK) {
        PendingPrefix = key.KeyCode;
        return true;
    }
    const uint16_t code = WordStarKey(key.KeyCode);
    // Moves are tried before edits and leave Selecting alone, so a block begun with Ctrl+K B keeps
    // growing over many of them.
    if (HandleMoveKey(code, (key.ShiftState & kbShift) || Selecting)) return true;
    // Only the key code is exchanged; character and shift state stay as typed, because
    // HandleEditKey needs them for ordinary text.
    TKeyDownEventData edit = key;
    edit.KeyCode = code;
    if (!HandleEditKey(edit)) return false;
    // An edit ends the marking of a block.
    Selecting = false;
    return true;
}

bool TEditor::HandleMoveKey(uint16_t keyCode, bool extend) {
    const size_t len = Buffer.Length();
    switch (keyCode) {
    // With Shift, or while a block is marked, a move stretches the selection.
    case kbLeft:
        MoveTo(PrevChar(Cur), extend);
        return true;
    case kbRight:
        MoveTo(NextChar(Cur), extend);
        return true;
    case kbCtrlLeft:
        MoveTo(PrevWord(Cur), extend);
        return true;
    case kbCtrlRight:
        MoveTo(NextWord(Cur), extend);
        return true;
    case kbHome:
        MoveTo(LineStart(Cur), extend);
        return true;
    case kbEnd:
        MoveTo(LineEndPos(Cur), extend);
        return true;
    case kbUp:
        MoveLines(-1, extend);
        return true;
    case kbDown:
        MoveLines(1, extend);
        return true;
    case kbPgUp:
    case kbPgDn: {
        // A page is one line less than the view, so 20 rows move by 19 and one line stays in
        // sight. The lower bound of 1 keeps a view of a single row moving.
        int n = std::max(1, Size.Y - 1) * (keyCode == kbPgUp ? -1 : 1);
        // View and cursor move by the same n, so away from the ends of the text the cursor keeps
        // its row on the screen.
        ScrollTo(Delta.X, Delta.Y + n);
        MoveLines(n, extend);
        return true;
    }
    case kbCtrlHome:
    case kbCtrlPgUp:
        MoveTo(0, extend);
        return true;
    case kbCtrlEnd:
    case kbCtrlPgDn:
        MoveTo(len, extend);
        return true;
    default:
        return false;
    }
}

// Named keys are matched first and only the rest can become text, so Enter and Tab never reach the
// character test below. False means the key was not used, and HandleEvent leaves it for others.
bool TEditor::HandleEditKey(const TKeyDownEventData& key) {
    switch (key.KeyCode) {
    case kbIns:
        Overwrite = !Overwrite;
        return true;
    case kbCtrlO:
        AutoIndent = !AutoIndent;
        return true;
    case kbEnter:
    case kbCtrlM:
        NewLine();
        return true;
    case kbTab:
    case kbCtrlI:
        InsertChar('\t');
        return true;
    case kbBack:
    case kbCtrlH:
        BackSpace();
        return true;
    case kbDel:
        DelChar();
        return true;
    case kbCtrlY:
        DeleteLine();
        return true;
    case kbCtrlBack:
        DeleteRangeAsEdit(PrevWord(Cur), Cur);
        return true;
    case kbCtrlT:
        DeleteRangeAsEdit(Cur, NextWord(Cur));
        return true;
    case kbShiftDel:
        ClipCut();
        return true;
    case kbCtrlIns:
        ClipCopy();
        return true;
    case kbShiftIns:
        ClipPaste();
        return true;
    case kbCtrlDel:
        DeleteSelect();
        return true;
    case kbAltBack:
    case kbCtrlU:
        Undo();
        return true;
    case kbCtrlL:
        DoSearchReplace();
        return true;
    default:
        break;
    }
    // Control characters and 0x7F are refused, while bytes from 0x80 up are typed like any other.
    // With Ctrl or Alt held nothing is inserted, so such combinations stay free for others.
    if (key.CharCode >= 0x20 && key.CharCode != 0x7F &&
        !(key.ShiftState & (kbCtrlShift | kbAltShift))) {
        InsertChar(key.CharCode);
        return true;
    }
    return false;
}

// The moves stretch the selection only while a block is being marked; Shift on the second key has
// no say. Deletions and dialogs end the marking first. An unknown letter, or 0 from SecondLetter,
// does nothing, yet HandleKey still reports the key as taken.
void TEditor::QuickKey(char letter) {
    switch (letter) {
    case 'S':
        HandleMoveKey(kbHome, Selecting);
        break;
    case 'D':
        HandleMoveKey(kbEnd, Selecting);
        break;
    case 'R':
        HandleMoveKey(kbCtrlHome, Selecting);
        break;
    case 'C':
        HandleMoveKey(kbCtrlEnd, Selecting);
        break;
    case 'H':
        Selecting = false;
        DeleteRangeAsEdit(LineStart(Cur), Cur);
        break;
    case 'Y':
        Selecting = false;
        DeleteRangeAsEdit(Cur, LineEndPos(Cur));
        break;
    case 'F':
        Selecting = false;
        Find();
        break;
    case 'A':
        Selecting = false;
        Replace();
        break;
    default:
        break;
    }
}

void TEditor::BlockKey(char letter) {
    switch (letter) {
    case 'B':
        // The block begins at the cursor and follows it from now on.
        SetCurPtr(Cur, false);
        Selecting = true;
        break;
    case 'K':
        // The block ends at the cursor, stays marked and goes to the
        // clipboard, from where Ctrl+K C copies it in elsewhere.
        Selecting = false;
        ClipCopy();
        break;
    case 'C':
        // A copy goes in at the cursor; the block itself stays.
        Selecting = false;
        SetCurPtr(Cur, false);
        ClipPaste();
        break;
    case 'V':
        // Moved: out of the text into the clipboard, for Ctrl+K C.
        Selecting = false;
        ClipCut();
        break;
    case 'Y':
        Selecting = false;
        DeleteSelect();
        break;
    case 'H':
        Selecting = false;
        SetCurPtr(Cur, false);
        break;
    default:
        break;
    }
    // The cursor or the text around it may have changed, so the next vertical move measures its
    // column anew.
    GoalCol = -1;
}

// Overwriting replaces one byte: X typed at position 1 of "abc" gives "aXc" with the cursor at 2.
// At the end of a line, or with a selection, the character is inserted instead, so a line break is
// never overwritten.
void TEditor::InsertChar(uint8_t c) {
    if (Overwrite && !HasSelection() && Cur < LineEndPos(Cur)) {
        size_t at = Cur;
        std::string_view one(reinterpret_cast<const char*>(&c), 1);
        if (!ReplaceRange(at, at + 1, one)) return;
        MoveCursor(at + 1);
        // The anchor follows the cursor, or the byte just typed would be left selected.
        Anchor = Cur;
        return;
    }
    InsertText(std::string(1, static_cast<char>(c)));
}

void TEditor::NewLine() {
    size_t s = SelStart();
    // The indent comes from the line where the selection starts and stops at that start: with the
    // cursor at 2 in a line indented by 4 spaces, the new line gets 2.
    size_t ls = LineStart(s), i = ls;
    while (i < s && (Buffer.At(i) == ' ' || Buffer.At(i) == '\t')) ++i;
    std::string text = LineEnd;
    if (AutoIndent) text += Buffer.Substr(ls, i - ls);
    InsertText(text);
}

// Deletes the given range without regard to a selection and leaves the cursor at its start. An
// empty range changes no text but still drops the selection, as does a change that ReplaceRange
// refuses.
void TEditor::DeleteRangeAsEdit(size_t from, size_t to) {
    if (from >= to) {
        Anchor = Cur;
        return;
    }
    if (ReplaceRange(from, to, {})) MoveCursor(from);
    Anchor = Cur;
}

void TEditor::BackSpace() {
    if (HasSelection())
        DeleteSelect();
    else
        DeleteRangeAsEdit(PrevChar(Cur), Cur);
}

void TEditor::DelChar() {
    if (HasSelection())
        DeleteSelect();
    else
        DeleteRangeAsEdit(Cur, NextChar(Cur));
}

// Reaches to the start of the next line, so the line break goes with the text.
void TEditor::DeleteLine() {
    DeleteRangeAsEdit(LineStart(Cur), NextLineStart(Cur));
}

// Widens to both sides of pos, so a place just behind a word takes that word: in "foo bar"
// position 3 selects 0 to 3. With no word character on either side the selection stays as it was.
void TEditor::SelectWordAt(size_t pos) {
    size_t s = pos, e = pos, len = Buffer.Length();
    while (s > 0 && IsWordChar(Buffer.At(s - 1))) --s;
    while (e < len && IsWordChar(Buffer.At(e))) ++e;
    if (s < e) SetSelect(s, e);
}

// Keeps control in a loop of its own until MouseEvent returns false, and so must call Update
// itself for the selection to show while dragging.
void TEditor::HandleMouse(TEvent& event) {
    auto posOfMouse = [this](const TEvent& e) {
        TPoint m = MakeLocal(e.Mouse.Where);
        // A mouse outside the view counts as on its edge: in a view 80 wide, 85 becomes 79, and
        // with Delta.X at 10 that is column 89. The inner max keeps the range valid for a view of
        // no size.
        m.X = std::clamp(m.X, 0, std::max(0, Size.X - 1));
        m.Y = std::clamp(m.Y, 0, std::max(0, Size.Y - 1));
        return PosAt(m.X + Delta.X, m.Y + Delta.Y);
    };
    GoalCol = -1;
    if (event.Mouse.DoubleClick) {
        SelectWordAt(posOfMouse(event));
        Update();
        // The remaining events of this press are swallowed, so moving the mouse does not disturb
        // the selected word.
        while (MouseEvent(event, evMouseMove | evMouseAuto)) {
        }
        return;
    }
    // With Shift the click stretches the existing selection; otherwise it starts a new one here.
    SetCurPtr(posOfMouse(event), (event.Mouse.ShiftState & kbShift) != 0);
    Update();
    while (MouseEvent(event, evMouseMove | evMouseAuto)) {
        TPoint m = MakeLocal(event.Mouse.Where);
        // Held beyond an edge, the text scrolls under the mouse.
        if (event.What == evMouseAuto || event.What == evMouseMove) {
            // One column or line per event, however far outside the mouse is; evMouseAuto keeps
            // the scrolling going while the mouse rests.
            int dx = m.X < 0 ? -1 : m.X >= Size.X ? 1 : 0;
            int dy = m.Y < 0 ? -1 : m.Y >= Size.Y ? 1 : 0;
            if (dx || dy) ScrollTo(Delta.X + dx, Delta.Y + dy);
        }
        // Comes after the scrolling, because posOfMouse adds the current Delta and the selection
        // must reach the text now under the edge.
        SetCurPtr(posOfMouse(event), true);
        Update(false);
    }
}
