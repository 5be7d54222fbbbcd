// The desktop as the operator sees it: menu bar, status line, indicators,
// dimmed commands, the hidden keys and the memory refusal.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/cnc_app.h"
#include "program/commands.h"
#include "datetime/indicators.h"
#include "platform/dos/clock.h"
#include "platform/dos/drives.h"
#include "platform/dos/memory.h"
#include "platform/ui/button.h"
#include "platform/ui/desktop.h"
#include "platform/ui/dialog.h"
#include "platform/ui/stddlg/history.h"
#include "tests/support/fixed_clock.h"
#include "tests/support/ui_harness.h"

namespace {

// Records the tool commands instead of opening the tools.
class TRecordingApp : public TCncApp {
public:
    using TCncApp::TCncApp;
    // Filled in the order the commands arrive. The tests compare the whole vector, so a wrong
    // order, a missing command and an extra one all fail.
    std::vector<uint16_t> Tools;

protected:
    // Returns true without opening a view, so the desktop stays in front and the next key a test
    // sends reaches it rather than a dialog.
    bool RunTool(uint16_t command) override {
        Tools.push_back(command);
        return true;
    }
};

// Starts the application on an 80 by 25 screen with a clock that moves only when a test sets it.
// The application belongs to the harness and app merely borrows it. Members are destroyed in
// reverse order, so ui goes before the clock it was started with.
class CncAppTest : public ::testing::Test {
protected:
    TFixedClock clock;
    UiHarness ui{80, 25};
    TRecordingApp* app = nullptr;

    void SetUp() override {
        // tzset takes over the changed TZ, so local time is UTC and the expected dates and times
        // hold in whatever zone the host is set to.
        setenv("TZ", "UTC", 1);
        tzset();
        // The second is odd on purpose: the clock view shows its colon in odd seconds and a blank
        // in even ones, so 9:05:07 reads "09:05" and 9:05:08 reads "09 05".
        clock.Set(2021, 3, 5, 9, 5, 7);
        // Set before ui.Start, so that the indicators take their very first text from the fixed
        // clock and not from the host's.
        SetClockService(&clock);
        ui.Start([this](Terminal& t) {
            auto a = std::make_unique<TRecordingApp>(t);
            // The raw pointer is taken before the unique_ptr is handed over to the harness;
            // afterwards it is the test's only way to reach Tools and OpenEditorWindow.
            app = a.get();
            return a;
        });
    }
    // Both services are program-wide and would carry over into the next test. The memory service
    // is put back here too, because a test that stops early at an ASSERT never gets to its own
    // reset.
    void TearDown() override {
        SetClockService(nullptr);
        ResetMemoryService();
    }
    std::string Top() { return ui.Row(0); }
    // Takes the column first, then the row. RowText on the same terminal takes the row first, then
    // the column and the width, so the numbers in the two calls are not interchangeable.
    uint8_t Attr(int x, int y) { return ui.Term().AttrAt(x, y); }
};

TEST_F(CncAppTest, MenuBarTitlesAndIndicatorsShareTheTopLine) {
    EXPECT_EQ(ui.Term().RowText(0, 0, 38), "  File  Edit  Search  Tools  Windows  ");
    // Row 0, 18 columns from 62: the date fills 62 to 71, two blanks follow at 72 and 73, and the
    // clock's "09:05 " fills 74 to 79.
    EXPECT_EQ(ui.Term().RowText(0, 62, 18), "05-03-2021  09:05 ");
    // The date view spans 62-79, the clock lies in front of its last six.
    EXPECT_EQ(ui.Term().RowText(0, 72, 2), "  ");
    // Column 62 is the first digit of the date, column 3 the "i" of File, a plain letter of the
    // menu bar.
    EXPECT_EQ(Attr(62, 0), Attr(3, 0)) << "the menu bar's normal colour";
}

TEST_F(CncAppTest, ToolsMenuItemsInOrder) {
    ui.Key(kbAltT, 0, kbAltShift);
    ASSERT_TRUE(ui.Contains("Commander.."));
    int x, y;
    // Finds the first item wherever the menu box was drawn; the others are then read from the rows
    // right below at the same column. The twelfth character is a blank, which shows that each text
    // ends there.
    ASSERT_TRUE(ui.Term().Find("Commander..", x, y));
    EXPECT_EQ(ui.Term().RowText(y + 1, x, 12), "Date_Time.. ");
    EXPECT_EQ(ui.Term().RowText(y + 2, x, 12), "Calculator. ");
    EXPECT_EQ(ui.Term().RowText(y + 3, x, 12), "Help....... ");
    ui.Key(kbEsc);
}

TEST_F(CncAppTest, StatusLineTexts) {
    // The seven items take up exactly 77 columns; the last three of the row are not compared.
    EXPECT_EQ(ui.Row(24).substr(0, 77),
              " F2 Save  F3 Open  Alt-F3 Close  F5 Zoom  F6 Next  Alt-D CNCDialog  F10 Menu ");
}

TEST_F(CncAppTest, SaveAndSearchAreDimmedWithoutAnEditor) {
    // F2 Save is drawn in the disabled colour, F3 Open in the normal one.
    EXPECT_NE(Attr(1, 24), Attr(10, 24));
    EXPECT_FALSE(TView::CommandEnabled(cmSave));
    for (uint16_t c : {cmFind, cmReplace, cmSearchAgain, cmCut, cmCopy, cmPaste, cmUndo, cmClear})
        EXPECT_FALSE(TView::CommandEnabled(c)) << c;
    // Save as stays enabled with no editor open, unlike Save, so the two commands cannot be
    // switched as one set.
    EXPECT_TRUE(TView::CommandEnabled(cmSaveAs));
    ui.Key(kbAltS, 0, kbAltShift);
    int x, y;
    ASSERT_TRUE(ui.Term().Find("Find", x, y));
    // The mask drops the background and keeps the four foreground bits; 0x08 is the dark grey of
    // the 16 text colours.
    EXPECT_EQ(Attr(x, y) & 0x0F, 0x08) << "dimmed item";
    ui.Key(kbEsc);
}

TEST_F(CncAppTest, HiddenAndVisibleToolKeysReachTheCommandTable) {
    ui.Key(kbAltD, 0, kbAltShift);
    // Ctrl-F10 and Ctrl-F8 are the hidden ones: the status line names Alt-D but neither of these.
    // Nothing has to be closed between the keys, because RunTool only records.
    ui.Key(kbCtrlF10, 0, kbCtrlShift);
    ui.Key(kbCtrlF8, 0, kbCtrlShift);
    EXPECT_EQ(app->Tools, (std::vector<uint16_t>{cmCncDialog, cmSetup, cmPortTest}));
}

TEST_F(CncAppTest, ToolsMenuItemsReachTheCommandTable) {
    // Commander answers to N, since C belongs to Calculator. Choosing an item closes the menu,
    // which is why Alt-T is pressed again in every round.
    for (char hot : {'N', 'D', 'C', 'H'}) {
        ui.Key(kbAltT, 0, kbAltShift);
        ui.Type(std::string(1, hot));
    }
    EXPECT_EQ(app->Tools, (std::vector<uint16_t>{cmCommander, cmDateTime, cmCalculator, cmHelp}));
}

// Alt-D is the status line's key for the transfer dialog, which cannot
// open over a modal dialog: there the dialog's own ~D~ comes first.
TEST_F(CncAppTest, AModalDialogsHotLettersComeBeforeStatusKeysItCannotUse) {
    // Stands in for a modal dialog with a button whose hot letter is also a status line key. The
    // button's 1086 is the value of cmDefaults, a command the base dialog leaves alone.
    struct TRecordingDialog : TDialog {
        std::vector<uint16_t>& Seen;
        explicit TRecordingDialog(std::vector<uint16_t>& seen)
            : TDialog(TRect(0, 0, 34, 11), "SetUp Dialog"), Seen(seen) {
            Insert(new TButton(TRect(10, 8, 24, 10), "~D~efault", 1086, bfNormal));
        }
        void HandleEvent(TEvent& e) override {
            // The base class goes first. A command it has used up is no longer an evCommand
            // afterwards, so Seen gets only what it left over.
            TDialog::HandleEvent(e);
            if (e.What == evCommand) Seen.push_back(e.Message.Command);
        }
    };
    std::vector<uint16_t> seen;
    // ExecView returns only when the dialog ends, so the lambda is still waiting while the test
    // sends Alt-D. The Esc further down ends the dialog, and only then is it deleted; seen has to
    // live until that point.
    ui.Exec([&] {
        auto* dlg = new TRecordingDialog(seen);
        Desktop->ExecView(dlg);
        delete dlg;
    });
    ui.Key(kbAltD, 0, kbAltShift);
    EXPECT_EQ(seen, std::vector<uint16_t>{1086});
    ui.Key(kbEsc);
    EXPECT_TRUE(app->Tools.empty()) << "no transfer dialog was asked for";
}

TEST_F(CncAppTest, LowMemoryRefusesADialogWithTheMessage) {
    // The second callback is the one that answers whether memory is low; here it says yes to
    // whoever asks.
    SetMemoryService({nullptr, [] { return true; }});
    // Starts at 0 and is written only when ExecuteDialog returns, which is after Esc has closed
    // the message. Hence cmCancel is checked at the end and not beside the message text.
    uint16_t r = 0;
    ui.Exec([&] {
        r = Application->ExecuteDialog(new TDialog(TRect(0, 0, 30, 8), "Unwanted"), nullptr);
    });
    EXPECT_TRUE(ui.Contains("Not enough memory for this")) << ui.Text();
    EXPECT_FALSE(ui.Contains("Unwanted"));
    ResetMemoryService();
    ui.Key(kbEsc);
    EXPECT_EQ(r, cmCancel);
    EXPECT_FALSE(ui.Contains("Not enough memory")) << ui.Text();
}

TEST_F(CncAppTest, ClockBlinksOncePerSecondAndRedrawsOnlyOnChange) {
    EXPECT_EQ(ui.Term().RowText(0, 74, 5), "09:05");
    // Setting the clock changes nothing on the screen by itself; the new text appears in the idle
    // pass that follows.
    ui.Call([&] { clock.Set(2021, 3, 5, 9, 5, 8); });
    ui.IdlePasses(1);
    EXPECT_EQ(ui.Term().RowText(0, 74, 5), "09 05");
    // Three more passes within second 8 must leave the blank in place: the colon follows the
    // second, not the number of passes.
    ui.IdlePasses(3);
    EXPECT_EQ(ui.Term().RowText(0, 74, 5), "09 05") << "same second: no new text";

    ui.Call([&] { clock.Set(2021, 3, 5, 23, 59, 59); });
    ui.IdlePasses(1);
    EXPECT_EQ(ui.Term().RowText(0, 74, 5), "23:59");
    // Second 59 is odd and shows the colon, second 0 is even and shows the blank, so midnight
    // reads "00 00" while the date moves on to the 6th.
    ui.Call([&] { clock.Set(2021, 3, 6, 0, 0, 0); });
    ui.IdlePasses(1);
    EXPECT_EQ(ui.Term().RowText(0, 74, 5), "00 00");
    EXPECT_EQ(ui.Term().RowText(0, 62, 10), "06-03-2021") << "the date turns at midnight";
}

TEST_F(CncAppTest, IndicatorsFollowATerminalResize) {
    // The screen grows by 20 columns and 5 rows. The date moves from column 62 to 82 and the clock
    // from 74 to 94, both keeping their distance to the right edge, and the status line goes from
    // row 24 to 29.
    ui.Input([](HeadlessTerminal& t) { t.Resize(100, 30); });
    EXPECT_EQ(ui.Term().RowText(0, 82, 10), "05-03-2021");
    EXPECT_EQ(ui.Term().RowText(0, 94, 5), "09:05");
    EXPECT_NE(ui.Row(29).find("F10 Menu"), std::string::npos);
}

} // namespace

namespace {

// The editor side of the desktop, on a temporary drive C.
class CncAppEditorTest : public CncAppTest {
protected:
    // The host directory that stands for drive C: "C:\\PART.NC" in the program is Dir + "/PART.NC"
    // for the test's own file calls.
    std::string Dir;
    void SetUp() override {
        char tmpl[] = "/tmp/vardlink-app-XXXXXX";
        // mkdtemp writes the name it chose over the X's, so tmpl must be a writable array and not
        // a pointer to a literal.
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        Dir = tmpl;
        FILE* f = fopen((Dir + "/PART.NC").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fputs("G01 X10\r\nM30\r\n", f);
        fclose(f);
        // The drive table and the current directory are in place before the base SetUp starts the
        // application, so a name typed without a drive is looked up in Dir.
        SetDriveTable({{'C', Dir}});
        ChDir("C:\\");
        CncAppTest::SetUp();
    }
    void TearDown() override {
        // The base part runs first, then the directory is removed. The chdir leaves the deleted
        // directory before InitDrives sets up the drives again.
        CncAppTest::TearDown();
        std::string cmd = "rm -rf '" + Dir + "'";
        if (system(cmd.c_str()) != 0) ADD_FAILURE() << cmd;
        if (chdir("/") != 0) ADD_FAILURE();
        InitDrives();
    }
};

// A controller's error names a line: Search, Go to line (Alt-G) takes the
// editor's cursor there; a line the text does not have is refused, saying
// which there are. Without an editor the item is dimmed.
TEST_F(CncAppEditorTest, GoToLineMovesTheCursorToTheLineNamed) {
    // Starts as true, so the check below also fails if the call never ran.
    bool enabled = true;
    ui.Call([&] { enabled = TView::CommandEnabled(cmGotoLine); });
    EXPECT_FALSE(enabled);
    ui.Command(cmNew);
    ui.Input([](HeadlessTerminal& t) {
        for (int i = 1; i <= 30; ++i) {
            t.PushKey(0, 'N', 0);
            for (char c : std::to_string(i * 10)) t.PushKey(0, static_cast<uint8_t>(c), 0);
            t.PushKey(kbEnter, '\r', 0);
        }
    });
    ui.Key(kbAltG, 0, kbAltShift);
    ASSERT_TRUE(ui.Contains("Go to line")) << ui.Text();
    ui.Type("12");
    ui.Key(kbEnter, 13);
    EXPECT_FALSE(ui.Contains("Go to line"));
    EXPECT_NE(ui.Row(23).find(" 12:1 "), std::string::npos) << ui.Row(23);
    ui.Type("X");
    EXPECT_TRUE(ui.Contains("XN120")) << "typing goes on at the start of line 12\n" << ui.Text();

    // One number past the end, one below the first line and one word that is no number. The first
    // Enter sends the entry, the second closes the refusal.
    for (const char* bad : {"99", "0", "twelve"}) {
        SCOPED_TRACE(bad);
        ui.Key(kbAltG, 0, kbAltShift);
        ui.Type(bad);
        ui.Key(kbEnter, 13);
        EXPECT_TRUE(ui.Contains(std::string("There is no line ") + bad + ".")) << ui.Text();
        EXPECT_TRUE(ui.Contains("lines 1 to 31.")) << ui.Text();
        ui.Key(kbEnter, 13);
        EXPECT_NE(ui.Row(23).find(" 12:2 "), std::string::npos) << "the cursor stays";
    }
}

// Windows, List (Alt-0): the open windows, front first; the one chosen
// comes to the front.
TEST_F(CncAppEditorTest, TheWindowListBringsTheChosenWindowToTheFront) {
    ui.Exec([&] { app->OpenEditorWindow("C:\\PART.NC", true); });
    ui.Command(cmNew);
    EXPECT_NE(ui.Row(1).find("Untitled"), std::string::npos);
    ui.Key(kbAlt0, 0, kbAltShift);
    ASSERT_TRUE(ui.Contains("Windows")) << ui.Text();
    int x = 0, y = 0, x2 = 0, y2 = 0;
    ASSERT_TRUE(ui.Term().Find("Untitled", x, y));
    ASSERT_TRUE(ui.Term().Find("C:\\PART.NC", x2, y2)) << ui.Text();
    EXPECT_GT(y2, y) << "front first";
    // The list starts on the front window, Untitled; one step down is PART.NC.
    ui.Key(kbDown);
    ui.Key(kbEnter, 13);
    EXPECT_NE(ui.Row(1).find("PART.NC"), std::string::npos) << ui.Text();
    EXPECT_FALSE(ui.Contains("Go to"));
}

// File, Open remembers the last eight files opened, newest first, by their
// full names.
TEST_F(CncAppEditorTest, OpenOffersTheLastEightFilesOpened) {
    // The history is shared by the whole program, so names left by an earlier test would otherwise
    // be counted here.
    ui.Call([] { ClearHistory(); });
    for (int i = 1; i <= 10; ++i) {
        ui.Key(kbF3);
        ASSERT_TRUE(ui.Contains("Open file"));
        char typed[16];
        snprintf(typed, sizeof typed, "F%d.NC", i);
        ui.Type(typed);
        ui.Key(kbEnter, 13);
        ASSERT_FALSE(ui.Contains("Open file")) << ui.Text();
    }
    std::vector<std::string> offered;
    ui.Call([&] {
        // List 100 is the one the Open dialog fills, with index 0 the newest name.
        for (int i = 0; i < HistoryCount(100); ++i) offered.push_back(HistoryStr(100, i));
    });
    std::vector<std::string> want;
    // Ten names went in and eight stay: F10 down to F3, with F1 and F2 pushed out.
    for (int i = 10; i >= 3; --i) {
        char full[16];
        snprintf(full, sizeof full, "C:\\F%d.NC", i);
        want.push_back(full);
    }
    EXPECT_EQ(offered, want);
}

TEST_F(CncAppEditorTest, OpenFileDialogOnStarDotStarAndEscOpensNothing) {
    ui.Key(kbF3);
    ASSERT_TRUE(ui.Contains("Open file"));
    int x, y;
    ASSERT_TRUE(ui.Term().Find("*.*", x, y));
    ui.Key(kbEsc);
    EXPECT_FALSE(ui.Contains("Open file"));
    int windows = 0;
    ui.Call([&] { windows = Desktop->Count(); });
    EXPECT_EQ(windows, 2) << "background and the hidden clipboard window only";
}

TEST_F(CncAppEditorTest, ChosenFileOpensInAnEditorCoveringTheDesktop) {
    ui.Key(kbF3);
    // The typed name replaces the "*.*" the dialog starts with.
    ui.Type("PART.NC");
    ui.Key(kbEnter);
    EXPECT_FALSE(ui.Contains("Open file"));
    EXPECT_NE(ui.Row(1).find("C:\\PART.NC"), std::string::npos) << ui.Row(1);
    EXPECT_EQ(ui.Term().RowText(1, 0, 1), "\xE2\x95\x94") << "frame at the desktop's top left";
    EXPECT_EQ(ui.Term().RowText(23, 0, 1), "\xE2\x95\x9A")
        << "its bottom row just above the status line";
    EXPECT_EQ(ui.Term().RowText(23, 79, 1), "\xE2\x94\x98")
        << "the resize corner in the last column";
    // Row 0 is the menu bar and row 1 the frame, so the text begins at row 2, column 1.
    EXPECT_EQ(ui.Term().RowText(2, 1, 7), "G01 X10");
    // With an editor in front, Save and the Search items come alive.
    EXPECT_TRUE(TView::CommandEnabled(cmSave));
    EXPECT_TRUE(TView::CommandEnabled(cmFind));
    EXPECT_EQ(Attr(1, 24), Attr(10, 24)) << "F2 Save no longer dimmed";
}

TEST_F(CncAppEditorTest, OpenOfANewNameStartsAnEmptyEditorUnderThatName) {
    ui.Key(kbF3);
    ui.Type("NEWPROG.NC");
    ui.Key(kbEnter);
    EXPECT_FALSE(ui.Contains("File not found.")) << ui.Text();
    EXPECT_FALSE(ui.Contains("Open file"));
    EXPECT_NE(ui.Row(1).find("C:\\NEWPROG.NC"), std::string::npos) << ui.Row(1);
    EXPECT_EQ(ui.Term().RowText(2, 1, 10), std::string(10, ' ')) << "an empty text";
    // Nothing is written until the operator saves.
    struct stat st;
    EXPECT_NE(stat((Dir + "/NEWPROG.NC").c_str(), &st), 0);
    ui.Type("G00 X0");
    ui.Key(kbF2);
    ASSERT_EQ(stat((Dir + "/NEWPROG.NC").c_str(), &st), 0);
    // "G00 X0" is six characters: saving adds no line end of its own.
    EXPECT_EQ(st.st_size, 6);
}

TEST_F(CncAppEditorTest, OpenStillRefusesANameThatCannotBeAFile) {
    // In a directory that is not there; with a character no file name holds;
    // a new name the listing would not show.
    const std::pair<const char*, const char*> cases[] = {
        {"NODIR\\NEW.NC", "Path not found."},
        {"BAD\"NAME.NC", "Invalid file name."},
        {".HIDDEN.NC", "Invalid file name."},
    };
    for (const auto& [typed, refusal] : cases) {
        SCOPED_TRACE(typed);
        ui.Key(kbF3);
        ASSERT_TRUE(ui.Contains("Open file"));
        ui.Type(typed);
        ui.Key(kbEnter);
        EXPECT_TRUE(ui.Contains(refusal)) << ui.Text();
        ui.Key(kbEnter); // the box's OK
        EXPECT_TRUE(ui.Contains("Open file")) << "the dialog stays for another try";
        ui.Key(kbEsc);
        EXPECT_FALSE(ui.Contains("Open file"));
    }
    int windows = 0;
    ui.Call([&] { windows = Desktop->Count(); });
    EXPECT_EQ(windows, 2) << "no editor opened";
}

TEST_F(CncAppEditorTest, NamesLongerThan79CharactersOpenTheFileTheyName) {
    // C:\PROGRAMS\FIXTURE1\... down to a name of well over 79 characters.
    std::string host = Dir, dos = "C:";
    for (const char* part : {"PROGRAMS", "FIXTURE1", "OPERAT10", "SPINDLE2", "ROUGHING", "PASSES03",
                             "LEFTSIDE", "FINISHED"}) {
        // The host path and the DOS path grow side by side, one directory a round, because mkdir
        // needs the parent to exist. The DOS name ends up at 2 + 8 * 9 + 12 = 86 characters.
        host += std::string("/") + part;
        dos += std::string("\\") + part;
        ASSERT_EQ(mkdir(host.c_str(), 0755), 0);
    }
    dos += "\\PART0001.NC";
    ASSERT_GT(dos.size(), 79u);
    FILE* f = fopen((host + "/PART0001.NC").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs("N10 G00 Z5\r\n", f);
    fclose(f);
    ui.Call([&] { EXPECT_NE(app->OpenEditorWindow(dos, true), nullptr); });
    EXPECT_EQ(ui.Term().RowText(2, 1, 10), "N10 G00 Z5");
}

TEST_F(CncAppEditorTest, NewOpensAnUntitledEditor) {
    ui.Command(cmNew);
    EXPECT_NE(ui.Row(1).find("Untitled"), std::string::npos) << ui.Row(1);
    EXPECT_TRUE(TView::CommandEnabled(cmSearchAgain));
}

// Opening a file that is already open brings its window to the front, by
// whatever name it is typed; the edit in it stays and no second window
// could later save over it.
TEST_F(CncAppEditorTest, OpenOfAFileAlreadyOpenBringsItsWindowToTheFront) {
    ui.Key(kbF3);
    ui.Type("PART.NC");
    ui.Key(kbEnter);
    // Left unsaved on purpose: a window loaded afresh from the file would show "G01 X10" without
    // the N5.
    ui.Type("N5 ");
    ui.Command(cmNew);
    EXPECT_NE(ui.Row(1).find("Untitled"), std::string::npos) << ui.Row(1);
    int windows = 0;
    ui.Call([&] { windows = Desktop->Count(); });
    for (const char* typed : {"part.nc", "C:\\PART.NC"}) {
        SCOPED_TRACE(typed);
        // Covers the PART.NC window again, so that the Open has something to bring forward. This
        // is the one window a round may add: the count goes from 4 to 5, then to 6.
        ui.Command(cmNew);
        ui.Key(kbF3);
        ui.Type(typed);
        ui.Key(kbEnter);
        EXPECT_NE(ui.Row(1).find("C:\\PART.NC"), std::string::npos) << ui.Row(1);
        EXPECT_EQ(ui.Term().RowText(2, 1, 10), "N5 G01 X10");
        int now = 0;
        ui.Call([&] { now = Desktop->Count(); });
        EXPECT_EQ(now, ++windows) << "only the untitled window was added";
    }
}

} // namespace

namespace {

// Counts how often each indicator rebuilds its text, which is what it then
// redraws.
struct TCountingClock : TClockView {
    using TClockView::TClockView;
    int Built = 0;
    // Counts and then passes the call on, so TimeStr still holds the real text.
    std::string FormatTimeStr(uint16_t h, uint16_t m) override {
        ++Built;
        return TClockView::FormatTimeStr(h, m);
    }
};
struct TCountingDate : TDateView {
    using TDateView::TDateView;
    int Built = 0;
    std::string FormatDateStr(uint16_t y, uint16_t m, uint16_t d) override {
        ++Built;
        return TDateView::FormatDateStr(y, m, d);
    }
};

TEST(Indicators, RebuildAndRedrawOnlyWhenWhatTheyShowChanges) {
    setenv("TZ", "UTC", 1);
    tzset();
    TFixedClock clock;
    clock.Set(2021, 3, 5, 9, 5, 7);
    SetClockService(&clock);
    // The views are updated without an owner or a running application; only the clock service is
    // needed.
    TCountingClock c(TRect(0, 0, 6, 1));
    TCountingDate d(TRect(0, 0, 18, 1));
    for (int i = 0; i < 5; ++i) {
        c.Update();
        d.Update();
    }
    EXPECT_EQ(c.Built, 1);
    EXPECT_EQ(d.Built, 1);
    EXPECT_EQ(c.TimeStr, "09:05");
    EXPECT_EQ(d.DateStr, "05-03-2021");
    clock.Set(2021, 3, 5, 9, 5, 8);
    c.Update();
    d.Update();
    EXPECT_EQ(c.Built, 2);
    EXPECT_EQ(c.TimeStr, "09 05");
    EXPECT_EQ(d.Built, 1) << "same day";
    // Same day number, different month: comparing the day alone would miss this change.
    clock.Set(2021, 4, 5, 9, 5, 8);
    d.Update();
    EXPECT_EQ(d.DateStr, "05-04-2021") << "a date set elsewhere shows at the next update";
    // A plain TEST has no TearDown, and clock is a local that ends with this function, so the
    // service must let go of it here.
    SetClockService(nullptr);
}

} // namespace
