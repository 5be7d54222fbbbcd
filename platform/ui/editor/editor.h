#pragma once
// A text editor view over a byte buffer of any size.
//
// Lines: a LF ends a line, and a CR right before it belongs to the line
// end, so LF and CR LF files (and files that mix them) read as lines while
// every byte stays as it was. A CR anywhere else is an ordinary character
// (drawn as its glyph): treating it as a line end would make the cursor
// land between bytes the user never sees. Enter inserts the line end the
// text already uses (its first one), CR LF in a text that has none.
//
// Nothing is ever changed that the user did not edit: tabs stay tabs
// (drawn to the next multiple of 8), trailing blanks and a missing final
// line end stay as they are, NUL bytes are kept (drawn blank).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ui/editor/gap_buffer.h"
#include "platform/ui/view.h"

class TScrollBar;
class TIndicator;

// Search options: the bits of the find and replace dialogs' check boxes,
// in their order.
constexpr uint16_t efCaseSensitive = 0x0001;
constexpr uint16_t efWholeWordsOnly = 0x0002;
constexpr uint16_t efPromptOnReplace = 0x0004;
constexpr uint16_t efReplaceAll = 0x0008;
constexpr uint16_t efDoReplace = 0x0010;

// The colours of an editor: normal text, selected text.
inline constexpr char cpEditor[] = "\x06\x07";

class TEditor : public TView {
public:
    TEditor(const TRect& bounds, TScrollBar* hScrollBar, TScrollBar* vScrollBar,
            TIndicator* indicator);
    ~TEditor() override;

    TScrollBar* HScrollBar;
    TScrollBar* VScrollBar;
    TIndicator* Indicator;

    bool Modified = false;
    bool Overwrite = false;
    bool AutoIndent = true;
    // The clipboard editor keeps no undo.
    bool CanUndo = true;
    // False when the text could not be had (a file that cannot be read).
    bool IsValid = true;
    // What Enter inserts.
    std::string LineEnd = "\r\n";

    // Scroll offset (column, line), the scroll limits, and the cursor as
    // column (tabs expanded) and line, all from 0.
    TPoint Delta;
    TPoint Limit;
    TPoint CurPos;

    // --- the text ---
    size_t TextLength() const { return Buffer.Length(); }
    std::string Text() const { return Buffer.Substr(0, Buffer.Length()); }
    uint8_t CharAt(size_t pos) const { return Buffer.At(pos); }
    int LineCount() const { return Lines; }
    // Replaces everything: cursor at the start, nothing selected, not
    // modified, nothing to undo. False when memory ran out (text unchanged).
    bool SetText(std::string_view bytes);

    // --- cursor and selection (byte positions) ---
    size_t CurPtr() const { return Cur; }
    size_t SelStart() const { return Anchor < Cur ? Anchor : Cur; }
    size_t SelEnd() const { return Anchor < Cur ? Cur : Anchor; }
    bool HasSelection() const { return Anchor != Cur; }
    std::string SelectedText() const { return Buffer.Substr(SelStart(), SelEnd() - SelStart()); }
    // Moves the cursor; extend keeps the other end of the selection where it
    // was, otherwise nothing is selected.
    void SetCurPtr(size_t pos, bool extend);
    // Selects [from, to) with the cursor at to (at from when cursorAtStart).
    void SetSelect(size_t from, size_t to, bool cursorAtStart = false);

    // --- editing, as the user does it (undoable, marks the text modified) ---
    // Replaces the selection (if any) with text; the cursor ends after it,
    // or the new text is selected. False when memory ran out.
    bool InsertText(std::string_view text, bool selectText = false);
    void DeleteSelect();
    // Text pasted in the terminal: one undoable change in place of the
    // selection, no auto-indent, its line ends (LF, CR LF or a lone CR)
    // made the text's own.
    bool PasteText(std::string_view text);
    void Undo();
    bool HasUndo() const { return UndoRec.Valid; }

    // --- the clipboard ---
    bool ClipCopy();
    bool ClipCut();
    bool ClipPaste();

    // --- search ---
    // Searches forward from the cursor; the match is selected.
    bool Search(const std::string& findStr, uint16_t opts);
    void Find();
    void Replace();
    void DoSearchReplace();

    // --- view ---
    void Draw() override;
    TPalette GetPalette() const override;
    void HandleEvent(TEvent& event) override;
    void SetState(uint16_t aState, bool enable) override;
    void ChangeBounds(const TRect& bounds) override;
    bool Valid(uint16_t command) override;
    void ScrollTo(int x, int y);
    // Shows the cursor, scroll bars, indicator and commands as they now are
    // and redraws; track scrolls the cursor into view first.
    void Update(bool track = true);
    // Enables the editor's commands as they now apply (while active).
    virtual void UpdateCommands();

    // Letters, digits and the underscore: what Ctrl+Left/Right, a double
    // click and "whole words only" take as a word.
    static bool IsWordChar(uint8_t c);

    // The byte position of the start of a line (0-based; past the last
    // line gives the start of the last line).
    size_t LineToPtr(int line);
    // The position of a (column, line) cell of the text.
    size_t PosAt(int col, int line);

protected:
    TGapBuffer Buffer;
    // After the buffer was given a new text: cursor at the start, nothing
    // selected, not modified, nothing to undo, the lines counted anew.
    void TextReplaced();
    // Disables every editor command (the editor went inactive).
    virtual void DisableCommandsOfEditor();
    void SetCmdState(uint16_t command, bool enable);

    // Line geometry.
    size_t LineStart(size_t pos) const;
    size_t LineEndPos(size_t pos) const;
    size_t NextLineStart(size_t pos) const; // TextLength() on the last line
    size_t PrevChar(size_t pos) const;
    size_t NextChar(size_t pos) const;
    size_t PrevWord(size_t pos) const;
    size_t NextWord(size_t pos) const;
    int ColumnOf(size_t pos) const;
    size_t PtrAtColumn(size_t lineStart, int col) const;
    // A position never falls between the CR and the LF of a line end.
    size_t Normalize(size_t pos) const;

    // Every change goes through here: [start, end) becomes text, the cursor
    // is left at start and nothing is selected. record false keeps the undo
    // record as it is.
    bool ReplaceRange(size_t start, size_t end, std::string_view text, bool record = true);

private:
    struct TUndo {
        bool Valid = false;
        size_t Pos = 0; // [Pos, Pos + InsCount) was inserted ...
        size_t InsCount = 0;
        std::string Deleted; // ... in place of these bytes
    };

    size_t Cur = 0;
    size_t Anchor = 0;
    int Lines = 1;
    int GoalCol = -1; // column kept by Up and Down
    // The WordStar prefix (Ctrl+Q or Ctrl+K) whose second key is awaited;
    // 0 for none.
    uint16_t PendingPrefix = 0;
    // Ctrl+K B was given: moves stretch the selection until the block ends.
    bool Selecting = false;
    bool UndoBreak = true; // the next change starts a new undo record
    bool Updating = false;
    TUndo UndoRec;
    // A known line start near the top of the view.
    bool CacheValid = false;
    int CacheLine = 0;
    size_t CachePtr = 0;

    void MoveCursor(size_t pos); // keeps the line number right
    void RecordUndo(size_t start, size_t end, std::string deleted, size_t inserted);
    void DetectLineEnd();
    // The count of lines and the widest line.
    void MeasureText();

    // Keys, mouse and commands (editor_keys.cpp).
    bool HandleKey(const TKeyDownEventData& key);
    bool HandleMoveKey(uint16_t keyCode, bool extend);
    bool HandleEditKey(const TKeyDownEventData& key);
    // The second key of Ctrl+Q (quick moves, deletions, find, replace) and
    // of Ctrl+K (the block).
    void QuickKey(char letter);
    void BlockKey(char letter);
    bool HandleCommand(uint16_t command);
    void HandleMouse(TEvent& event);
    void MoveTo(size_t pos, bool extend);
    void MoveLines(int count, bool extend);
    void InsertChar(uint8_t c);
    void NewLine();
    void BackSpace();
    void DelChar();
    void DeleteLine();
    void DeleteRangeAsEdit(size_t from, size_t to);
    void SelectWordAt(size_t pos);
    void ReplaceAllFromCursor(int& count);
    bool FindMatch(size_t from, const std::string& findStr, uint16_t opts, size_t& at);
};

// The editor that serves as the clipboard: cut and copy put the selection
// there, paste takes it from there. Null when the program has none. The
// program sets it (and switches off its undo); it is cleared when that
// editor goes away.
extern TEditor* Clipboard;

// The last search, shared by all editors so that Search again works in any
// of them.
extern std::string FindStr;
extern std::string ReplaceStr;
extern uint16_t EditorFlags;
// The options before the first search: prompt on replace is on, so that a
// mistaken replace all asks before it changes a program.
inline constexpr uint16_t EditorFlagsAtStart = efPromptOnReplace;
