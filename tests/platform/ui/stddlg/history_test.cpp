// History lists: the program-wide store per id, and the arrow button that
// opens the list under its input line and records what was typed.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/button.h"
#include "platform/ui/desktop.h"
#include "platform/ui/dialog.h"
#include "platform/ui/input_line.h"
#include "platform/ui/program.h"
#include "platform/ui/stddlg/history.h"
#include "tests/support/screen_compare.h"
#include "tests/support/ui_harness.h"

namespace {

// Checks the history store through its functions, then through an arrow button in a real dialog.
// The store is shared by the whole program, so both fixtures clear it before and after each test;
// otherwise entries would leak into the next one. In the dialog tests Open starts a modal dialog
// and returns while it runs, so that keys and clicks can be sent and the painted list read. The
// button uses id 20, which is how entries added directly to the store turn up in its list.
struct HistoryStore : ::testing::Test {
    void SetUp() override { ClearHistory(); }
    void TearDown() override { ClearHistory(); }
};

TEST_F(HistoryStore, NewestFirstAndADuplicateMovesToTheFront) {
    HistoryAdd(5, "one");
    HistoryAdd(5, "two");
    HistoryAdd(5, "three");
    // Adding one again moves it instead of storing it twice: three, two, one becomes one, three,
    // two, and the count stays 3.
    HistoryAdd(5, "one");
    ASSERT_EQ(HistoryCount(5), 3);
    EXPECT_EQ(HistoryStr(5, 0), "one");
    EXPECT_EQ(HistoryStr(5, 1), "three");
    EXPECT_EQ(HistoryStr(5, 2), "two");
    EXPECT_EQ(HistoryStr(5, 3), "") << "past the end";
    EXPECT_EQ(HistoryStr(5, -1), "");
}

TEST_F(HistoryStore, IdsAreSeparateAndEmptyTextIsNotKept) {
    HistoryAdd(1, "a");
    HistoryAdd(2, "b");
    HistoryAdd(2, "");
    EXPECT_EQ(HistoryCount(1), 1);
    EXPECT_EQ(HistoryCount(2), 1);
    EXPECT_EQ(HistoryCount(3), 0);
    ClearHistory();
    EXPECT_EQ(HistoryCount(1), 0);
}

TEST_F(HistoryStore, OldestGoWhenTheListIsFull) {
    // Appended, not "E" + text: GCC 12 warns falsely about the latter.
    auto entry = [](int i) { return std::string("E").append(std::to_string(i)); };
    // The loop runs to HistoryMaxEntries inclusive and adds one entry too many, so exactly E0 is
    // pushed out.
    for (int i = 0; i <= HistoryMaxEntries; ++i) HistoryAdd(7, entry(i));
    EXPECT_EQ(HistoryCount(7), HistoryMaxEntries);
    EXPECT_EQ(HistoryStr(7, 0), entry(HistoryMaxEntries));
    EXPECT_EQ(HistoryStr(7, HistoryMaxEntries - 1), "E1") << "E0 was the oldest";

    // Here the bytes are the limit and not the count: each entry has 401 characters, so two fit
    // with 802 and a third does not.
    const std::string big(400, 'x');
    HistoryAdd(8, big + "1");
    HistoryAdd(8, big + "2");
    HistoryAdd(8, big + "3"); // 1203 bytes: the first must go
    EXPECT_EQ(HistoryCount(8), 2);
    EXPECT_EQ(HistoryStr(8, 1), big + "2");

    HistoryAdd(9, std::string(HistoryMaxBytes + 10, 'y'));
    EXPECT_EQ(HistoryCount(9), 1) << "the newest stays even alone over the limit";
}

// A dialog with one line and its history arrow, an OK and a Cancel button.
struct HistoryButton : ::testing::Test {
    UiHarness ui{60, 20};
    TDialog* dlg = nullptr;
    TInputLine* line = nullptr;
    uint16_t result = 0;
    bool ended = false;

    void SetUp() override {
        ClearHistory();
        ui.Start();
    }
    void TearDown() override { ClearHistory(); }

    // Runs on the application's side, where ExecView blocks until the dialog ends; the pointers
    // are valid only until then. The line is created before THistory, which needs it, and
    // SelectNext gives it the focus so that typing goes there.
    void Open() {
        ended = false;
        ui.Exec([this] {
            dlg = new TDialog(TRect(0, 0, 40, 14), "Find");
            line = new TInputLine(TRect(3, 2, 30, 3), 40);
            dlg->Insert(line);
            dlg->Insert(new THistory(TRect(30, 2, 33, 3), line, 20));
            dlg->Insert(new TButton(TRect(3, 11, 13, 13), "O~K~", cmOK, bfDefault));
            dlg->Insert(new TButton(TRect(15, 11, 25, 13), "Cancel", cmCancel, bfNormal));
            dlg->SelectNext(false);
            result = Desktop->ExecView(dlg);
            delete dlg;
            dlg = nullptr;
            line = nullptr;
            ended = true;
        });
    }
    // Screen row of the dialog's local row y (the desktop starts at row 1).
    static int Row(int y) { return 1 + y; }
    // x needs no shift because the dialog starts in column 0; only the row is moved.
    std::string Cell(int x, int y, int len) {
        std::string s = ui.Term().RowText(Row(y), x, len);
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }
};

TEST_F(HistoryButton, ShowsTheArrowBesideTheLine) {
    Open();
    EXPECT_EQ(ui.Term().RowText(Row(2), 30, 3), "▐↓▌");
}

TEST_F(HistoryButton, DownOpensTheEntriesAndEnterCopiesTheChosenOne) {
    HistoryAdd(20, "G00 X0");
    HistoryAdd(20, "M30");
    Open();
    ui.Type("T1");
    ui.Key(kbDown);
    // The line's text joined the list as its newest entry, under the line.
    EXPECT_EQ(Cell(4, 4, 10), "T1") << DumpScreen(ui.Term());
    EXPECT_EQ(Cell(4, 5, 10), "M30");
    EXPECT_EQ(Cell(4, 6, 10), "G00 X0");
    // The line's own text is first, so the focus starts on the second entry, M30.
    ui.Key(kbDown); // from M30 to G00 X0
    ui.Key(kbEnter);
    EXPECT_FALSE(ended) << "choosing ends only the list";
    EXPECT_EQ(Cell(4, 2, 20), "G00 X0");
    EXPECT_EQ(Cell(4, 5, 10), "") << "the list is gone";
}

TEST_F(HistoryButton, EscAndAClickBesideLeaveTheLineAlone) {
    HistoryAdd(20, "OLD");
    Open();
    ui.Type("NEW");
    ui.Key(kbDown);
    // The open list takes this Esc; a second one would cancel the dialog.
    ui.Key(kbEsc);
    EXPECT_EQ(Cell(4, 2, 20), "NEW");
    EXPECT_FALSE(ended) << "Esc closed the list, not the dialog";
    // The arrow covers columns 30 to 32, so 31 is its middle. NEW is recorded on opening and
    // pushes OLD to the second row.
    ui.Click(31, Row(2)); // the arrow opens it too
    EXPECT_EQ(Cell(4, 5, 10), "OLD") << DumpScreen(ui.Term());
    // Column 50 lies outside the 40 columns of the dialog, so the click closes the list without
    // choosing an entry.
    ui.Click(50, Row(12));
    EXPECT_EQ(Cell(4, 5, 10), "");
    EXPECT_EQ(Cell(4, 2, 20), "NEW");
}

TEST_F(HistoryButton, RecordedWhenTheDialogIsConfirmedNotWhenCancelled) {
    Open();
    ui.Type("CANCELLED");
    ui.Key(kbEsc);
    ASSERT_TRUE(ended);
    EXPECT_EQ(HistoryCount(20), 0);
    Open();
    ui.Type("KEPT");
    ui.Key(kbEnter);
    ASSERT_TRUE(ended);
    EXPECT_EQ(result, cmOK);
    ASSERT_EQ(HistoryCount(20), 1);
    EXPECT_EQ(HistoryStr(20, 0), "KEPT");
}

TEST_F(HistoryButton, RecordedWhenTheLineIsLeft) {
    Open();
    ui.Type("TABBED");
    // Moving the focus away records the text at once, without waiting for OK.
    ui.Key(kbTab);
    ASSERT_EQ(HistoryCount(20), 1);
    EXPECT_EQ(HistoryStr(20, 0), "TABBED");
}

} // namespace
