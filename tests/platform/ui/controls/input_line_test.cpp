// Input lines: typing and its maximum length, the editing keys, selection,
// scrolling with arrow marks, the data record, and a line whose options are
// cleared, which only shows its text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/input_line.h"
#include "platform/ui/label.h"
#include "tests/platform/ui/controls/control_host.h"

namespace {

// The tests type, press keys and use the mouse on a twelve-cell input line, then check its visible
// text, colours, cursor and Data. SetUp places it beside a second line with cleared options and a
// button that gives the focus somewhere else to go. Start puts known text into the first line and
// enters it afresh, so a test begins with everything selected. The field keeps its first and last
// cells for the scroll marks, which leaves ten cells for text.
constexpr uint8_t LineNormal = 0x1F, LineSelected = 0x2F, LineArrows = 0x1A;

struct InputLineTest : ControlsFixture {
    TInputLine* line = nullptr;
    TInputLine* shown = nullptr;
    TButton* button = nullptr;

    void SetUp() override {
        Open(40, 8, [this](TControlHost* h) {
            // The labels come before their lines, which do not exist yet, so they start with a
            // null link that is filled in below.
            h->Insert(new TLabel(TRect(1, 1, 8, 2), "~N~ame", nullptr));
            h->Insert(line = new TInputLine(TRect(8, 1, 20, 2), 12));
            h->Insert(new TLabel(TRect(1, 3, 8, 4), "~F~ixed", nullptr));
            h->Insert(shown = new TInputLine(TRect(8, 3, 20, 4), 20));
            shown->Options = 0;
            shown->SetText("read only");
            h->Insert(button = new TButton(TRect(22, 1, 32, 3), "~G~o", 300, bfNormal));
            // The positions 0 and 2 follow from the insertion order. The casts are unchecked, so
            // inserting another control earlier means changing these indexes.
            static_cast<TLabel*>(h->At(0))->Link = line;
            static_cast<TLabel*>(h->At(2))->Link = shown;
            // Moves the focus to the first line; the typing test relies on this, as it types
            // without calling Start.
            h->SelectNext(false);
        });
    }
    std::string LineText() { return Text(8, 1, 12); }
    // The button takes the focus first so that focusing the line counts as an entry. Otherwise a
    // line that already had the focus would not select its text again.
    void Start(const std::string& text) {
        ui.Exec([this, text] {
            button->Focus();
            line->SetText(text);
            line->Focus(); // entering selects all
        });
    }
};

TEST_F(InputLineTest, TypingStopsAtTheMaximumLength) {
    ui.Type("abcdefghijklmnop");
    EXPECT_EQ(line->Data, "abcdefghijkl");
    // The cursor sits past the end; the start scrolled off, marked by ◄.
    EXPECT_EQ(LineText(), "◄cdefghijkl ");
    EXPECT_EQ(Attr(8, 1), LineArrows);
    EXPECT_EQ(Attr(9, 1), LineNormal);
    // Two of the twelve characters have scrolled off, so the other ten fill the cells 9 to 18 and
    // the cursor stands on 19.
    EXPECT_EQ(ui.Term().CursorX(), At(19, 1).X);
    ui.Key(kbHome);
    EXPECT_EQ(LineText(), " abcdefghij►");
    EXPECT_EQ(Attr(19, 1), LineArrows);
    EXPECT_EQ(ui.Term().CursorX(), At(9, 1).X);
}

// One key press. Keys without a character, such as the arrows, leave Char at 0, and Shift carries
// the shift state that makes a movement extend the selection.
struct K {
    uint16_t Code;
    uint8_t Char = 0;
    uint16_t Shift = 0;
};

struct EditCase {
    const char* Name;
    std::vector<K> Keys;
    const char* Expected; // the field as shown, 12 cells
};

// Each case starts with "hello" selected and the cursor at its end. That is why one Left followed
// by Backspace gives "helo": the cursor goes from 5 to 4 and the character before it, the second
// l, is removed.
TEST_F(InputLineTest, EditingKeys) {
    const EditCase cases[] = {
        {"typing replaces the text selected on entry", {{0x2D78, 'x'}}, " x          "},
        {"backspace removes the selection", {{kbBack, 8}}, "            "},
        {"left leaves the selection, backspace", {{kbLeft}, {kbBack, 8}}, " helo       "},
        {"home and del", {{kbHome}, {kbDel}}, " ello       "},
        {"right past the end stays", {{kbRight}, {kbRight}, {0x2D78, '!'}}, " hello!     "},
        {"ins overwrites",
         {{kbHome}, {kbRight}, {kbIns}, {0x1245, 'E'}, {0x1559, 'Y'}},
         " hEYlo      "},
        {"shift+end selects to the end",
         {{kbHome}, {kbRight}, {kbEnd, 0, kbLeftShift}, {0x1769, 'i'}},
         " hi         "},
        {"shift+left twice then del",
         {{kbEnd}, {kbLeft, 0, kbLeftShift}, {kbLeft, 0, kbRightShift}, {kbDel}},
         " hel        "},
        {"shift+home from the middle",
         {{kbEnd}, {kbLeft}, {kbHome, 0, kbLeftShift}, {kbDel}},
         " o          "},
        {"ctrl+y clears", {{kbEnd}, {kbCtrlY, 0x19}}, "            "},
        {"ctrl+y then typing", {{kbCtrlY, 0x19}, {0x1E61, 'a'}}, " a          "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Start("hello");
        for (const K& k : c.Keys) ui.Key(k.Code, k.Char, k.Shift);
        EXPECT_EQ(LineText(), c.Expected);
        // Leave insert mode for the next case.
        ui.Exec([this] { line->SetState(sfCursorIns, false); });
    }
}

// Ins switches the mode on and off. The "ins overwrites" case above shows that typing replaces
// characters while it is on.
TEST_F(InputLineTest, InsertModeShowsABlockCursor) {
    Start("abc");
    EXPECT_FALSE(ui.Term().CursorInsertShape());
    ui.Key(kbIns);
    EXPECT_TRUE(ui.Term().CursorInsertShape());
    ui.Key(kbIns);
    EXPECT_FALSE(ui.Term().CursorInsertShape());
}

TEST_F(InputLineTest, EntrySelectsAllAndLeavingShowsTheStart) {
    Start("hello");
    // AttrsMatch takes screen coordinates, so host row 1 is row 2 here. Each pair of hex digits is
    // one cell: five selected letters, then a normal cell behind the text.
    EXPECT_TRUE(AttrsMatch(ui.Term(), 9, 2, {"2F2F2F2F2F1F"}));
    ui.Key(kbTab); // to the button (the fixed line is skipped)
    EXPECT_EQ(Attr(9, 1), LineNormal);
    EXPECT_EQ(button->State & sfFocused, sfFocused);
}

TEST_F(InputLineTest, MouseSetsTheCursorDragSelectsDoubleClickSelectsAll) {
    Start("hello you");
    Click(11, 1); // on the 'l' of hello: cursor there, nothing selected
    // The text starts one cell inside the field, at column 9, so column 11 is character 2.
    EXPECT_EQ(line->CurPos, 2);
    EXPECT_EQ(ui.Term().CursorX(), At(11, 1).X);
    EXPECT_TRUE(AttrsMatch(ui.Term(), 9, 2, {"1F1F1F1F1F"}));
    TPoint a = At(9, 1), b = At(13, 1);
    // Dragging from character 0 to 4 selects the characters 0 to 3; the cell under the end point
    // stays out.
    ui.Drag(a.X, a.Y, b.X, b.Y); // "hell"
    EXPECT_TRUE(AttrsMatch(ui.Term(), 9, 2, {"2F2F2F2F1F"}));
    ui.Type("J");
    EXPECT_EQ(LineText(), " Jo you     ");
    DoubleClick(10, 1);
    EXPECT_TRUE(AttrsMatch(ui.Term(), 9, 2, {"2F2F2F2F2F2F1F"}));
}

TEST_F(InputLineTest, DataRecordInAndOutCutToTheMaximum) {
    std::string in = "0123456789abcdefXYZ", out;
    ui.Exec([&] {
        line->SetData(&in);
        line->GetData(&out);
    });
    EXPECT_EQ(out, "0123456789ab");
    // The record is a std::string object and not a character buffer, so its size does not depend
    // on the maximum length.
    EXPECT_EQ(line->DataSize(), sizeof(std::string));
}

TEST_F(InputLineTest, LineWithOptionsClearedNeverTakesTheFocus) {
    EXPECT_EQ(Text(8, 3, 12), " read only  ");
    // Tab goes round without it.
    for (int i = 0; i < 4; ++i) {
        // Only the first line and the button can take the focus, so four Tabs go round twice and
        // end where they began.
        ui.Key(kbTab);
        EXPECT_NE(ui.Term().CursorY(), At(0, 3).Y);
        EXPECT_FALSE(shown->State & sfSelected);
    }
    ui.Exec([this] { line->Focus(); });
    Click(12, 3);   // not by a click
    ui.Key(kbAltF); // not by its label
    Click(3, 3);    // a click on the label neither
    ui.Type("zz");
    EXPECT_FALSE(shown->State & (sfSelected | sfFocused));
    EXPECT_EQ(Text(8, 3, 12), " read only  ");
    // Both letters went to the first line, so none of the three attempts had moved the focus away
    // from it.
    EXPECT_EQ(line->Data, "zz");
}

} // namespace
