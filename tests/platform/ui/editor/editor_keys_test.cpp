// The editing keys, one table: the text before (with cursor and selection
// marks), the keys, the text after.
#include <gtest/gtest.h>

#include <vector>

#include "tests/platform/ui/editor/editor_fixture.h"

namespace {

struct K {
    uint16_t Code;
    uint8_t Char = 0;
    uint16_t Shift = 0;
};
K Ch(char c) {
    return {static_cast<uint8_t>(c), static_cast<uint8_t>(c), 0};
}
K Sh(uint16_t code) {
    return {code, 0, kbShift};
}

struct KeyCase {
    const char* Name;
    std::string Before;
    std::vector<K> Keys;
    std::string After;
};

const std::vector<KeyCase>& KeyCases() {
    using namespace std::string_literals;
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
    };
    return cases;
}

class EditorKeys : public EditorUiTest {};

TEST_F(EditorKeys, TableOfKeys) {
    TEditWindow* w = Open();
    ASSERT_NE(w, nullptr);
    TFileEditor* ed = w->Editor;
    for (const KeyCase& c : KeyCases()) {
        ui.Exec([&] { Load(ed, c.Before); });
        // Overwrite is a mode of the editor; every case starts inserting.
        ui.Exec([&] { ed->Overwrite = false; });
        for (const K& k : c.Keys) ui.Key(k.Code, k.Char, k.Shift);
        EXPECT_EQ(Visible(Marked(ed)), Visible(c.After)) << c.Name;
    }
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
    EXPECT_EQ(ui.Term().RowText(23, 2, 12), "☼═════ 2:3 ═");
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
    EXPECT_EQ(ui.Term().RowText(ScreenY(0), ScreenX(0), 10), "a       b ");
    EXPECT_EQ(ui.Term().RowText(ScreenY(1), ScreenX(0), 10), "        c ");
    ui.Key(kbDown);
    ui.Key(kbRight);
    EXPECT_EQ(ui.Term().CursorX(), ScreenX(8)) << "one step crosses the whole tab";
    EXPECT_EQ(ed->Text(), "a\tb\r\n\tc");
}

} // namespace
