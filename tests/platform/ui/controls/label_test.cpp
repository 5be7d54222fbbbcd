// Labels and static texts: wrapping, breaks, centring, cutting; a label's
// hot letter and click focusing its control, and its light.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/button.h"
#include "platform/ui/input_line.h"
#include "platform/ui/label.h"
#include "platform/ui/static_text.h"
#include "tests/platform/ui/controls/control_host.h"

namespace {

// Static texts are checked by putting one string after another into a single 12 by 3 view and
// comparing the whole region. Labels are checked next to an input line and a button, so that the
// focus can move to the linked control and away again. The label's colour is read after each move,
// since it has to follow the focus of its control and not just the key or click that started it.
constexpr uint8_t LabelNormal = 0x70, LabelLight = 0x7F, LabelShortcut = 0x7E;

struct StaticTextCase {
    const char* Name;
    const char* Text;
    std::vector<std::string> Rows; // 12 x 3
};

struct StaticTextTest : ControlsFixture {};

// For centring, "Mid" leaves 9 of 12 cells free, which gives 4 blanks before it and 5 after. A
// 16-letter word fills the first row with 12 letters and carries the other 4 to the next.
TEST_F(StaticTextTest, WrapsBreaksCentresAndCuts) {
    const StaticTextCase cases[] = {
        {"wraps at spaces",
         "Nothing to view here",
         {"Nothing to  ", "view here   ", "            "}},
        {"breaks at CR, skips the LF",
         "Nothing!\r\nSize 0",
         {"Nothing!    ", "Size 0      ", "            "}},
        {"a lone LF breaks too", "a\nb", {"a           ", "b           ", "            "}},
        {"a word longer than a line is cut",
         "ABCDEFGHIJKLMNOP q",
         {"ABCDEFGHIJKL", "MNOP q      ", "            "}},
        {"what does not fit is cut",
         "1\r2\r3\r4",
         {"1           ", "2           ", "3           "}},
        {"^C centres up to the break",
         "\x03"
         "Mid\rleft",
         {"    Mid     ", "left        ", "            "}},
        {"a percent sign shows as is",
         "100% done",
         {"100% done   ", "            ", "            "}},
    };
    // Null until Open has run the lambda that creates the view; the host owns the box in which all
    // cases are shown.
    TStaticText* text = nullptr;
    Open(20, 5,
         [&](TControlHost* h) { h->Insert(text = new TStaticText(TRect(2, 1, 14, 4), "")); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string s = c.Text;
        // The redraw puts the new text on the screen before it is compared.
        ui.Exec([&] {
            text->Text = s;
            text->DrawView();
        });
        // Host row 1 is screen row 2. The expected rows are padded to the full width, so text left
        // over from the previous case would be noticed.
        EXPECT_TRUE(RegionMatches(ui.Term(), 2, 2, c.Rows));
    }
}

struct LabelTest : ControlsFixture {
    TLabel* label = nullptr;
    TLabel* caption = nullptr;
    TInputLine* line = nullptr;
    TButton* button = nullptr;

    void SetUp() override {
        Open(40, 6, [this](TControlHost* h) {
            // The line is inserted first because the label takes its pointer. The button comes
            // last and has the focus when a test starts.
            h->Insert(line = new TInputLine(TRect(10, 1, 20, 2), 8));
            h->Insert(label = new TLabel(TRect(1, 1, 9, 2), "~P~ath", line));
            h->Insert(caption = new TLabel(TRect(1, 3, 12, 4), "FileName :", nullptr));
            h->Insert(button = new TButton(TRect(22, 1, 32, 3), "~G~o", 300, bfNormal));
        });
    }
};

TEST_F(LabelTest, LooksAndLightsWhileItsControlHasTheFocus) {
    EXPECT_EQ(Text(1, 1, 8), " Path   ");
    EXPECT_EQ(Text(1, 3, 11), " FileName :");
    // The label begins at column 1 with a blank, so column 2 is its hot letter P and column 3 an
    // ordinary letter.
    EXPECT_EQ(Attr(2, 1), LabelShortcut);
    EXPECT_EQ(Attr(3, 1), LabelNormal);
    ui.Key(kbAltP);
    EXPECT_TRUE(line->State & sfFocused);
    EXPECT_EQ(Attr(3, 1), LabelLight);
    ui.Key(kbTab);
    EXPECT_EQ(Attr(3, 1), LabelNormal);
}

TEST_F(LabelTest, HotLetterAndClickFocusTheLink) {
    ui.Key(0x1970, 'p'); // plain letter, the button is focused: post-process
    EXPECT_TRUE(line->State & sfFocused);
    ui.Key(0x1970, 'p'); // now the line takes it as text
    // A single "p" shows that the first key press was used up by moving the focus and did not also
    // reach the line as text.
    EXPECT_EQ(line->Data, "p");
    ui.Exec([this] { button->Focus(); });
    Click(4, 1);
    EXPECT_TRUE(line->State & sfFocused);
    EXPECT_EQ(Attr(3, 1), LabelLight);
}

// With a null link a click has nothing to focus, so the button keeps the focus and the caption
// stays unlit.
TEST_F(LabelTest, CaptionWithoutLinkDoesNothing) {
    Click(4, 3);
    EXPECT_TRUE(button->State & sfFocused);
    EXPECT_EQ(Attr(3, 3), LabelNormal);
}

} // namespace
