// The framework's message box: layout, titles, buttons and results.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/ui/message_box.h"
#include "tests/platform/ui/windows/win_fixture.h"

namespace {

// Show runs each box through the harness and leaves the outcome in the inherited modal record.
// Tests then send keys or clicks and read Result once the box has ended.
struct FrameworkMessageBoxTest : WinFixture {
    void SetUp() override { StartApp(); }
    void Show(const std::string& msg, uint16_t options) {
        // The record is cleared first, so an Ended left true by an earlier box cannot pass for
        // this one's. The lambda copies the message and options because it is still running,
        // inside MessageBox, after Show has returned.
        TModalRun* m = &modal;
        *m = {};
        ui.Exec([m, msg, options] {
            m->Result = MessageBox(msg, options);
            m->Ended = true;
        });
        // The box must still be waiting for input here. A failed ASSERT leaves only Show, not the
        // calling test.
        ASSERT_FALSE(modal.Ended);
    }
    // The column where text starts in a row, -1 when absent.
    int ColumnOf(const std::string& text, int row) {
        std::string r = ui.Term().RowBytes(row);
        auto p = r.find(text);
        return p == std::string::npos ? -1 : static_cast<int>(p);
    }
};

// The box is 40 x 9, centred on the 80 x 23 desktop: columns 20-59, screen
// rows 8-16; the text at column 23 of row 10, the buttons on rows 14-15.
TEST_F(FrameworkMessageBoxTest, ErrorBoxLayout) {
    Show("Disk not ready", mfError | mfOKButton);
    EXPECT_TRUE(RegionMatches(ui.Term(), 20, 8, {"╔═[■]═══════════ Error ════════════════╗"}))
        << Dump();
    EXPECT_TRUE(RegionMatches(ui.Term(), 20, 16, {"╚══════════════════════════════════════╝"}));
    EXPECT_TRUE(RegionMatches(ui.Term(), 20, 10, {"║  Disk not ready"}));
    // The button is 10 columns wide and starts at box column 15, so its label must begin within
    // screen columns 35-44.
    int x = ColumnOf("OK", 14);
    EXPECT_GE(x, 35);
    EXPECT_LT(x, 45);
    ui.Key(kbEnter);
    EXPECT_TRUE(modal.Ended);
    EXPECT_EQ(modal.Result, cmOK);
    EXPECT_FALSE(ui.Contains("Disk not ready"));
}

TEST_F(FrameworkMessageBoxTest, TitlesAndButtonPlaces) {
    const struct {
        uint16_t Options;
        const char* Title;
        std::vector<std::pair<const char*, int>> Buttons; // text, first column of the button
    } cases[] = {
        {mfWarning | mfOKButton, "Warning", {{"OK", 15}}},
        {mfConfirmation | mfOKCancel, "Confirm", {{"OK", 9}, {"Cancel", 21}}},
        {mfInformation | mfYesNoCancel, "Information", {{"Yes", 3}, {"No", 15}, {"Cancel", 27}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Title);
        Show("Text", c.Options);
        // The title is centred together with its two spaces, rounding to the left: "Information"
        // takes 13 columns, (40 - 13) / 2 = 13, so it starts at column 33.
        EXPECT_EQ(ColumnOf(std::string(" ") + c.Title + " ", 8),
                  20 + (40 - static_cast<int>(strlen(c.Title)) - 2) / 2);
        for (const auto& [text, col] : c.Buttons) {
            int x = ColumnOf(text, 14);
            // A missing label gives -1 and fails here. "Cancel" at box column 27 must start at 47
            // or later and end before column 57.
            EXPECT_GE(x, 20 + col) << text;
            EXPECT_LT(x + static_cast<int>(strlen(text)), 20 + col + 10) << text;
        }
        // Each box has to end before the next Show, which clears and reuses the same record. Esc
        // gives cmCancel even where there is no Cancel button.
        ui.Key(kbEsc);
        EXPECT_TRUE(modal.Ended);
        EXPECT_EQ(modal.Result, cmCancel);
    }
}

TEST_F(FrameworkMessageBoxTest, ResultIsTheButtonChosen) {
    Show("Save changes?", mfConfirmation | mfYesNoCancel);
    ui.Key(kbTab);
    ui.Key(kbEnter); // the focused button: No
    EXPECT_EQ(modal.Result, cmNo);
    Show("Save changes?", mfConfirmation | mfYesNoCancel);
    ui.Key(' ', ' '); // Space presses the first button
    EXPECT_EQ(modal.Result, cmYes);
    Show("Save changes?", mfConfirmation | mfYesNoCancel);
    // Column 23 is the box's left edge, 20, plus 3: the square in "╔═[■]".
    ui.Click(23, 8); // the close icon
    EXPECT_EQ(modal.Result, cmCancel);
}

TEST_F(FrameworkMessageBoxTest, PercentSignsAreShownAsTheyAre) {
    // There is no argument for the %s, so the text must not go through printf-style formatting on
    // its way to the screen.
    Show("100% of %s done", mfInformation | mfOKButton);
    EXPECT_TRUE(ui.Contains("100% of %s done")) << Dump();
    ui.Key(kbEsc);
}

TEST_F(FrameworkMessageBoxTest, InsertInAppPlacesTheBoxOnTheApplication) {
    TModalRun* m = &modal;
    ui.Exec([m] {
        m->Result = MessageBoxRect(TRect(0, 0, 40, 9), "On top", mfInsertInApp | mfOKButton);
        m->Ended = true;
    });
    EXPECT_TRUE(RegionMatches(ui.Term(), 0, 0, {"╔═[■]"})) << "over the menu bar";
    ui.Key(kbEsc);
    // Without mfInsertInApp the same rectangle counts from the desktop, whose top row is screen
    // row 1, so the frame appears one row lower.
    ui.Exec([m] {
        m->Result = MessageBoxRect(TRect(0, 0, 40, 9), "On desktop", mfOKButton);
        m->Ended = true;
    });
    EXPECT_TRUE(RegionMatches(ui.Term(), 0, 1, {"╔═[■]"})) << Dump();
    ui.Key(kbEsc);
    EXPECT_EQ(modal.Result, cmCancel);
}

} // namespace
