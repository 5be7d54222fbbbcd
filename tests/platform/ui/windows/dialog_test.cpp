// Dialogs run modally: the command that ends them, Esc, Enter and the close
// icon, status keys while they run, and the grey picture.
#include <gtest/gtest.h>

#include "platform/ui/button.h"
#include "platform/ui/dialog.h"
#include "tests/platform/ui/windows/win_fixture.h"

namespace {

using namespace win_attr;

// Records the commands that reach it after the dialog's own handling.
class TRecordingDialog : public TDialog {
public:
    using TDialog::TDialog;
    std::vector<uint16_t> Seen;
    void HandleEvent(TEvent& e) override {
        TDialog::HandleEvent(e);
        if (e.What == evCommand) Seen.push_back(e.Message.Command);
    }
};

struct DialogTest : WinFixture {
    TRecordingDialog* dlg = nullptr;

    // A 30 x 8 dialog at (10, 5) of the desktop with OK (default) and
    // Cancel, run modally.
    static TRecordingDialog* Make() {
        auto* d = new TRecordingDialog(TRect(10, 5, 40, 13), "Question");
        d->Insert(new TButton(TRect(3, 5, 13, 7), "O~K~", cmOK, bfDefault));
        d->Insert(new TButton(TRect(16, 5, 26, 7), "Cancel", cmCancel, bfNormal));
        d->SelectNext(false);
        return d;
    }
    void Run() {
        StartApp();
        dlg = RunModal(Make());
        ASSERT_FALSE(modal.Ended);
    }
};

TEST_F(DialogTest, GreyFrameWithCloseIconOnlyAndTitle) {
    Run();
    // Screen rows: the dialog's top line is row 6.
    EXPECT_TRUE(RegionMatches(ui.Term(), 10, 6, {"╔═[■]═════ Question ═════════╗"})) << Dump();
    EXPECT_TRUE(RegionMatches(ui.Term(), 10, 13, {"╚════════════════════════════╝"}));
    EXPECT_EQ(Attr(10, 6), DialogFrameActive);
    EXPECT_EQ(Attr(13, 6), DialogIcons);
    EXPECT_EQ(Attr(20, 8), DialogFrameActive); // the inside
    EXPECT_EQ(Attr(40, 8), ShadowAttr);
}

struct EndCase {
    const char* Name;
    std::function<void(UiHarness&)> Act;
    uint16_t Expected;
};

TEST_F(DialogTest, ExecViewReturnsTheCommandThatEndedIt) {
    const std::vector<EndCase> cases = {
        {"Enter presses the default button", [](UiHarness& u) { u.Key(kbEnter); }, cmOK},
        {"Esc", [](UiHarness& u) { u.Key(kbEsc); }, cmCancel},
        {"close icon", [](UiHarness& u) { u.Click(13, 6); }, cmCancel},
        {"Alt+F3 through the status line", [](UiHarness& u) { u.Key(kbAltF3); }, cmCancel},
        {"click on Cancel", [](UiHarness& u) { u.Click(30, 11); }, cmCancel},
        {"hot letter of OK", [](UiHarness& u) { u.Key(kbAltK); }, cmOK},
        {"cmYes", [](UiHarness& u) { u.Command(cmYes); }, cmYes},
        {"cmNo", [](UiHarness& u) { u.Command(cmNo); }, cmNo},
    };
    StartApp();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        modal = {};
        RunModal(Make());
        ASSERT_FALSE(modal.Ended);
        ASSERT_TRUE(ui.Contains("Question"));
        c.Act(ui);
        EXPECT_TRUE(modal.Ended);
        EXPECT_EQ(modal.Result, c.Expected);
        EXPECT_FALSE(ui.Contains("Question")) << "the dialog is gone from the screen";
    }
}

TEST_F(DialogTest, StatusKeysBecomeCommandsWhileModalButMenuKeysDoNot) {
    Run();
    ui.Key(kbF2);
    ui.Key(kbCtrlF10); // hidden
    ui.Key(kbAltD);
    ASSERT_FALSE(modal.Ended);
    EXPECT_EQ(dlg->Seen, (std::vector<uint16_t>{cmSave, 1066, 247}));
    // The menu bar does not see keys while a dialog runs: no hot key, no menu.
    ui.Key(kbF7);
    ui.Key(kbAltF);
    ui.Key(kbAltX);
    EXPECT_FALSE(modal.Ended);
    EXPECT_FALSE(ui.Finished());
    EXPECT_EQ(dlg->Seen.size(), 3u);
    EXPECT_FALSE(ui.Contains("Open...")) << Dump();
    EXPECT_TRUE(app->Commands.empty());
}

TEST_F(DialogTest, ModelessDialogLetsItsCommandsPass) {
    StartApp();
    auto* d = Open(new TRecordingDialog(TRect(10, 5, 40, 13), "Modeless"));
    ui.Command(cmOK);
    ui.Key(kbEsc); // becomes cmCancel, which ends nothing either
    EXPECT_NE(Desktop->IndexOf(d), -1);
    EXPECT_EQ(d->Seen, (std::vector<uint16_t>{cmOK, cmCancel}));
    EXPECT_EQ(app->Commands, (std::vector<uint16_t>{cmOK, cmCancel}));
}

TEST_F(DialogTest, DialogIsMovableButNotResizable) {
    Run();
    ui.Drag(25, 6, 30, 8); // the top line, by (5, 2)
    ui.Key(kbCtrlF5);
    ui.Key(kbRight, 0, kbLeftShift); // cannot grow: Shift+arrow just moves
    ui.Key(kbEnter);
    ASSERT_FALSE(modal.Ended);
    EXPECT_EQ(dlg->GetBounds(), TRect(16, 7, 46, 15));
    EXPECT_TRUE(RegionMatches(ui.Term(), 16, 8, {"╔═[■]"})) << Dump();
    EXPECT_TRUE(RegionMatches(ui.Term(), 44, 15, {"═╝"})) << "no resize corner";
    ui.Drag(45, 15, 50, 18); // the bottom right corner does nothing
    EXPECT_EQ(dlg->GetBounds(), TRect(16, 7, 46, 15));
}

} // namespace
