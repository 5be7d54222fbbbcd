// Buttons as the operator sees and uses them: their look (default, focused,
// pressed, dimmed) and every way of pressing one.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/ui/button.h"
#include "platform/ui/input_line.h"
#include "tests/platform/ui/controls/control_host.h"

namespace {

// Three different numbers, so the host's count for each command shows which button was pressed.
constexpr uint16_t cmOkay = 100, cmCancelIt = 101, cmHelpMe = 102;

struct ButtonTest : ControlsFixture {
    TInputLine* line = nullptr;
    TButton* ok = nullptr;
    TButton* cancel = nullptr;
    TButton* help = nullptr;

    // The order of insertion is the Tab order the tests rely on: input line, OK, Cancel, Help, and
    // round again. Each button is two rows high, the face above and its shadow below, and the
    // tildes in a title enclose the hot letter. Every test starts with the focus in the input
    // line.
    void SetUp() override {
        Open(40, 8, [this](TControlHost* h) {
            h->Insert(line = new TInputLine(TRect(2, 5, 20, 6), 10));
            h->Insert(ok = new TButton(TRect(2, 1, 12, 3), "~O~K", cmOkay, bfDefault));
            h->Insert(cancel = new TButton(TRect(14, 1, 26, 3), "~C~ancel", cmCancelIt, bfNormal));
            h->Insert(help = new TButton(TRect(28, 1, 38, 3), "~H~elp", cmHelpMe, bfNormal));
            h->SelectNext(false); // the input line
        });
    }
    void FocusOn(TView* v) {
        ui.Exec([v] { v->Focus(); });
    }
    // Samples the second column of the top row, because the first column belongs to the shadow.
    // For the three buttons of SetUp() this cell lies left of the title, so it shows the face
    // colour and not the hot letter's.
    uint8_t Face(TButton* b) { return Attr(b->Origin.X + 1, b->Origin.Y); }
};

TEST_F(ButtonTest, LooksWithCentredTitleHotLetterAndHalfBlockShadow) {
    // RegionMatches takes screen positions, and the host's rows start one lower there: OK at host
    // row 1 is found on screen row 2. Titles are centred over the full width, so OK starts at (10
    // - 2) / 2 = 4 and Cancel at (12 - 6) / 2 = 3.
    EXPECT_TRUE(RegionMatches(ui.Term(), 2, 2, {"    OK   ▄", "  ▀▀▀▀▀▀▀▀"}));
    EXPECT_TRUE(RegionMatches(ui.Term(), 14, 2, {"   Cancel  ▄", "  ▀▀▀▀▀▀▀▀▀▀"}));
    // Shadow column, face, hot letter in the shortcut colour, face, shadow.
    EXPECT_TRUE(AttrsMatch(ui.Term(), 2, 2, {"702B2B2B2E2B2B2B2B70"}));
    EXPECT_EQ(Attr(15, 1), ctl_attr::ButtonNormal);
    EXPECT_EQ(Attr(17, 1), ctl_attr::ButtonShortcut);
    EXPECT_EQ(Attr(4, 2), ctl_attr::ButtonShadow);
}

TEST_F(ButtonTest, DefaultMarkFollowsTheFocus) {
    EXPECT_EQ(Face(ok), ctl_attr::ButtonDefault);
    FocusOn(ok);
    EXPECT_EQ(Face(ok), ctl_attr::ButtonSelected);
    ui.Key(kbTab); // to Cancel: it takes over the default mark
    EXPECT_EQ(Face(cancel), ctl_attr::ButtonSelected);
    // OK loses the default colour while another button has the focus, so at most one button at a
    // time looks like the one Enter will press.
    EXPECT_EQ(Face(ok), ctl_attr::ButtonNormal);
    ui.Key(kbTab);
    ui.Key(kbTab); // past Help, back to the input line: OK is the default again
    EXPECT_EQ(Face(ok), ctl_attr::ButtonDefault);
    EXPECT_EQ(Face(help), ctl_attr::ButtonNormal);
}

struct PressCase {
    const char* Name;
    int Focus; // 0 input line, 1 OK, 2 Cancel
    std::function<void(ButtonTest&)> Act;
    uint16_t Expected; // 0: nothing is pressed
};

TEST_F(ButtonTest, EveryWayOfPressing) {
    // Click takes host positions but ui.Drag screen positions, one row further down. The drag from
    // (16, 2) therefore starts on Cancel's face, while the click at (16, 2) hits its shadow row.
    const PressCase cases[] = {
        {"click", 0, [](ButtonTest& t) { t.Click(16, 1); }, cmCancelIt},
        {"click on the shadow column", 0, [](ButtonTest& t) { t.Click(25, 1); }, cmCancelIt},
        {"click on the shadow row", 0, [](ButtonTest& t) { t.Click(16, 2); }, 0},
        {"released outside", 0, [](ButtonTest& t) { t.ui.Drag(16, 2, 16, 6); }, 0},
        {"space on the focused button", 2, [](ButtonTest& t) { t.ui.Key(0x3920, ' '); },
         cmCancelIt},
        {"space elsewhere", 0, [](ButtonTest& t) { t.ui.Key(0x3920, ' '); }, 0},
        {"enter goes to the default", 0, [](ButtonTest& t) { t.ui.Key(kbEnter, '\r'); }, cmOkay},
        {"enter on a focused button", 2, [](ButtonTest& t) { t.ui.Key(kbEnter, '\r'); },
         cmCancelIt},
        {"alt+hot letter past the input line", 0, [](ButtonTest& t) { t.ui.Key(kbAltC); },
         cmCancelIt},
        {"plain hot letter after the focused button", 1,
         [](ButtonTest& t) { t.ui.Key(0x2E63, 'c'); }, cmCancelIt},
        {"plain hot letter upper case", 1,
         [](ButtonTest& t) { t.ui.Key(0x2E43, 'C', kbLeftShift); }, cmCancelIt},
        {"plain letter the input line takes", 0, [](ButtonTest& t) { t.ui.Key(0x2E63, 'c'); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Focus is set anew for each case, since an earlier one may have moved it. The cast gives
        // the conditional a common type, which an input line and a button pointer lack.
        FocusOn(c.Focus == 0 ? static_cast<TView*>(line) : c.Focus == 1 ? ok : cancel);
        // All cases share one host and its counts keep growing, so each case is judged by the
        // difference it makes.
        int before[3] = {Commands(cmOkay), Commands(cmCancelIt), Commands(cmHelpMe)};
        c.Act(*this);
        int after[3] = {Commands(cmOkay), Commands(cmCancelIt), Commands(cmHelpMe)};
        EXPECT_EQ(after[0] - before[0], c.Expected == cmOkay ? 1 : 0);
        EXPECT_EQ(after[1] - before[1], c.Expected == cmCancelIt ? 1 : 0);
        EXPECT_EQ(after[2] - before[2], 0);
    }
    // An exact match, so the space sent to the line in an earlier case must not remain in it
    // either.
    EXPECT_EQ(line->Data, "c"); // the one plain letter the line kept
}

TEST_F(ButtonTest, ClickFocusesAndInfoIsTheButton) {
    Click(16, 1);
    // Must hold before back() is called, which is undefined on an empty container.
    ASSERT_FALSE(host->Seen.empty());
    EXPECT_EQ(host->Seen.back().Info, cancel);
    EXPECT_EQ(Face(cancel), ctl_attr::ButtonSelected);
}

TEST_F(ButtonTest, DrawnPressedWhileTheMouseHoldsIt) {
    // Events pushed straight into the terminal need screen positions, so At() converts the host
    // position first.
    TPoint p = At(16, 1);
    ui.Input([p](HeadlessTerminal& t) { t.PushMouseDown(p.X, p.Y); });
    // Shifted right by one, the shadow gone.
    EXPECT_TRUE(RegionMatches(ui.Term(), 14, 2, {"    Cancel  ", "            "}));
    // Column 15 is normally face; with the face moved right by one it now has the shadow colour.
    EXPECT_EQ(Attr(15, 1), ctl_attr::ButtonShadow);
    // Moved off it: drawn up again; let go there: nothing.
    ui.Input([p](HeadlessTerminal& t) { t.PushMouseMove(p.X, p.Y + 4); });
    // Four rows down is well outside the two-row button. The button must pop up on the move alone,
    // before the release.
    EXPECT_TRUE(RegionMatches(ui.Term(), 14, 2, {"   Cancel  ▄", "  ▀▀▀▀▀▀▀▀▀▀"}));
    ui.Input([p](HeadlessTerminal& t) { t.PushMouseUp(p.X, p.Y + 4); });
    EXPECT_EQ(Commands(cmCancelIt), 0);
}

TEST_F(ButtonTest, DisabledCommandDimsTheButtonAndMakesItInert) {
    ui.Exec([] { TView::DisableCommand(cmHelpMe); });
    EXPECT_EQ(Face(help), ctl_attr::ButtonDisabled);
    // Help starts at column 28 and its title at (10 - 4) / 2 = 3, so the hot letter is in column
    // 31.
    EXPECT_EQ(Attr(31, 1), ctl_attr::ButtonDisabled); // the hot letter too
    // With the focus on OK the plain h below is not typed into the input line, so it is a real
    // attempt to reach Help by its hot letter. The click must not move the focus either, as the
    // Tab count that follows starts from OK.
    FocusOn(ok);
    Click(32, 1);
    ui.Key(kbAltH);
    ui.Key(0x2368, 'h');
    EXPECT_EQ(Commands(cmHelpMe), 0);
    ui.Key(kbTab); // to Cancel
    ui.Key(kbTab); // Help is skipped: the input line
    // The cursor's row shows where the focus went: row 5 of the host is the input line.
    EXPECT_EQ(ui.Term().CursorY(), At(0, 5).Y);
    EXPECT_EQ(Face(help), ctl_attr::ButtonDisabled);

    ui.Exec([] { TView::EnableCommand(cmHelpMe); });
    EXPECT_EQ(Face(help), ctl_attr::ButtonNormal);
    // The count going from 0 to 1 shows that the earlier attempts were dropped, not kept until the
    // command was enabled.
    ui.Key(kbAltH);
    EXPECT_EQ(Commands(cmHelpMe), 1);
}

TEST_F(ButtonTest, BroadcastButtonTellsTheOwner) {
    TButton* b = nullptr;
    ui.Exec(
        [&] { host->Insert(b = new TButton(TRect(2, 6, 12, 8), "~B~cast", 200, bfBroadcast)); });
    ui.Key(kbAltB);
    // Both counts are checked because the flag replaces the command with a broadcast; it must not
    // send the two together.
    EXPECT_EQ(Broadcasts(200), 1);
    EXPECT_EQ(Commands(200), 0);
    EXPECT_EQ(host->Seen.back().Info, b);
}

} // namespace
