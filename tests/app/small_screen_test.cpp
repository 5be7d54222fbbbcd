// The desktop on a terminal that shrinks to almost nothing and grows back:
// every view returns to the place and size it had, cell for cell.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/cnc_app.h"
#include "program/commands.h"
#include "platform/dos/clock.h"
#include "platform/dos/memory.h"
#include "platform/ui/button.h"
#include "platform/ui/desktop.h"
#include "platform/ui/dialog.h"
#include "platform/ui/static_text.h"
#include "tests/support/fixed_clock.h"
#include "tests/support/screen_compare.h"
#include "tests/support/ui_harness.h"

namespace {

// Runs the real application with the time held still. The screens are compared cell for cell, and
// a clock that blinked between two snapshots would make them differ.
class SmallScreenTest : public ::testing::Test {
protected:
    TFixedClock clock;
    UiHarness ui{80, 25};

    void SetUp() override {
        setenv("TZ", "UTC", 1);
        tzset();
        clock.Set(2021, 3, 5, 9, 5, 7);
        SetClockService(&clock);
        ui.Start([](Terminal& t) { return std::make_unique<TCncApp>(t); });
    }
    void TearDown() override {
        SetClockService(nullptr);
        ResetMemoryService();
    }
    void Resize(int w, int h) {
        ui.Input([w, h](HeadlessTerminal& t) { t.Resize(w, h); });
    }
};

// Build leaves its dialog or menu open, so the resizes hit the application while that is still
// waiting for input.
struct Scene {
    const char* Name;
    std::function<void(UiHarness&)> Build;
};

// The dialog is 50 x 12, so it is wider than the 40-column screen and as high as all its 12 rows.
// Its text and button must come back in full, not cut to what fitted meanwhile.
void OpenZoomedEditorAndDialog(UiHarness& ui) {
    ui.Command(cmNew);
    ui.Key(kbF5);
    ui.Exec([] {
        auto* d = new TDialog(TRect(0, 0, 50, 12), "Wide dialog");
        d->Options |= ofCentered;
        d->Insert(new TStaticText(TRect(3, 2, 47, 4),
                                  "A text that needs the whole width of this dialog to show."));
        d->Insert(new TButton(TRect(20, 8, 30, 10), "~O~K", cmOK, bfDefault));
        d->SelectNext(false);
        Desktop->ExecView(d);
        delete d;
    });
}

void OpenMenu(UiHarness& ui) {
    ui.Command(cmNew);
    ui.Command(cmNew);
    ui.Key(kbAltW, 0, kbAltShift);
    ui.Key(kbDown);
}

TEST_F(SmallScreenTest, EveryViewReturnsToItsLayoutAfterOneByOne) {
    const Scene scenes[] = {
        {"zoomed editor under a dialog", OpenZoomedEditorAndDialog},
        {"open menu over two editors", OpenMenu},
    };
    for (const Scene& s : scenes) {
        SCOPED_TRACE(s.Name);
        s.Build(ui);
        // Colours are kept as well as characters, since a lost focus or highlight may show in the
        // attributes alone.
        const std::string text = ui.Text(), attrs = ui.Term().AttrText();
        // Nothing is compared at the small sizes; they just have to be survived. The last step
        // returns to the starting size.
        for (auto [w, h] : {std::pair{40, 12}, {1, 1}, {3, 2}, {80, 25}}) Resize(w, h);
        EXPECT_EQ(ui.Text(), text);
        EXPECT_EQ(ui.Term().AttrText(), attrs);
        // Straight from 80 x 25 to 1 x 1 and back as well.
        Resize(1, 1);
        Resize(80, 25);
        EXPECT_EQ(ui.Text(), text);
        EXPECT_EQ(ui.Term().AttrText(), attrs);
        // Three Escs serve both scenes. Closing all editors then gives the next scene an empty
        // desktop.
        for (int i = 0; i < 3; ++i) ui.Key(kbEsc);
        ui.Command(cmCloseAll);
    }
}

// Cells the program never wrote after a size change keep the terminal's
// blank (light grey on black), which no view of the desktop uses.
int UnpaintedCells(HeadlessTerminal& t) {
    int n = 0;
    for (int y = 0; y < t.Height(); ++y)
        for (int x = 0; x < t.Width(); ++x)
            if (t.AttrAt(x, y) == 0x07 && t.CharAt(x, y) == ' ') ++n;
    return n;
}

void TileTwoEditors(UiHarness& ui) {
    ui.Command(cmNew);
    ui.Command(cmNew);
    ui.Command(cmTile);
}

TEST_F(SmallScreenTest, EveryCellIsPaintedAfterASizeChange) {
    const Scene scenes[] = {
        {"two tiled editors", TileTwoEditors},
        {"the calculator", [](UiHarness& u) { u.Command(cmCalculator); }},
        {"the date and time dialog", [](UiHarness& u) { u.Command(cmDateTime); }},
    };
    for (const Scene& s : scenes) {
        SCOPED_TRACE(s.Name);
        s.Build(ui);
        ASSERT_EQ(UnpaintedCells(ui.Term()), 0) << DumpScreen(ui.Term());
        for (auto [w, h] : {std::pair{40, 12}, {60, 20}, {80, 25}}) {
            Resize(w, h);
            EXPECT_EQ(UnpaintedCells(ui.Term()), 0) << w << " x " << h << "\n" << DumpScreen(ui.Term());
        }
        for (int i = 0; i < 3; ++i) ui.Key(kbEsc);
        ui.Command(cmCloseAll);
    }
}

// An editor's cursor stays in view when the screen grows and shrinks back:
// the screen is the one before, cursor line included.
TEST_F(SmallScreenTest, AnEditorsCursorStaysInViewThroughASizeChange) {
    ui.Command(cmNew);
    std::string text;
    for (int i = 1; i <= 200; ++i) text += "line " + std::to_string(i) + "\r";
    ui.Input([&](HeadlessTerminal& t) {
        for (char c : text) {
            if (c == '\r')
                t.PushKey(kbEnter, '\r', 0);
            else
                t.PushKey(0, static_cast<uint8_t>(c), 0);
        }
    });
    ui.Type("end");
    ui.Key(kbCtrlPgDn);
    const std::string before = ui.Text();
    ASSERT_TRUE(ui.Contains("end")) << DumpScreen(ui.Term());
    Resize(80, 72);
    Resize(80, 25);
    EXPECT_TRUE(ui.Contains("end")) << "the cursor's line is off the view\n" << DumpScreen(ui.Term());
    EXPECT_EQ(ui.Text(), before);
}

// More windows than a cascade has steps for: the ones in front are
// cascaded, and the operator is told how many stay behind.
TEST_F(SmallScreenTest, ACascadeOfTooManyWindowsCascadesWhatFitsAndSaysSo) {
    for (int i = 0; i < 30; ++i) ui.Command(cmNew);
    ui.Command(cmCascade);
    EXPECT_TRUE(ui.Contains("12 of the 30 windows did not fit")) << DumpScreen(ui.Term());
    ui.Key(kbEnter);
    // 18 steps of one cell leave the last window its smallest height.
    EXPECT_NE(ui.Row(18).find("Untitled"), std::string::npos) << DumpScreen(ui.Term());
    EXPECT_EQ(ui.Term().RowText(18, 17, 1), "\xE2\x95\x94") << "the front window, 17 steps in";
}

// A menu that closes leaves nothing of itself on the windows under it.
TEST_F(SmallScreenTest, AClosedMenuLeavesNothingBehindAfterASizeChange) {
    TileTwoEditors(ui);
    Resize(40, 12);
    const std::string before = ui.Text();
    ui.Key(kbAltW, 0, kbAltShift);
    ui.Key(kbEsc);
    EXPECT_EQ(ui.Text(), before);
}

// At 40 columns the menu titles come first; the date and the clock show
// only where they do not cover one.
TEST_F(SmallScreenTest, IndicatorsGiveWayToTheMenuTitles) {
    for (auto [w, h] : {std::pair{40, 12}, {50, 12}, {56, 12}, {80, 25}}) {
        SCOPED_TRACE(w);
        Resize(w, h);
        EXPECT_EQ(ui.Term().RowText(0, 0, 37), "  File  Edit  Search  Tools  Windows ");
    }
    EXPECT_EQ(ui.Term().RowText(0, 62, 18), "05-03-2021  09:05 ");
}

// A dialog is kept inside the screen as it shrinks: moved in, not cut; one
// taller than the screen starts at its top and the keyboard's move brings
// the rest into view.
TEST_F(SmallScreenTest, ADialogStaysInsideTheScreenAndCanBeMovedToItsRest) {
    ui.Command(cmCalculator);
    int x0 = 0, y0 = 0;
    ASSERT_TRUE(ui.Term().Find("Calculator", x0, y0));
    Resize(40, 12);
    int x = 0, y = 0;
    ASSERT_TRUE(ui.Term().Find("Calculator", x, y)) << DumpScreen(ui.Term());
    EXPECT_EQ(y, 1) << "its top at the top of the desktop";
    // The calculator is 44 wide: its left edge at the screen's left edge.
    EXPECT_EQ(ui.Term().RowText(1, 0, 1), "\xE2\x95\x94") << DumpScreen(ui.Term());
    Resize(80, 25);
    ASSERT_TRUE(ui.Term().Find("Calculator", x, y));
    EXPECT_EQ(x, x0);
    EXPECT_EQ(y, y0) << "back in the middle";
    ui.Key(kbEsc);

    ui.Command(cmDateTime);
    Resize(40, 12);
    ASSERT_FALSE(ui.Contains("Update")) << DumpScreen(ui.Term());
    ui.Key(kbCtrlF5);
    for (int i = 0; i < 8; ++i) ui.Key(kbUp);
    ui.Key(kbEnter);
    EXPECT_TRUE(ui.Contains("Update")) << DumpScreen(ui.Term());
}

} // namespace
