// The progress window: where its lines stand, that it stays out of the way
// until shown, and how far the bar reaches for a given amount of work.
#include "commander/progress_dialog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "platform/ui/desktop.h"
#include "tests/support/screen_compare.h"
#include "tests/support/ui_harness.h"

namespace {

// The expected cells are reached * 64 / total rounded down: 1024 of 2500 gives 26.2, hence 26, and
// one unit short of INT32_MAX still gives 63, so the last cell fills only when the work is
// complete. A total of zero has no quotient and counts as full.
TEST(ProgressCellsTest, BarFollowsTheShareOfTheWork) {
    struct Case {
        int64_t reached, total;
        int cells;
    } cases[] = {
        {0, 2500, 0},
        {1024, 2500, 26},
        {2048, 2500, 52},
        {2500, 2500, 64},
        {1, 64, 1},
        {63, 64, 63},
        {0, 0, 64}, // one empty file: done as soon as it is stepped
        {std::numeric_limits<int32_t>::max() - 1, std::numeric_limits<int32_t>::max(), 63},
        {int64_t(3) << 32, int64_t(6) << 32, 32}, // a tree past 4 GiB
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProgressCells(c.reached, c.total), c.cells) << c.reached << " of " << c.total;
}

class ProgressWindowTest : public ::testing::Test {
protected:
    // X and Y below follow from this size: (80 - 70) / 2 = 5 and (25 - 7) / 2 = 9. Another size
    // would shift each position the tests read.
    UiHarness ui{80, 25};
    // The window is 70 x 7, centred in the 80 x 25 application.
    static constexpr int X = 5, Y = 9;

    void SetUp() override {
        ui.Start();
        ui.Call([] { CreateProgressDialog(); });
    }
    void TearDown() override {
        ui.Call([] { DestroyProgressDialog(); });
    }
    // Counts bar characters from the left and stops at the first other one. The limit of 66 lies
    // above the full 64, so a bar that ran over its end would be counted as too long and not pass
    // as full.
    int BarLength() {
        // The bar line stands at column 2; its text starts one cell in.
        int n = 0;
        while (n < 66 && ui.Term().CharAt(X + 3 + n, Y + 5) == ProgressBarChar) ++n;
        return n;
    }
};

TEST_F(ProgressWindowTest, HiddenUntilShownAndNeverTakesTheFocus) {
    EXPECT_FALSE(ui.Contains("DavOzuridura"));
    bool desktopKeepsFocus = false;
    // The focus is read while the window exists but is still hidden.
    ui.Call([&] { desktopKeepsFocus = Application->Current == static_cast<TView*>(Desktop); });
    EXPECT_TRUE(desktopKeepsFocus);
    ui.Call([] { ShowProgress(); });
    EXPECT_TRUE(ui.Contains("DavOzuridura"));
    ui.Call([] { HideProgress(); });
    EXPECT_FALSE(ui.Contains("DavOzuridura")) << DumpScreen(ui.Term());
}

TEST_F(ProgressWindowTest, ShowsOperationSourceAndTarget) {
    ui.Call([] {
        SetProgressTexts("CopyFile", "C:\\SRC\\README.TXT", "D:\\BAK\\README.TXT", true);
        ShowProgress();
    });
    EXPECT_NE(ui.Term().RowText(Y, X, 70).find(" DavOzuridura "), std::string::npos)
        << DumpScreen(ui.Term());
    EXPECT_EQ(ui.Term().RowText(Y + 1, X + 30, 8), "CopyFile");
    // Thirty cells are compared, so the blanks after the path count too: 7 for the label, 17 for
    // the path, 6 blank.
    EXPECT_EQ(ui.Term().RowText(Y + 2, X + 1, 30), " From: C:\\SRC\\README.TXT      ");
    EXPECT_EQ(ui.Term().RowText(Y + 3, X + 1, 30), " To  : D:\\BAK\\README.TXT      ");
}

TEST_F(ProgressWindowTest, BarGrowsPerStepAndStopsAtItsEnd) {
    ui.Call([] {
        SetProgressTotals(2500, 1024);
        SetProgressTexts("CopyFile", "A", "B", true);
        ShowProgress();
    });
    EXPECT_EQ(BarLength(), 0);
    // Steps of 1024 reach 1024 and 2048; the third would reach 3072 but is held at 2500, and the
    // fourth changes nothing.
    const int expected[] = {26, 52, 64, 64};
    for (int cells : expected) {
        ui.Call([] { StepProgress(); });
        EXPECT_EQ(BarLength(), cells);
    }
    int64_t reached = 0;
    ui.Call([&] { reached = ProgressDialog->Reached; });
    EXPECT_EQ(reached, 2500);

    // Texts without clearing keep the bar; clearing empties it.
    ui.Call([] { SetProgressTexts("CopyFile", "C", "D", false); });
    EXPECT_EQ(BarLength(), 64);
    ui.Call([] { SetProgressTexts("CopyFile", "C", "D", true); });
    EXPECT_EQ(BarLength(), 0);
}

TEST_F(ProgressWindowTest, AsideHidesOnlyAShownWindowForTheTimeOfABox) {
    bool during = true, after = false;
    ui.Call([&] {
        ShowProgress();
        {
            TProgressAside aside;
            during = ProgressDialog->GetState(sfVisible);
        }
        // Read after the inner scope has closed, when the destructor has brought the window back.
        after = ProgressDialog->GetState(sfVisible);
        HideProgress();
        { TProgressAside aside; }
    });
    EXPECT_FALSE(during);
    EXPECT_TRUE(after);
    EXPECT_FALSE(ui.Contains("DavOzuridura"));
}

// A plain TEST without the fixture, so no window is created. Each call must cope with a null
// ProgressDialog, and none may create one.
TEST(ProgressWithoutWindowTest, CallsAreHarmless) {
    ResetProgressDialog();
    SetProgressTotals(10, 1);
    SetProgressTexts("DeleteFile", "X", "", true);
    StepProgress();
    ShowProgress();
    HideProgress();
    EXPECT_EQ(ProgressDialog, nullptr);
}

} // namespace
