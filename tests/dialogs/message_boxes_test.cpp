// The program's message boxes on the screen: titles, where one and two
// buttons stand, the message as given, and what each way out returns.
#include "dialogs/message_boxes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/dialogs/dialog_screen.h"
#include "tests/support/screen_compare.h"
#include "tests/support/ui_harness.h"

namespace {

// Show puts one box on ui's 80 by 25 screen and sets o to the box's top left corner. result and
// ended are written only when the box closes, so ended stays false while a test looks at the
// screen.
struct MessageBoxTest : ::testing::Test {
    UiHarness ui{80, 25};
    uint16_t result = 0;
    bool ended = false;
    ScreenOrigin o{};

    // The terminal has to be started before o is worked out from it. The box is still open when
    // Show returns and gets its keys later, so the inner lambda holds its own copy of box; a
    // reference to the parameter would dangle.
    void Show(std::function<uint16_t()> box) {
        ui.Start();
        o = CentredOrigin(ui.Term(), 40, 9);
        ui.Exec([this, box] {
            result = box();
            ended = true;
        });
    }
    std::string BoxRow(int y) { return ui.Term().RowText(o.Y + y, o.X, 40); }
};

TEST_F(MessageBoxTest, TitlesByKind) {
    const char* titles[4] = {"Warning", "Error", "Information", "Confirm"};
    // The kind is combined with the button flag and is also the index into MessageTitles. Each
    // kind gets a harness of its own because its box is left open.
    for (uint16_t kind = 0; kind < 4; ++kind) {
        UiHarness h(80, 25);
        h.Start();
        h.Exec([kind] { MessageBox("text", {}, kind | mfOKButton); });
        const auto at = CentredOrigin(h.Term(), 40, 9);
        EXPECT_NE(h.Term().RowText(at.Y, at.X, 40).find(std::string(" ") + titles[kind] + " "),
                  std::string::npos)
            << DumpScreen(h.Term());
        EXPECT_STREQ(MessageTitles[kind], titles[kind]);
    }
}

TEST_F(MessageBoxTest, ErrorBoxHasOneButtonInTheMiddle) {
    Show([] {
        // ErrorBox is called only for the screen; the 0 after it just fits the function type Show
        // takes.
        ErrorBox("File too long!");
        return uint16_t(0);
    });
    EXPECT_TRUE(RegionMatches(
        ui.Term(), o.X, o.Y,
        {"╔═[■]═══════════ Error ════════════════╗", "║                                      ║",
         "║  File too long!                      ║", "║                                      ║",
         "║                                      ║", "║                                      ║",
         "║                  OK   ▄              ║", "║                ▀▀▀▀▀▀▀▀              ║",
         "╚══════════════════════════════════════╝"}))
        << DumpScreen(ui.Term());
    // The button is 10 columns wide with its shadow, so in a box of 40 it starts at (40 - 10) / 2
    // = 15.
    EXPECT_EQ(ButtonFace(ui.Term(), o.X + 15, o.Y + 6), FocusedButtonAttr);
    ui.Key(kbEnter);
    EXPECT_TRUE(ended);
}

TEST_F(MessageBoxTest, InfoBoxShowsPercentSignsAsGiven) {
    Show([] {
        InfoBox("100% %s %d done");
        return uint16_t(0);
    });
    EXPECT_NE(BoxRow(0).find(" Information "), std::string::npos);
    // The text has 15 characters; reading 20 columns also shows that only blanks follow it.
    EXPECT_EQ(ui.Term().RowText(o.Y + 2, o.X + 3, 20), "100% %s %d done     ");
    EXPECT_EQ(ui.Term().RowText(o.Y + 6, o.X + 15, 10), "    OK   ▄");
}

TEST_F(MessageBoxTest, ConfirmBoxHasTwoButtonsAndKeepsPercent) {
    Show([] { return ConfirmBox("Delete 50%.TXT?"); });
    EXPECT_TRUE(
        RegionMatches(ui.Term(), o.X, o.Y + 2, {"║  Delete 50%.TXT?                     ║"}));
    // Two buttons of 10 with a gap of 2 take 22 columns: the first starts at (40 - 22) / 2 = 9,
    // the second at 9 + 12 = 21.
    EXPECT_TRUE(RegionMatches(ui.Term(), o.X + 9, o.Y + 6,
                              {"    OK   ▄    Cancel ▄", "  ▀▀▀▀▀▀▀▀    ▀▀▀▀▀▀▀▀"}))
        << DumpScreen(ui.Term());
    EXPECT_EQ(ButtonFace(ui.Term(), o.X + 9, o.Y + 6), FocusedButtonAttr) << "focus on the first";
    EXPECT_EQ(ButtonFace(ui.Term(), o.X + 21, o.Y + 6), NormalButtonAttr);
}

TEST_F(MessageBoxTest, ParamsAreFormattedWhenGiven) {
    Show([] {
        // Here %s and %d are replaced, because values for them come with the text.
        return MessageBox("Copy %s (%d bytes)?", {"A.TXT", 12}, mfConfirmation | mfOKCancel);
    });
    EXPECT_EQ(ui.Term().RowText(o.Y + 2, o.X + 3, 23), "Copy A.TXT (12 bytes)? ");
}

TEST_F(MessageBoxTest, ConfirmResultForEachWayOut) {
    struct Way {
        const char* name;
        std::function<void(UiHarness&, ScreenOrigin)> act;
        uint16_t expected;
    };
    // Clicks are counted from the corner of the box: column 24 lies in Cancel (21 to 30), column
    // 12 in OK (9 to 18), and column 3 of the top row is the close icon. Tab moves the focus from
    // OK to Cancel, so the Enter after it cancels.
    const Way ways[] = {
        {"Enter", [](UiHarness& h, ScreenOrigin) { h.Key(kbEnter); }, cmOK},
        {"Esc", [](UiHarness& h, ScreenOrigin) { h.Key(kbEsc); }, cmCancel},
        {"Tab, Enter",
         [](UiHarness& h, ScreenOrigin) {
             h.Key(kbTab);
             h.Key(kbEnter);
         },
         cmCancel},
        {"click Cancel", [](UiHarness& h, ScreenOrigin at) { h.Click(at.X + 24, at.Y + 6); },
         cmCancel},
        {"click OK", [](UiHarness& h, ScreenOrigin at) { h.Click(at.X + 12, at.Y + 6); }, cmOK},
        {"close icon", [](UiHarness& h, ScreenOrigin at) { h.Click(at.X + 3, at.Y); }, cmCancel},
        {"Space", [](UiHarness& h, ScreenOrigin) { h.Type(" "); }, cmOK},
    };
    for (const Way& w : ways) {
        UiHarness h(80, 25);
        uint16_t r = 0;
        bool done = false;
        h.Start();
        h.Exec([&] {
            r = ConfirmBox("Sure?");
            done = true;
        });
        w.act(h, CentredOrigin(h.Term(), 40, 9));
        // Checked before r, which is still 0 while the box is open.
        ASSERT_TRUE(done) << w.name;
        EXPECT_EQ(r, w.expected) << w.name;
    }
}

TEST_F(MessageBoxTest, MoreThanFourLinesAreCutAtTheBottom) {
    Show([] {
        // Both \r\n and a lone \r count as one line end. Rows 2 to 5 hold four lines and row 6 has
        // the buttons, so the fifth line is dropped.
        ErrorBox("one\r\ntwo\rthree\rfour\rfive");
        return uint16_t(0);
    });
    EXPECT_TRUE(RegionMatches(ui.Term(), o.X + 3, o.Y + 2, {"one  ", "two  ", "three", "four "}));
    EXPECT_FALSE(ui.Contains("five"));
    EXPECT_EQ(ui.Term().RowText(o.Y + 6, o.X + 15, 10), "    OK   ▄") << "the buttons stay";
}

TEST_F(MessageBoxTest, LongTextWrapsAtSpacesIntoThirtyFiveColumns) {
    Show([] {
        // A word and its space take 5 columns, so 7 words fill 35. The 24 words make rows of 7, 7,
        // 7 and 3, and the last row starts with the 22nd, vvvv.
        ErrorBox("aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk llll mmmm nnnn oooo "
                 "pppp qqqq rrrr ssss tttt uuuu vvvv wwww xxxx");
        return uint16_t(0);
    });
    EXPECT_EQ(ui.Term().RowText(o.Y + 2, o.X + 3, 35), "aaaa bbbb cccc dddd eeee ffff gggg ");
    EXPECT_EQ(ui.Term().RowText(o.Y + 5, o.X + 3, 35), "vvvv wwww xxxx                     ");
    ui.Key(kbEnter);
    EXPECT_TRUE(ended);
}

} // namespace
