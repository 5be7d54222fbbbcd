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

} // namespace
