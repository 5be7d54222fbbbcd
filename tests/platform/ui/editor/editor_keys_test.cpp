// The editing keys, one table: the text before (with cursor and selection
// marks), the keys, the text after.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/platform/ui/editor/editor_fixture.h"

namespace {

// One key press in the three parts that ui.Key takes. The defaults make {kbLeft} a complete key
// with no character and no shift state, and since the tables fill it by position, the order of the
// fields is fixed.
struct K {
    uint16_t Code;
    uint8_t Char = 0;
    uint16_t Shift = 0;
};
// A printable key uses its character as the key code too: Ch('x') is {0x78, 0x78, 0}. The cast
// through uint8_t keeps a negative char from being sign-extended into the 16-bit code.
K Ch(char c) {
    return {static_cast<uint8_t>(c), static_cast<uint8_t>(c), 0};
}
// For keys that type nothing: the character stays 0, so the key code and the shift state carry the
// whole meaning.
K Sh(uint16_t code) {
    return {code, 0, kbShift};
}
// A control letter as the terminal delivers it: Ct('Q') is Ctrl+Q.
K Ct(char letter) {
    // The letter must be upper case. 'Q' gives 17, but 'q' would give 49, which is the digit '1'.
    const auto code = static_cast<uint8_t>(letter - 'A' + 1);
    // The shift state goes along because the byte alone is ambiguous: Ct('I') is 9 and Ct('M') is
    // 13, the same characters the tables send with kbTab and kbEnter.
    return {code, code, kbCtrlShift};
}

// One row of the table. Before and After use the fixture's markers, so After states the text, the
// cursor and the selection at once; an After without '^' also demands that no selection is left.
// Neither text can contain a real '|' or '^', because Load takes both out as marks.
struct KeyCase {
    const char* Name;
    std::string Before;
    std::vector<K> Keys;
    std::string After;
};

const std::vector<KeyCase>& KeyCases() {
    using namespace std::string_literals;
    // How to read a row: "a^bc|d" loads "abcd" with 1 to 3 selected and the cursor at 3, and
    // typing x over it must leave "ax|d". Columns are screen columns: in "\tx|" the tab fills 0 to
    // 7 and x is at 8, so the cursor is at 9 and Down lands after the ninth character,
    // "abcdefghi|j". The row with a NUL needs the s suffix, since a plain C string would end at
    // that byte.
    static const std::vector<KeyCase> cases = {
        {"left", "ab|c", {{kbLeft}}, "a|bc"},
        {"left at start stays", "|abc", {{kbLeft}}, "|abc"},
        {"left over CR LF", "ab\r\n|c", {{kbLeft}}, "ab|\r\nc"},
        {"right over CR LF", "ab|\r\nc", {{kbRight}}, "ab\r\n|c"},
        {"right at end stays", "ab|", {{kbRight}}, "ab|"},
        {"lone CR is a character", "a\r|b", {{kbLeft}}, "a|\rb"},
        {"home", "  ab|c", {{kbHome}}, "|  abc"},
        {"end stops before CR LF", "a|bc\r\nd", {{kbEnd}}, "abc|\r\nd"},
        {"up keeps the column", "abc\ndef|", {{kbUp}}, "abc|\ndef"},
        {"down to a shorter line", "abc|de\r\nx", {{kbDown}}, "abcde\r\nx|"},
        {"up and down keep the goal column",
         "abcd|\nx\nabcd",
         {{kbDown}, {kbDown}},
         "abcd\nx\nabcd|"},
        {"up in mixed line ends", "a\nb\r\ncd|", {{kbUp}}, "a\nb|\r\ncd"},
        {"down through a tab", "\tx|\nabcdefghij", {{kbDown}}, "\tx\nabcdefghi|j"},
        {"ctrl+home", "ab\ncd|", {{kbCtrlHome}}, "|ab\ncd"},
        {"ctrl+end", "|ab\ncd", {{kbCtrlEnd}}, "ab\ncd|"},
        {"ctrl+right to the next word", "|foo, bar", {{kbCtrlRight}}, "foo, |bar"},
        {"ctrl+left to the word start", "foo ba|r", {{kbCtrlLeft}}, "foo |bar"},
        {"ctrl+left over a line end", "foo\r\n|bar", {{kbCtrlLeft}}, "|foo\r\nbar"},
        {"typing inserts", "a|b", {Ch('x'), Ch('y')}, "axy|b"},
        {"typing replaces the selection", "a^bc|d", {Ch('x')}, "ax|d"},
        {"tab inserts a tab", "a|b", {{kbTab, 9}}, "a\t|b"},
        {"enter copies the indent, CR LF text", "  ab|c\r\n", {{kbEnter, 13}}, "  ab\r\n  |c\r\n"},
        {"enter in a LF text", "\tab|c\n", {{kbEnter, 13}}, "\tab\n\t|c\n"},
        {"enter without any line end yet", "ab|", {{kbEnter, 13}}, "ab\r\n|"},
        {"enter inside the indent", " | x", {{kbEnter, 13}}, " \r\n | x"},
        {"backspace", "ab|c", {{kbBack, 8}}, "a|c"},
        {"backspace joins CR LF lines", "ab\r\n|c", {{kbBack, 8}}, "ab|c"},
        {"backspace at start", "|ab", {{kbBack, 8}}, "|ab"},
        {"backspace keeps a NUL's neighbours", "a"s + '\0' + "|b", {{kbBack, 8}}, "a|b"},
        {"backspace deletes the selection", "a^bc|d", {{kbBack, 8}}, "a|d"},
        {"del", "a|bc", {{kbDel}}, "a|c"},
        {"del joins CR LF lines", "ab|\r\nc", {{kbDel}}, "ab|c"},
        {"del at end", "ab|", {{kbDel}}, "ab|"},
        {"del deletes the selection", "a|bc^d", {{kbDel}}, "a|d"},
        {"ctrl+y deletes the line", "ab\r\nc|d\r\nef", {{kbCtrlY}}, "ab\r\n|ef"},
        {"ctrl+y on the last line", "ab\ncd|", {{kbCtrlY}}, "ab\n|"},
        {"ctrl+backspace deletes a word", "foo bar|", {{kbCtrlBack}}, "foo |"},
        {"ctrl+t deletes a word", "|foo bar", {{kbCtrlT}}, "|bar"},
        {"ins: overwrite", "a|bc", {{kbIns}, Ch('x'), Ch('y')}, "axy|"},
        {"overwrite inserts at a line end", "ab|\r\nc", {{kbIns}, Ch('x')}, "abx|\r\nc"},
        {"shift+right selects", "a|bc", {Sh(kbRight), Sh(kbRight)}, "a^bc|"},
        {"shift+left selects", "abc|", {Sh(kbLeft)}, "ab|c^"},
        {"shift+end selects to the line end", "a|bc\r\nd", {Sh(kbEnd)}, "a^bc|\r\nd"},
        {"shift+down selects a line", "a|b\ncd", {Sh(kbDown)}, "a^b\nc|d"},
        {"shift+ctrl+right selects a word", "|foo bar", {Sh(kbCtrlRight)}, "^foo |bar"},
        {"shift+ctrl+end selects to the end", "a|b\ncd", {Sh(kbCtrlEnd)}, "a^b\ncd|"},
        {"a plain move drops the selection", "a^bc|d", {{kbLeft}}, "ab|cd"},

        // The WordStar keys: control letters for the cursor keys ...
        {"ctrl+s left", "ab|c", {Ct('S')}, "a|bc"},
        {"ctrl+d right", "a|bc", {Ct('D')}, "ab|c"},
        {"ctrl+e up", "abc\nde|f", {Ct('E')}, "ab|c\ndef"},
        {"ctrl+x down", "ab|c\ndef", {Ct('X')}, "abc\nde|f"},
        {"ctrl+a word left", "foo ba|r", {Ct('A')}, "foo |bar"},
        {"ctrl+f word right", "|foo, bar", {Ct('F')}, "foo, |bar"},
        {"ctrl+g deletes the character", "a|bc", {Ct('G')}, "a|c"},
        {"ctrl+h deletes back", "ab|c", {{kbBack, 8}}, "a|c"},
        {"ctrl+v overwrite", "a|bc", {Ct('V'), Ch('x')}, "ax|c"},
        {"ctrl+v twice inserts again", "a|bc", {Ct('V'), Ct('V'), Ch('x')}, "ax|bc"},
        {"ctrl+u undoes", "ab|", {Ch('c'), Ct('U')}, "ab|"},
        {"ctrl+o switches auto-indent off", "  ab|\n", {Ct('O'), {kbEnter, 13}}, "  ab\n|\n"},
        {"ctrl+o twice switches it on",
         "  ab|\n",
         {Ct('O'), Ct('O'), {kbEnter, 13}},
         "  ab\n  |\n"},
        // ... Ctrl+Q with the quick movements and deletions ...
        {"ctrl+q s line start", "ab\ncd|e", {Ct('Q'), Ch('s')}, "ab\n|cde"},
        {"ctrl+q d line end", "ab\nc|de\r\nf", {Ct('Q'), Ch('d')}, "ab\ncde|\r\nf"},
        {"ctrl+q r text start", "ab\ncd|e", {Ct('Q'), Ch('R')}, "|ab\ncde"},
        {"ctrl+q c text end", "a|b\ncde", {Ct('Q'), Ch('c')}, "ab\ncde|"},
        {"ctrl+q ctrl+c text end", "a|b\ncde", {Ct('Q'), Ct('C')}, "ab\ncde|"},
        {"ctrl+q h deletes to the line start", "ab\ncd|ef", {Ct('Q'), Ch('h')}, "ab\n|ef"},
        {"ctrl+q y deletes to the line end", "ab\ncd|ef\r\ng", {Ct('Q'), Ch('y')}, "ab\ncd|\r\ng"},
        {"ctrl+q ctrl+y deletes to the line end", "cd|ef", {Ct('Q'), Ct('Y')}, "cd|"},
        // ... Ctrl+K with the block: begin, end (copy), copy here, move, delete, hide ...
        {"ctrl+k b marks as the cursor moves",
         "a|bcd",
         {Ct('K'), Ch('b'), {kbRight}, {kbRight}},
         "a^bc|d"},
        {"ctrl+k b with ctrl+q d", "a|bc\nd", {Ct('K'), Ch('B'), Ct('Q'), Ch('d')}, "a^bc|\nd"},
        {"ctrl+k k ends the block",
         "a|bcd",
         {Ct('K'), Ch('b'), {kbRight}, Ct('K'), Ch('k'), {kbRight}},
         "abc|d"},
        {"ctrl+k h hides the block", "a^bc|d", {Ct('K'), Ch('h')}, "abc|d"},
        {"ctrl+k h ends the marking",
         "a|bcd",
         {Ct('K'), Ch('b'), Ct('K'), Ch('h'), {kbRight}},
         "ab|cd"},
        {"ctrl+k y deletes the block", "a^bc|d", {Ct('K'), Ch('y')}, "a|d"},
        {"ctrl+k y, ctrl+u brings it back", "a^bc|d", {Ct('K'), Ch('y'), Ct('U')}, "abc|d"},
        // ... and a second key that means nothing is dropped, never typed.
        {"ctrl+q and an unknown letter", "a|b", {Ct('Q'), Ch('z'), Ch('x')}, "ax|b"},
        {"ctrl+q and a digit", "a|b", {Ct('Q'), Ch('1')}, "a|b"},
        {"ctrl+k and an unknown letter", "a|b", {Ct('K'), Ch('q')}, "a|b"},
        {"ctrl+k and an arrow", "a|b", {Ct('K'), {kbRight}}, "a|b"},
        {"ctrl+q ctrl+q", "a|b", {Ct('Q'), Ct('Q'), Ch('x')}, "ax|b"},
    };
    return cases;
}

class EditorKeys : public EditorUiTest {
protected:
    // Sends a control letter, in upper case as Ct requires, as a single key press. For a two-key
    // command the second key follows separately, through ui.Type or another Ctrl call.
    void Ctrl(char letter) {
        const K k = Ct(letter);
        ui.Key(k.Code, k.Char, k.Shift);
    }
};

// All rows share one editor, so whatever a row leaves behind is still there for the next unless it
// is reset below.
TEST_F(EditorKeys, TableOfKeys) {
    TEditWindow* w = Open();
    // A fatal check, because the next line goes through w.
    ASSERT_NE(w, nullptr);
    TFileEditor* ed = w->Editor;
    for (const KeyCase& c : KeyCases()) {
        ui.Exec([&] { Load(ed, c.Before); });
        // Overwrite and auto-indent are modes of the editor; every case
        // starts inserting, with auto-indent on.
        ui.Exec([&] {
            ed->Overwrite = false;
            // Without this the row that switches auto-indent off with one Ctrl+O would leave it
            // off, and the next row, pressing Ctrl+O twice, would end with it off again and miss
            // its expected indent.
            ed->AutoIndent = true;
        });
        // The modes are not reset between the keys of a row, so an Ins or Ctrl+V at the start
        // still holds for the letters after it.
        for (const K& k : c.Keys) ui.Key(k.Code, k.Char, k.Shift);
        // Both sides pass through Visible so that a failure shows line ends, tabs and NULs as
        // readable escapes; the row's name tells which case failed.
        EXPECT_EQ(Visible(Marked(ed)), Visible(c.After)) << c.Name;
    }
}

TEST_F(EditorKeys, WordStarBlockGoesThroughTheClipboard) {
    TEditWindow* w = Open();
    // Made after the window under test and hidden, so it does not take the selection and the keys
    // below still reach the first editor.
    MakeClipboard();
    TFileEditor* ed = w->Editor;
    ui.Exec([&] { Load(ed, "|G01 X1\nM30\n"); });
    // Mark "G01 X1" and its line end, copy it with Ctrl+K K, copy it in
    // again at the end with Ctrl+K C.
    Ctrl('K');
    ui.Type("b");
    // Moves from offset 0 to the start of the second line, so the marked block is the seven
    // characters "G01 X1\n", line end included.
    ui.Key(kbDown);
    Ctrl('K');
    ui.Type("k");
    EXPECT_EQ(Clipboard->Text(), "G01 X1\n");
    Ctrl('Q');
    ui.Type("c");
    Ctrl('K');
    ui.Type("c");
    // The text already ended with a line end, so the copy pasted at the very end becomes a third
    // line of its own.
    EXPECT_EQ(ed->Text(), "G01 X1\nM30\nG01 X1\n");
    // Ctrl+K C right after Ctrl+K K inserts a copy, it does not replace the
    // block by itself.
    ui.Exec([&] { Load(ed, "^ab|"); });
    Ctrl('K');
    ui.Type("k");
    Ctrl('K');
    ui.Type("c");
    // The block is still selected when the paste comes. If the paste replaced it, the result would
    // be "ab|" instead of "abab|".
    EXPECT_EQ(Marked(ed), "abab|");
    // Ctrl+K V moves the block into the clipboard; Ctrl+K C puts it back.
    ui.Exec([&] { Load(ed, "x^ab|y"); });
    Ctrl('K');
    ui.Type("v");
    EXPECT_EQ(Marked(ed), "x|y");
    EXPECT_EQ(Clipboard->Text(), "ab");
    // Steps past the y first, so the paste must land at the cursor, giving "xyab", and not where
    // the block was cut out.
    ui.Key(kbRight);
    Ctrl('K');
    ui.Type("c");
    EXPECT_EQ(Marked(ed), "xyab|");
}

TEST_F(EditorKeys, CtrlQFAndCtrlQAOpenFindAndReplaceAndCtrlLSearchesAgain) {
    TEditWindow* w = Open();
    TFileEditor* ed = w->Editor;
    ui.Exec([&] { Load(ed, "|G01 X1\nG01 X2\n"); });
    // Stands in for the user at the dialogs: it fills the record the editor passed and confirms.
    // The type behind info depends on the dialog, so each cast must stay under the check for its
    // own number.
    answer = [](int dialog, void* info) -> uint16_t {
        if (dialog == edFind) static_cast<TFindDialogRec*>(info)->Find = "G01";
        if (dialog == edReplace) {
            auto* rec = static_cast<TReplaceDialogRec*>(info);
            rec->Find = "X2";
            rec->Replace = "X3";
            // Clears the option flags, so the replace does not depend on what the record held when
            // it arrived.
            rec->Options = 0;
        }
        return cmOK;
    };
    Ctrl('Q');
    ui.Type("f");
    EXPECT_EQ(asked, (std::vector<int>{edFind}));
    EXPECT_EQ(Marked(ed), "^G01| X1\nG01 X2\n") << "found, and no f typed";
    Ctrl('L');
    // The first match left the cursor at 3, so the repeated search goes on from there and finds
    // the G01 at 7 to 10.
    EXPECT_EQ(Marked(ed), "G01 X1\n^G01| X2\n");
    Ctrl('Q');
    Ctrl('A');
    // Two entries and no more: Ctrl+L searched again without asking, and the replace asked nothing
    // beyond its own dialog. The second key was a control letter here, which works like the plain
    // one.
    EXPECT_EQ(asked, (std::vector<int>{edFind, edReplace}));
    // The replace starts from the cursor at 10, just before " X2", so the match lies ahead of it.
    EXPECT_EQ(ed->Text(), "G01 X1\nG01 X3\n");
}

TEST_F(EditorKeys, APrefixShowsNothingAndItsUnknownSecondKeyIsDropped) {
    // As the operator found it: Ctrl+Q F in a program typed "f".
    TEditWindow* w = Open();
    TFileEditor* ed = w->Editor;
    ui.Exec([&] { Load(ed, "|N10 G00\n"); });
    // The letter f is the one key here with a meaning after Ctrl+Q; it is included to show that
    // opening the dialog types nothing either.
    for (char second : {'z', 'f', '5', ' '}) {
        SCOPED_TRACE(second);
        Ctrl('Q');
        // Cancels the Find dialog, so no search runs and the text and cursor stay as they were for
        // the next key.
        if (second == 'f') answer = [](int, void*) -> uint16_t { return cmCancel; };
        ui.Type(std::string(1, second));
        // The screen is checked as well as the text, since a prefix could be drawn without being
        // inserted. Ten cells are the seven characters of the line and three blanks.
        EXPECT_EQ(ui.Term().RowText(ScreenY(0), ScreenX(0), 10), "N10 G00   ");
        EXPECT_EQ(ed->Text(), "N10 G00\n");
    }
    // Here k is the known key: it ends a block, and with nothing marked it must change nothing.
    for (char second : {'z', 'k', '5'}) {
        SCOPED_TRACE(second);
        Ctrl('K');
        ui.Type(std::string(1, second));
        EXPECT_EQ(ui.Term().RowText(ScreenY(0), ScreenX(0), 10), "N10 G00   ");
    }
    // Has to come before the typing below. It shows that no key so far was inserted and then taken
    // out again.
    EXPECT_FALSE(ed->Modified);
    // A command between the prefix and a letter gives the prefix up.
    Ctrl('Q');
    // There is nothing to undo, so the command's one effect is to end the prefix. Were Ctrl+Q
    // still pending, the y would delete to the line end instead of being typed.
    ui.Command(cmUndo);
    ui.Type("y");
    EXPECT_EQ(ed->Text(), "yN10 G00\n");
    // Takes the y out again, so the x below lands in the first column.
    ui.Key(kbBack, 8);
    // After the dropped key, keys act as ever.
    ui.Type("x");
    EXPECT_EQ(ui.Term().RowText(ScreenY(0), ScreenX(0), 10), "xN10 G00  ");
}

TEST_F(EditorKeys, CursorShapeAndIndicatorFollowTheKeys) {
    TEditWindow* w = Open();
    TFileEditor* ed = w->Editor;
    ui.Exec([&] { Load(ed, "|abc\r\ndef"); });
    ui.Key(kbDown);
    ui.Key(kbRight);
    // The cursor cell on the screen, and line:column on the bottom frame.
    EXPECT_EQ(ui.Term().CursorX(), ScreenX(1));
    EXPECT_EQ(ui.Term().CursorY(), ScreenY(1));
    EXPECT_TRUE(ui.Term().CursorVisible());
    EXPECT_FALSE(ui.Term().CursorInsertShape());
    EXPECT_EQ(ui.Term().RowText(23, 2, 12), "══════ 2:2 ═");
    ui.Key(kbIns);
    EXPECT_TRUE(ui.Term().CursorInsertShape()) << "overwrite shows a block cursor";
    ui.Type("X");
    EXPECT_EQ(ui.Term().RowText(23, 2, 14), "☼═════ 2:3 Ovr") << "and the frame says so";
    // The cursor stood between d and e, so in overwrite mode the X takes the place of the e.
    EXPECT_EQ(ed->Text(), "abc\r\ndXf");
}

TEST_F(EditorKeys, PageKeysMoveByAScreenAndScroll) {
    TEditWindow* w = Open();
    TFileEditor* ed = w->Editor;
    std::string text;
    for (int i = 0; i < 100; ++i) text += "line " + std::to_string(i) + "\r\n";
    ui.Exec([&] { Load(ed, "|" + text); });
    const int page = ed->Size.Y - 1;
    ui.Key(kbPgDn);
    EXPECT_EQ(ed->CurPos.Y, page);
    EXPECT_EQ(ed->Delta.Y, page);
    EXPECT_EQ(ui.Term().RowText(ScreenY(0), ScreenX(0), 8), "line " + std::to_string(page) + " ");
    ui.Key(kbPgUp);
    EXPECT_EQ(ed->CurPos.Y, 0);
    EXPECT_EQ(ed->Delta.Y, 0);
    ui.Key(kbCtrlEnd);
    EXPECT_EQ(ed->CurPos.Y, 100);
    EXPECT_EQ(ed->Delta.Y, 100 - ed->Size.Y + 1);
    EXPECT_EQ(ui.Term().RowText(ScreenY(ed->Size.Y - 2), ScreenX(0), 8), "line 99 ");
}

// The cursor's line is counted from whichever known place is nearest (the
// cursor, either end of the text, the top of the view), so each jump and
// edit below is checked against the line ends actually before the cursor.
TEST_F(EditorKeys, TheCursorLineStaysRightWhereverItJumps) {
    TEditWindow* w = Open();
    TFileEditor* ed = w->Editor;
    std::string text;
    for (int i = 0; i < 300; ++i) {
        // Appended piece by piece: g++ 12 warns falsely (-Wrestrict) about a
        // literal put in front of a string.
        text += 'N';
        text += std::to_string(i);
        // Mixes three endings in turn. In "\rX\n" the lone CR is an ordinary character, so each
        // round adds exactly one line, and counting '\n' gives the right line number for all
        // three.
        text += i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\n" : "\rX\n";
    }
    text += "last line without its end";
    struct Step {
        const char* Name;
        std::vector<K> Keys;
    };
    // The steps build on each other and the text is not loaded again between them, so their order
    // matters: the line end is deleted near the top because Ctrl+PgUp came before, and the last
    // step types over the selection made by the one before it.
    const std::vector<Step> steps = {
        {"ctrl+end", {{kbCtrlEnd}}},
        {"up from the end", {{kbUp}, {kbUp}}},
        {"ctrl+home", {{kbCtrlHome}}},
        {"page down twice", {{kbPgDn}, {kbPgDn}}},
        {"ctrl+pgdn", {{kbCtrlPgDn}}},
        {"page up near the end", {{kbPgUp}}},
        {"a line typed near the end", {Ch('a'), {kbEnter, 13}, Ch('b')}},
        {"ctrl+pgup", {{kbCtrlPgUp}}},
        {"down, a line end deleted", {{kbDown}, {kbDown}, {kbEnd}, {kbDel}}},
        {"ctrl+end after the edit", {{kbCtrlEnd}}},
        {"shift+ctrl+home selects all", {Sh(kbCtrlHome)}},
        {"the selection typed over", {Ch('z')}},
    };
    ui.Exec([&] { Load(ed, "|" + text); });
    for (const Step& st : steps) {
        for (const K& k : st.Keys) ui.Key(k.Code, k.Char, k.Shift);
        // Read again after each step, because some of the steps edit the text.
        const std::string now = ed->Text();
        // CurPtr is an offset into the text, so the line ends before it are the cursor's line
        // counted from 0.
        const auto before = std::count(now.begin(), now.begin() + static_cast<long>(ed->CurPtr()), '\n');
        EXPECT_EQ(ed->CurPos.Y, before) << st.Name;
        // One more than the line ends: 301 at first, 302 after the typed Enter, 301 after the
        // deleted line end, and 1 when the lone z has replaced everything.
        EXPECT_EQ(ed->LineCount(), 1 + std::count(now.begin(), now.end(), '\n')) << st.Name;
    }
}

TEST_F(EditorKeys, ScrollBarAndWheelScrollTheTextNotTheCursor) {
    TEditWindow* w = Open();
    TFileEditor* ed = w->Editor;
    std::string text;
    for (int i = 0; i < 100; ++i) text += "line " + std::to_string(i) + "\n";
    ui.Exec([&] { Load(ed, "|" + text); });
    // The down arrow of the vertical bar, at the bottom of the right frame.
    ui.Click(79, 22);
    EXPECT_EQ(ed->Delta.Y, 1);
    EXPECT_EQ(ui.Term().RowText(ScreenY(0), ScreenX(0), 7), "line 1 ");
    ui.Wheel(ScreenX(5), ScreenY(5), mwWheelDown);
    // One notch of the wheel moves three lines, from 1 to 4.
    EXPECT_EQ(ed->Delta.Y, 4);
    EXPECT_EQ(ed->CurPos.Y, 0) << "scrolling leaves the cursor where it was";
    // The next key brings the cursor back into view.
    ui.Key(kbRight);
    EXPECT_EQ(ed->Delta.Y, 0);
}

TEST_F(EditorKeys, TabsAreDrawnToEightColumnsAndKeptAsTabs) {
    TEditWindow* w = Open();
    TFileEditor* ed = w->Editor;
    ui.Exec([&] { Load(ed, "|a\tb\r\n\tc"); });
    // The tab after the a fills columns 1 to 7, so b stands in column 8; a tab at the start of a
    // line, as in the next row, fills all eight.
    EXPECT_EQ(ui.Term().RowText(ScreenY(0), ScreenX(0), 10), "a       b ");
    EXPECT_EQ(ui.Term().RowText(ScreenY(1), ScreenX(0), 10), "        c ");
    ui.Key(kbDown);
    ui.Key(kbRight);
    EXPECT_EQ(ui.Term().CursorX(), ScreenX(8)) << "one step crosses the whole tab";
    // The blanks exist on the screen alone; the text still holds the tab characters.
    EXPECT_EQ(ed->Text(), "a\tb\r\n\tc");
}

// The horizontal scroll range is the widest line (tabs to eight columns)
// and one cell past it, at least 256; the line count is the line ends and
// one. Both are found in one walk over the text: compared here with the
// plain count over every line.
TEST_F(EditorKeys, TheWidestLineAndTheLineCountOfAText) {
    TEditWindow* w = Open();
    TFileEditor* ed = w->Editor;
    // Returns the widest range and sets lines through the reference, so it has to run before lines
    // is read.
    auto expected = [](const std::string& text, int& lines) {
        int widest = 256, col = 0;
        lines = 1;
        for (char c : text) {
            if (c == '\n') {
                ++lines;
                col = 0;
            } else {
                // A tab goes to the next multiple of eight: from 0 to 8, from 20 to 24. A CR takes
                // the other branch and counts as one column like any character.
                col = c == '\t' ? (col / 8 + 1) * 8 : col + 1;
                // The extra cell leaves room for the cursor after the last character. 31 tabs end
                // at 248 and need 249, so the minimum of 256 stands; 32 tabs end at 256 and need
                // 257.
                widest = std::max(widest, col + 1);
            }
        }
        return widest;
    };
    const std::string longLine(300, 'x');
    // Several cases set the length in characters against the width on screen: 40 tabs are far
    // fewer characters than 300 x's, yet they need 321 cells against 301.
    const struct {
        const char* Name;
        std::string Text;
    } cases[] = {
        {"empty", ""},
        {"short lines, no final line end", "G0\r\nG1\nM30"},
        {"a long line without a tab", "G0\r\n" + longLine + "\r\nM30\r\n"},
        {"31 tabs stay inside the minimum", "a\n" + std::string(31, '\t') + "\n"},
        {"32 tabs pass it by a cell", "a\n" + std::string(32, '\t') + "\r\n"},
        {"a short line of tabs after a long one", longLine + "\n" + std::string(40, '\t')},
        {"a tab line first, a wider one with tabs later",
         "\tx\n" + std::string(100, 'y') + "\n\t\t" + std::string(250, 'z') + "\n"},
        {"tabs after text on the last line", std::string(20, 'a') + std::string(35, '\t') + "b"},
    };
    // One editor takes all the texts in turn, so the limit must also shrink again, as from the
    // 300-character line back to the minimum for 31 tabs.
    for (const auto& c : cases) {
        ui.Exec([&] { Load(ed, c.Text); });
        int lines = 0;
        const int widest = expected(c.Text, lines);
        EXPECT_EQ(ed->Limit.X, widest) << c.Name;
        EXPECT_EQ(ed->LineCount(), lines) << c.Name;
    }
}

} // namespace
