#include "platform/ui/editor/editor.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <utility>

#include "platform/ui/editor/editor_dialog.h"
#include "platform/ui/editor/indicator.h"
#include "platform/ui/scroll_bar.h"

// The editor that holds the clipboard's text, shared by all editors. While it is null, copying,
// cutting and pasting do nothing.
TEditor* Clipboard = nullptr;
std::string FindStr;
std::string ReplaceStr;
uint16_t EditorFlags = EditorFlagsAtStart;

namespace {

constexpr int TabSize = 8;
// The horizontal scroll range at least, so that a short text can still be
// scrolled right as far as a typical line may grow.
constexpr int MinWidth = 256;

int NextTab(int col) {
    // Column 0 and column 7 both go to 8; column 8 goes to 16.
    return (col / TabSize + 1) * TabSize;
}

} // namespace

TEditor::TEditor(const TRect& bounds, TScrollBar* hScrollBar, TScrollBar* vScrollBar,
                 TIndicator* indicator)
    : TView(bounds), HScrollBar(hScrollBar), VScrollBar(vScrollBar), Indicator(indicator) {
    GrowMode = gfGrowHiX | gfGrowHiY;
    Options |= ofSelectable;
    EventMask = evMouseDown | evMouseWheel | evKeyDown | evCommand | evBroadcast;
    Limit = {MinWidth, 1};
    ShowCursor();
    // A failed allocation is only noted here; Valid(cmValid) reports it afterwards.
    if (!Buffer.Assign({})) IsValid = false;
}

TEditor::~TEditor() {
    // Without this the other editors would keep using a destroyed clipboard.
    if (Clipboard == this) Clipboard = nullptr;
}

TPalette TEditor::GetPalette() const {
    return VL_PALETTE(cpEditor);
}

bool TEditor::Valid(uint16_t command) {
    return command != cmValid || IsValid;
}

// ---- line geometry ----

size_t TEditor::LineStart(size_t pos) const {
    size_t q = Buffer.FindBack(0, pos, '\n');
    return q == TGapBuffer::npos ? 0 : q + 1;
}

size_t TEditor::LineEndPos(size_t pos) const {
    size_t len = Buffer.Length();
    size_t q = Buffer.Find(pos, len, '\n');
    if (q == TGapBuffer::npos) return len;
    // The q > pos test keeps the result from falling before pos when pos lies between CR and LF.
    if (q > pos && Buffer.At(q - 1) == '\r') return q - 1;
    return q;
}

size_t TEditor::NextLineStart(size_t pos) const {
    size_t len = Buffer.Length();
    size_t q = Buffer.Find(pos, len, '\n');
    return q == TGapBuffer::npos ? len : q + 1;
}

// Keeps a position inside the text and out of the middle of a CR LF pair: in "a\r\nb" position 2
// becomes 1.
size_t TEditor::Normalize(size_t pos) const {
    pos = std::min(pos, Buffer.Length());
    if (pos > 0 && pos < Buffer.Length() && Buffer.At(pos) == '\n' && Buffer.At(pos - 1) == '\r')
        return pos - 1;
    return pos;
}

size_t TEditor::PrevChar(size_t pos) const {
    if (pos == 0) return 0;
    // CR LF is stepped over as one character: in "a\r\nb" this goes from 3 to 1, and NextChar goes
    // from 1 to 3.
    if (pos >= 2 && Buffer.At(pos - 1) == '\n' && Buffer.At(pos - 2) == '\r') return pos - 2;
    return pos - 1;
}

size_t TEditor::NextChar(size_t pos) const {
    size_t len = Buffer.Length();
    if (pos >= len) return len;
    if (Buffer.At(pos) == '\r' && pos + 1 < len && Buffer.At(pos + 1) == '\n') return pos + 2;
    return pos + 1;
}

bool TEditor::IsWordChar(uint8_t c) {
    // Letters of code page 437 count as letters too (0x80-0xA5).
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' ||
           (c >= 0x80 && c <= 0xA5);
}

// Skips the rest of the current word, then the gap after it: in "ab  cd" position 0 leads to 4.
// Line breaks count as gap, so the search runs on into later lines.
size_t TEditor::NextWord(size_t pos) const {
    size_t len = Buffer.Length();
    while (pos < len && IsWordChar(Buffer.At(pos))) ++pos;
    while (pos < len && !IsWordChar(Buffer.At(pos))) ++pos;
    return pos;
}

size_t TEditor::PrevWord(size_t pos) const {
    while (pos > 0 && !IsWordChar(Buffer.At(pos - 1))) --pos;
    while (pos > 0 && IsWordChar(Buffer.At(pos - 1))) --pos;
    return Normalize(pos);
}

int TEditor::ColumnOf(size_t pos) const {
    std::string_view a, b;
    // The gap may split the line, hence two pieces. The column is carried from one to the other,
    // since a tab's width depends on what precedes it.
    Buffer.Pieces(LineStart(pos), pos, a, b);
    int col = 0;
    for (std::string_view part : {a, b})
        for (char c : part) col = c == '\t' ? NextTab(col) : col + 1;
    return col;
}

// The reverse of ColumnOf. For "a\tb" column 5 gives offset 1, before the tab, and column 8 gives
// offset 2. A column past the end gives the line's end.
size_t TEditor::PtrAtColumn(size_t lineStart, int col) const {
    size_t end = LineEndPos(lineStart);
    size_t p = lineStart;
    int c = 0;
    while (p < end && c < col) {
        int next = Buffer.At(p) == '\t' ? NextTab(c) : c + 1;
        // A cell inside a tab belongs to the tab: the cursor goes before it.
        if (next > col) break;
        c = next;
        ++p;
    }
    return p;
}

// Starts from the nearest of the text's start, the cursor's line, the cached top line and the last
// line, so a far jump in a long text needs few steps. It relies on CurPos.Y and Lines being exact.
size_t TEditor::LineToPtr(int line) {
    line = std::clamp(line, 0, Lines - 1);
    // Walk from the nearest line whose start we know.
    struct Known {
        int Line;
        size_t Ptr;
    };
    Known best{0, 0};
    auto consider = [&](int l, size_t p) {
        if (std::abs(line - l) < std::abs(line - best.Line)) best = {l, p};
    };
    consider(CurPos.Y, LineStart(Cur));
    if (CacheValid) consider(CacheLine, CachePtr);
    // Tested before the call, so that the last line's start is looked up only when it would be
    // used.
    if (std::abs(line - (Lines - 1)) < std::abs(line - best.Line))
        consider(Lines - 1, LineStart(Buffer.Length()));
    size_t p = best.Ptr;
    for (int l = best.Line; l < line; ++l) p = NextLineStart(p);
    // Here p is the start of a line after the first, so p - 1 is the preceding LF and cannot wrap
    // below zero.
    for (int l = best.Line; l > line; --l) p = LineStart(p - 1);
    return p;
}

size_t TEditor::PosAt(int col, int line) {
    return PtrAtColumn(LineToPtr(line), std::max(0, col));
}

// ---- cursor and selection ----

void TEditor::MoveCursor(size_t pos) {
    pos = Normalize(pos);
    // The line is counted from the nearest place whose line is known: from
    // the cursor alone, Ctrl+End on a large text would count all its lines.
    const size_t len = Buffer.Length();
    size_t from = Cur;
    int line = CurPos.Y;
    auto distance = [pos](size_t p) { return p > pos ? p - pos : pos - p; };
    auto consider = [&](size_t p, int l) {
        if (distance(p) < distance(from)) {
            from = p;
            line = l;
        }
    };
    consider(0, 0);
    consider(len, Lines - 1);
    if (CacheValid) consider(CachePtr, CacheLine);
    if (pos > from)
        line += static_cast<int>(Buffer.Count(from, pos, '\n'));
    else if (pos < from)
        line -= static_cast<int>(Buffer.Count(pos, from, '\n'));
    CurPos.Y = line;
    Cur = pos;
}

void TEditor::SetCurPtr(size_t pos, bool extend) {
    MoveCursor(pos);
    // With extend the anchor stays and the selection stretches to the new cursor.
    if (!extend) Anchor = Cur;
    // Typing after a cursor move then starts a new undo record.
    UndoBreak = true;
}

void TEditor::SetSelect(size_t from, size_t to, bool cursorAtStart) {
    from = Normalize(from);
    to = Normalize(to);
    if (cursorAtStart) {
        // The anchor is set by way of the cursor, so that CurPos.Y follows both moves.
        MoveCursor(to);
        Anchor = Cur;
        MoveCursor(from);
    } else {
        MoveCursor(from);
        Anchor = Cur;
        MoveCursor(to);
    }
    UndoBreak = true;
}

// ---- the text ----

void TEditor::DetectLineEnd() {
    size_t q = Buffer.Find(0, Buffer.Length(), '\n');
    // A text without a line feed keeps the line end set before the call, which in SetText is CR
    // LF.
    if (q == TGapBuffer::npos) return;
    LineEnd = q > 0 && Buffer.At(q - 1) == '\r' ? "\r\n" : "\n";
}

void TEditor::MeasureText() {
    // One walk from line end to line end counts the lines and finds the
    // widest. Only lines that could pass the widest so far are measured,
    // and a line without a tab is as wide as it is long: only lines with a
    // tab (found by looking for the next tab, not in every line) are walked
    // cell by cell.
    int widest = MinWidth;
    const size_t len = Buffer.Length();
    constexpr size_t Longest = static_cast<size_t>(1) << 24;
    size_t tab = Buffer.Find(0, len, '\t'), p = 0;
    Lines = 1;
    while (p < len) {
        size_t q = Buffer.Find(p, len, '\n');
        size_t e = q == TGapBuffer::npos ? len : q;
        const size_t n = e - p;
        const bool tabbed = tab < e;
        if (n > Longest)
            widest = static_cast<int>(Longest) + 1;
        else if (n >= static_cast<size_t>(widest) ||
                 (tabbed && n * TabSize >= static_cast<size_t>(widest)))
            widest = std::max(widest, (tabbed ? ColumnOf(e) : static_cast<int>(n)) + 1);
        if (tabbed) tab = Buffer.Find(e, len, '\t');
        if (q == TGapBuffer::npos) break;
        ++Lines;
        p = q + 1;
    }
    Limit.X = widest;
}

bool TEditor::SetText(std::string_view bytes) {
    if (!Buffer.Assign(bytes)) return false;
    TextReplaced();
    return true;
}

void TEditor::TextReplaced() {
    Cur = Anchor = 0;
    CurPos = {0, 0};
    Delta = {0, 0};
    GoalCol = -1;
    Modified = false;
    UndoRec = TUndo{};
    UndoBreak = true;
    CacheValid = false;
    LineEnd = "\r\n";
    DetectLineEnd();
    MeasureText();
    Limit.Y = Lines;
    if (Owner) Update(false);
}

void TEditor::RecordUndo(size_t start, size_t end, std::string deleted, size_t inserted) {
    TUndo& u = UndoRec;
    size_t g = u.Pos + u.InsCount;
    if (u.Valid && !UndoBreak && start <= g && end >= u.Pos) {
        // The change touches the run being edited: it joins it.
        if (end > g) u.Deleted.append(deleted, g - start, std::string::npos);
        if (start < u.Pos) u.Deleted.insert(0, deleted, 0, u.Pos - start);
        size_t inA = std::max(start, u.Pos), inB = std::min(end, g);
        if (inB > inA) u.InsCount -= inB - inA;
        u.Pos = std::min(start, u.Pos);
        u.InsCount += inserted;
    } else {
        u.Valid = true;
        u.Pos = start;
        u.Deleted = std::move(deleted);
        u.InsCount = inserted;
    }
    UndoBreak = false;
}

bool TEditor::ReplaceRange(size_t start, size_t end, std::string_view text, bool record) {
    size_t len = Buffer.Length();
    end = std::min(end, len);
    start = std::min(start, end);
    const bool undoable = record && CanUndo;
    try {
        if (undoable) RecordUndo(start, end, Buffer.Substr(start, end - start), text.size());
    } catch (const std::bad_alloc&) {
        // Without memory for the undo record the change is refused rather
        // than made beyond recall; a half-grown record would undo wrongly.
        UndoRec = TUndo{};
        UndoBreak = true;
        EditorDialog(edOutOfMemory, nullptr);
        return false;
    }
    // The cursor goes to start first, so that its line number is counted
    // over text that is not about to change.
    MoveCursor(start);
    if (Cur != start) Cur = start; // a start between CR and LF is the caller's choice
    const int removedLines = static_cast<int>(Buffer.Count(start, end, '\n'));
    // The room is made first: when memory runs out nothing has been lost.
    if (!Buffer.Replace(start, end - start, text)) {
        if (undoable) {
            UndoRec = TUndo{}; // it already counts a change that did not happen
            UndoBreak = true;
        }
        EditorDialog(edOutOfMemory, nullptr);
        Anchor = Cur;
        return false;
    }
    const int addedLines = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    Lines += addedLines - removedLines;
    if (CacheValid && CachePtr > start) CacheValid = false;
    Anchor = Cur;
    GoalCol = -1;
    Modified = true;
    return true;
}

bool TEditor::InsertText(std::string_view text, bool selectText) {
    size_t s = SelStart(), e = SelEnd();
    // Empty text over a selection goes on and deletes it, which DeleteSelect relies on.
    if (text.empty() && s == e) return true;
    if (!ReplaceRange(s, e, text)) return false;
    // Inserting "xyz" at 5 selects 5 to 8 with the cursor at 8; otherwise both ends go to 8.
    if (selectText) {
        Anchor = Cur;
        MoveCursor(s + text.size());
    } else {
        MoveCursor(s + text.size());
        Anchor = Cur;
    }
    return true;
}

bool TEditor::PasteText(std::string_view text) {
    std::string own;
    own.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            own += LineEnd;
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            own += text[i];
        }
    }
    // A change of its own, undone whole, apart from the typing around it.
    UndoBreak = true;
    const bool ok = InsertText(own);
    UndoBreak = true;
    return ok;
}

void TEditor::DeleteSelect() {
    if (HasSelection()) InsertText({});
}

void TEditor::Undo() {
    if (!UndoRec.Valid) return;
    std::string inserted;
    try {
        inserted = Buffer.Substr(UndoRec.Pos, UndoRec.InsCount);
    } catch (const std::bad_alloc&) {
        EditorDialog(edOutOfMemory, nullptr);
        return;
    }
    // Taken over, not copied: after a replace all it holds the whole text.
    TUndo u = std::move(UndoRec);
    if (!ReplaceRange(u.Pos, u.Pos + u.InsCount, u.Deleted, false)) {
        UndoRec = std::move(u);
        return;
    }
    MoveCursor(u.Pos + u.Deleted.size());
    Anchor = Cur;
    // Undoing again brings the change back.
    UndoRec.Valid = true;
    UndoRec.Pos = u.Pos;
    UndoRec.InsCount = u.Deleted.size();
    UndoRec.Deleted = std::move(inserted);
    UndoBreak = true;
}

// ---- the clipboard ----

bool TEditor::ClipCopy() {
    if (!Clipboard || Clipboard == this || !HasSelection()) return false;
    if (!Clipboard->SetText(SelectedText())) {
        EditorDialog(edOutOfMemory, nullptr);
        return false;
    }
    // The copy is left selected in the clipboard, and ClipPaste takes the selection first.
    // Selecting another part there changes what is pasted.
    Clipboard->SetSelect(0, Clipboard->TextLength());
    return true;
}

bool TEditor::ClipCut() {
    // Nothing is deleted unless the copy succeeded.
    if (!ClipCopy()) return false;
    DeleteSelect();
    return true;
}

bool TEditor::ClipPaste() {
    if (!Clipboard || Clipboard == this) return false;
    std::string text = Clipboard->HasSelection() ? Clipboard->SelectedText() : Clipboard->Text();
    if (text.empty()) return false;
    return InsertText(text);
}

// ---- view ----

void TEditor::Draw() {
    TDrawBuffer b;
    const uint8_t normal = MapColor(1), selected = MapColor(2);
    const size_t selA = SelStart(), selB = SelEnd();
    const int w = std::min<int>(Size.X, MaxViewWidth);
    size_t p = LineToPtr(Delta.Y);
    // The top line's start is remembered for the next LineToPtr, which then rarely has far to walk
    // while scrolling.
    CacheValid = true;
    CacheLine = std::clamp(Delta.Y, 0, Lines - 1);
    CachePtr = p;
    const size_t len = Buffer.Length();
    for (int y = 0; y < Size.Y; ++y) {
        b.MoveChar(0, ' ', normal, w);
        int line = Delta.Y + y;
        if (line < Lines && line >= 0) {
            size_t end = LineEndPos(p);
            int col = 0;
            for (size_t q = p; q < end && col < Delta.X + w; ++q) {
                uint8_t c = Buffer.At(q);
                uint8_t attr = q >= selA && q < selB ? selected : normal;
                // A tab fills its cells up to the next stop, even when it begins left of the view:
                // with Delta.X 4 a tab at column 0 still paints columns 4 to 7.
                int next = c == '\t' ? NextTab(col) : col + 1;
                uint8_t shown = c == '\t' || c == 0 ? ' ' : c;
                for (int x = col; x < next; ++x)
                    if (x >= Delta.X && x < Delta.X + w) b.Data[x - Delta.X] = TCell{shown, attr};
                col = next;
            }
            // LineEndPos may stop at a CR, so the next line is sought from there, past the LF.
            p = end < len ? NextLineStart(end) : len;
        }
        WriteLine(0, y, w, 1, b);
    }
}

void TEditor::ScrollTo(int x, int y) {
    x = std::clamp(x, 0, std::max(0, Limit.X - Size.X));
    y = std::clamp(y, 0, std::max(0, Lines - Size.Y));
    if (x == Delta.X && y == Delta.Y) return;
    Delta = {x, y};
    // Without tracking, as otherwise the view would jump back to the cursor.
    Update(false);
}

void TEditor::Update(bool track) {
    if (Updating) return;
    Updating = true;
    CurPos.X = ColumnOf(Cur);
    Limit.Y = Lines;
    Limit.X = std::max(Limit.X, CurPos.X + 1);
    if (track) {
        if (CurPos.X < Delta.X) Delta.X = CurPos.X;
        if (CurPos.X >= Delta.X + Size.X) Delta.X = CurPos.X - Size.X + 1;
        if (CurPos.Y < Delta.Y) Delta.Y = CurPos.Y;
        if (CurPos.Y >= Delta.Y + Size.Y) Delta.Y = CurPos.Y - Size.Y + 1;
    }
    Delta.X = std::clamp(Delta.X, 0, std::max(0, Limit.X - Size.X));
    Delta.Y = std::clamp(Delta.Y, 0, std::max(0, Lines - Size.Y));
    SetCursor(CurPos.X - Delta.X, CurPos.Y - Delta.Y);
    if (Overwrite)
        BlockCursor();
    else
        NormalCursor();
    if (HScrollBar)
        HScrollBar->SetParams(Delta.X, 0, std::max(0, Limit.X - Size.X), std::max(1, Size.X / 2),
                              1);
    if (VScrollBar)
        VScrollBar->SetParams(Delta.Y, 0, std::max(0, Lines - Size.Y), std::max(1, Size.Y - 1), 1);
    if (Indicator) Indicator->SetValue(CurPos, Modified, Overwrite);
    if (State & sfActive) UpdateCommands();
    DrawView();
    Updating = false;
}

void TEditor::ChangeBounds(const TRect& bounds) {
    SetBounds(bounds);
    // The cursor stays in view, as after a key; on no room at all there is
    // nothing to follow (and the view must come back as it was).
    Update(Size.X > 0 && Size.Y > 0);
}

void TEditor::SetCmdState(uint16_t command, bool enable) {
    if (enable)
        EnableCommand(command);
    else
        DisableCommand(command);
}

void TEditor::UpdateCommands() {
    const bool clip = Clipboard && Clipboard != this;
    const bool sel = HasSelection();
    SetCmdState(cmUndo, CanUndo && UndoRec.Valid);
    SetCmdState(cmCut, clip && sel);
    SetCmdState(cmCopy, clip && sel);
    // Clearing needs no clipboard, so it also works in the clipboard's own editor.
    SetCmdState(cmClear, sel);
    SetCmdState(cmPaste, clip && Clipboard->TextLength() > 0);
    EnableCommands({cmFind, cmReplace, cmSearchAgain});
}

void TEditor::DisableCommandsOfEditor() {
    DisableCommands({cmCut, cmCopy, cmPaste, cmUndo, cmClear, cmFind, cmReplace, cmSearchAgain});
}

void TEditor::SetState(uint16_t aState, bool enable) {
    // Comes first so that State already has the new flag when Update tests sfActive.
    TView::SetState(aState, enable);
    // A prefix typed before the focus moved away is not finished elsewhere.
    if ((aState & sfFocused) && !enable) PendingPrefix = 0;
    if (aState & sfActive) {
        // Only the active window shows its bars and indicator.
        ShowViews({HScrollBar, VScrollBar, Indicator}, enable);
        if (enable) {
            UpdateCommands();
            Update(false);
        } else {
            DisableCommandsOfEditor();
        }
    }
}
