// What the editor does with keys, the mouse and its commands.
#include <algorithm>

#include "platform/ui/editor/editor.h"
#include "platform/ui/scroll_bar.h"

namespace {

constexpr int WheelLines = 3;

} // namespace

void TEditor::HandleEvent(TEvent& event) {
    TView::HandleEvent(event);
    switch (event.What) {
    case evMouseDown:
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
        if (HandleCommand(event.Message.Command)) {
            Update();
            ClearEvent(event);
        }
        break;
    case evBroadcast:
        if (event.Message.Command == cmScrollBarChanged && event.Message.InfoPtr &&
            (event.Message.InfoPtr == HScrollBar || event.Message.InfoPtr == VScrollBar)) {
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
    const bool shift = key.ShiftState & kbShift;
    const size_t len = Buffer.Length();
    switch (key.KeyCode) {
    // Movement; with Shift it stretches the selection.
    case kbLeft:
        MoveTo(PrevChar(Cur), shift);
        return true;
    case kbRight:
        MoveTo(NextChar(Cur), shift);
        return true;
    case kbCtrlLeft:
        MoveTo(PrevWord(Cur), shift);
        return true;
    case kbCtrlRight:
        MoveTo(NextWord(Cur), shift);
        return true;
    case kbHome:
        MoveTo(LineStart(Cur), shift);
        return true;
    case kbEnd:
        MoveTo(LineEndPos(Cur), shift);
        return true;
    case kbUp:
        MoveLines(-1, shift);
        return true;
    case kbDown:
        MoveLines(1, shift);
        return true;
    case kbPgUp:
    case kbPgDn: {
        int n = std::max(1, Size.Y - 1) * (key.KeyCode == kbPgUp ? -1 : 1);
        ScrollTo(Delta.X, Delta.Y + n);
        MoveLines(n, shift);
        return true;
    }
    case kbCtrlHome:
    case kbCtrlPgUp:
        MoveTo(0, shift);
        return true;
    case kbCtrlEnd:
    case kbCtrlPgDn:
        MoveTo(len, shift);
        return true;

    // Editing.
    case kbIns:
        Overwrite = !Overwrite;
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
        Undo();
        return true;
    default:
        break;
    }
    if (key.CharCode >= 0x20 && key.CharCode != 0x7F &&
        !(key.ShiftState & (kbCtrlShift | kbAltShift))) {
        InsertChar(key.CharCode);
        return true;
    }
    return false;
}

void TEditor::InsertChar(uint8_t c) {
    if (Overwrite && !HasSelection() && Cur < LineEndPos(Cur)) {
        size_t at = Cur;
        std::string_view one(reinterpret_cast<const char*>(&c), 1);
        if (!ReplaceRange(at, at + 1, one)) return;
        MoveCursor(at + 1);
        Anchor = Cur;
        return;
    }
    InsertText(std::string(1, static_cast<char>(c)));
}

void TEditor::NewLine() {
    size_t s = SelStart();
    size_t ls = LineStart(s), i = ls;
    while (i < s && (Buffer.At(i) == ' ' || Buffer.At(i) == '\t')) ++i;
    std::string text = LineEnd;
    if (AutoIndent) text += Buffer.Substr(ls, i - ls);
    InsertText(text);
}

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

void TEditor::DeleteLine() {
    DeleteRangeAsEdit(LineStart(Cur), NextLineStart(Cur));
}

void TEditor::SelectWordAt(size_t pos) {
    size_t s = pos, e = pos, len = Buffer.Length();
    while (s > 0 && IsWordChar(Buffer.At(s - 1))) --s;
    while (e < len && IsWordChar(Buffer.At(e))) ++e;
    if (s < e) SetSelect(s, e);
}

void TEditor::HandleMouse(TEvent& event) {
    auto posOfMouse = [this](const TEvent& e) {
        TPoint m = MakeLocal(e.Mouse.Where);
        m.X = std::clamp(m.X, 0, std::max(0, Size.X - 1));
        m.Y = std::clamp(m.Y, 0, std::max(0, Size.Y - 1));
        return PosAt(m.X + Delta.X, m.Y + Delta.Y);
    };
    GoalCol = -1;
    if (event.Mouse.DoubleClick) {
        SelectWordAt(posOfMouse(event));
        Update();
        while (MouseEvent(event, evMouseMove | evMouseAuto)) {
        }
        return;
    }
    SetCurPtr(posOfMouse(event), (event.Mouse.ShiftState & kbShift) != 0);
    Update();
    while (MouseEvent(event, evMouseMove | evMouseAuto)) {
        TPoint m = MakeLocal(event.Mouse.Where);
        // Held beyond an edge, the text scrolls under the mouse.
        if (event.What == evMouseAuto || event.What == evMouseMove) {
            int dx = m.X < 0 ? -1 : m.X >= Size.X ? 1 : 0;
            int dy = m.Y < 0 ? -1 : m.Y >= Size.Y ? 1 : 0;
            if (dx || dy) ScrollTo(Delta.X + dx, Delta.Y + dy);
        }
        SetCurPtr(posOfMouse(event), true);
        Update(false);
    }
}
