// The number dialog on the screen: layout, the focus, stepping with wrap at
// both limits, and what reaches the caller's variable for every ending.
#include "dialogs/number_dialog.h"

#include <gtest/gtest.h>

#include "program/commands.h"
#include "platform/ui/desktop.h"
#include "platform/ui/program.h"
#include "tests/dialogs/dialog_screen.h"
#include "tests/support/screen_compare.h"
#include "tests/support/ui_harness.h"

namespace {

// The dialog is tied to value, which has to live as long as the dialog does: each step writes to
// it while the dialog is still open. result and ended change only after it has closed.
struct NumberDialogTest : ::testing::Test {
    UiHarness ui{80, 25};
    int16_t value = 0;
    uint16_t result = 0;
    bool ended = false;
    ScreenOrigin o{};

    void Open(const char* title, int16_t min, int16_t max, int16_t start) {
        value = start;
        ui.Start();
        o = CentredOrigin(ui.Term(), 25, 7);
        // The dialog runs on after Open returns, so title, min and max are copied, while value is
        // the member reached through this. ended is set last, when result is already in place.
        ui.Exec([=, this] {
            auto* d = new TNumberDialog(title, min, max, value);
            result = Desktop->ExecView(d);
            delete d;
            ended = true;
        });
    }
    // The display field's text: the 5-column value after the field's
    // leading blank.
    std::string Shown() { return ui.Term().RowText(o.Y + 2, o.X + 3, 5); }
    uint8_t Face(int x, int y) { return ButtonFace(ui.Term(), o.X + x, o.Y + y); }
    void Down() { ui.Type("<"); }
    // Typing a button's sign pushes it without the focus: a new dialog has the focus on "<", yet
    // Up() steps up.
    void Up() { ui.Type(">"); }
};

TEST_F(NumberDialogTest, LayoutAndFocusOnStepDown) {
    Open("Day", 1, 31, 12);
    // Columns count from the left frame. The value ends at column 7; the step buttons are 5 wide
    // at 13 and 18, Ok is 10 wide at 2 and Cancel 12 wide at 12.
    EXPECT_TRUE(RegionMatches(ui.Term(), o.X, o.Y,
                              {"╔═[■]═════ Day ═════════╗", "║                       ║",
                               "║     12       < ▄  > ▄ ║", "║              ▀▀▀  ▀▀▀ ║",
                               "║     Ok   ▄   Cancel  ▄║", "║   ▀▀▀▀▀▀▀▀  ▀▀▀▀▀▀▀▀▀▀║",
                               "╚═══════════════════════╝"}))
        << DumpScreen(ui.Term());
    EXPECT_EQ(Face(13, 2), FocusedButtonAttr) << "\"<\" has the focus";
    for (auto [x, y] : {std::pair{18, 2}, {2, 4}, {12, 4}}) EXPECT_EQ(Face(x, y), NormalButtonAttr);
    // Enter pushes the focused button rather than Ok, so 12 becomes 11 and the dialog stays open.
    ui.Key(kbEnter);
    EXPECT_EQ(Shown(), "   11") << "Enter at once steps down";
    EXPECT_EQ(value, 11);
}

TEST_F(NumberDialogTest, DisplayNeverTakesTheFocusAndIgnoresDigits) {
    Open("Hour", 0, 23, 5);
    // The four buttons in Tab order. Round 4 reads faces[0] again, which shows that the ring
    // closes without a stop at the display.
    const int faces[4][2] = {{13, 2}, {18, 2}, {2, 4}, {12, 4}};
    for (int round = 0; round < 5; ++round) {
        const auto& f = faces[round % 4];
        EXPECT_EQ(Face(f[0], f[1]), FocusedButtonAttr) << "after " << round << " Tabs";
        ui.Key(kbTab);
    }
    // Five Tabs went round once and on to ">".
    ui.Type("7");
    EXPECT_EQ(Shown(), "    5");
    EXPECT_EQ(value, 5);
    ui.Key(kbEnter);
    EXPECT_EQ(Shown(), "    6");
    ui.Key(kbShiftTab);
    ui.Key(kbEnter);
    EXPECT_EQ(Shown(), "    5") << "Shift+Tab goes back to \"<\"";
}

struct WrapCase {
    const char* title;
    int16_t min, max, start;
    bool up;
    int16_t expected;
};

TEST_F(NumberDialogTest, StepsWrapAtBothLimits) {
    // A step past max gives min and a step past min gives max: 31 up is 1, 0 down is 23. The last
    // two Month cases are plain steps away from the limits.
    for (WrapCase c :
         {WrapCase{"Day", 1, 31, 31, true, 1}, WrapCase{"Day", 1, 31, 1, false, 31},
          WrapCase{"Hour", 0, 23, 0, false, 23}, WrapCase{"Min", 0, 59, 59, true, 0},
          WrapCase{"NotLFDelay", 1, 999, 1, false, 999},
          WrapCase{"NotLFDelay", 1, 999, 999, true, 1}, WrapCase{"Month", 1, 12, 6, true, 7},
          WrapCase{"Month", 1, 12, 6, false, 5}}) {
        UiHarness h(80, 25);
        int16_t v = c.start;
        h.Start();
        h.Exec([&] {
            auto* d = new TNumberDialog(c.title, c.min, c.max, v);
            Desktop->ExecView(d);
            delete d;
        });
        h.Type(c.up ? ">" : "<");
        const auto at = CentredOrigin(h.Term(), 25, 7);
        char text[8];
        // Right-aligned in 5 columns like the display, so 23 has three blanks before it. The 8
        // bytes have room for any int16_t with its sign and the closing zero.
        std::snprintf(text, sizeof text, "%5d", c.expected);
        EXPECT_EQ(h.Term().RowText(at.Y + 2, at.X + 3, 5), text) << c.title << " " << c.start;
        EXPECT_EQ(v, c.expected) << "the caller's variable follows at once";
    }
}

TEST_F(NumberDialogTest, StartValueIsBroughtIntoRangeBeforeTheDialogShows) {
    struct Case {
        int16_t start, expected;
    };
    for (Case c : {Case{0, 1}, Case{-5, 1}, Case{1000, 999}, Case{500, 500}}) {
        int16_t v = c.start;
        // The constructor alone corrects v; the dialog is never run here. It clamps where stepping
        // wraps: 0 becomes 1, not 999, and 1000 becomes 999.
        TNumberDialog d("StrobeDelay", 1, 999, v);
        EXPECT_EQ(v, c.expected) << c.start;
        EXPECT_EQ(d.Value, c.expected);
    }
}

TEST_F(NumberDialogTest, YearShowsABlankAndFourDigits) {
    Open("Year", 2000, 2050, 2024);
    // Seven columns from the field's edge: its leading blank, 2024 right-aligned in 5, and a
    // closing blank.
    EXPECT_EQ(ui.Term().RowText(o.Y + 2, o.X + 2, 7), "  2024 ");
    Up();
    EXPECT_EQ(Shown(), " 2025");
}

TEST_F(NumberDialogTest, OkEndsWithOkAndTheLastValue) {
    Open("Day", 1, 31, 12);
    Up();
    Up();
    // Ok is reached by its letter, without Tab; two steps up from 12 have made 14.
    ui.Type("o");
    ASSERT_TRUE(ended);
    EXPECT_EQ(result, cmOK);
    EXPECT_EQ(value, 14);
}

// Every way out but OK gives cmCancel; the variable still holds what was
// shown last, which is why callers pass a scratch copy.
TEST_F(NumberDialogTest, CancelEscAndCloseIconGiveCancel) {
    for (int way = 0; way < 3; ++way) {
        UiHarness h(80, 25);
        int16_t v = 12;
        uint16_t r = 0;
        bool done = false;
        h.Start();
        h.Exec([&] {
            auto* d = new TNumberDialog("Day", 1, 31, v);
            r = Desktop->ExecView(d);
            delete d;
            done = true;
        });
        // One step before leaving lets v tell the outcomes apart: 12 would mean the start value
        // had been put back.
        h.Type("<");
        const auto at = CentredOrigin(h.Term(), 25, 7);
        if (way == 0) h.Type("c");
        if (way == 1) h.Key(kbEsc);
        if (way == 2) h.Click(at.X + 3, at.Y);
        ASSERT_TRUE(done) << "way " << way;
        EXPECT_EQ(r, cmCancel) << "way " << way;
        EXPECT_EQ(v, 11);
    }
}

} // namespace
