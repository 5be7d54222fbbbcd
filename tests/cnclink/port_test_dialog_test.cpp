// The parallel port test: the pattern on the wire step by step, one step per
// event, and the dialog on the screen.
#include "cnclink/port_test_dialog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/ui/desktop.h"
#include "platform/ui/input_line.h"
#include "platform/ui/program.h"
#include "tests/cnclink/link_fixture.h"
#include "tests/dialogs/dialog_screen.h"
#include "tests/support/screen_compare.h"
#include "tests/support/ui_harness.h"

namespace {

using ::testing::ElementsAre;
using Access = RecordingPort::Access;
using Event = RecordingPort::Event;

// Drives the port test dialog on the recording port, first by handing events straight to
// HandleEvent, then through the real event loop on a headless screen. A running test makes one
// step per event before it acts on the event itself: the count goes up by one, its complement goes
// to the data register and the control register gets 0x06, then 0x0E. The running flag and the
// count live outside the dialog and outlast it, so the fixture resets them around each test.
struct PortTestDialogTest : ::testing::Test, LinkFixture {
    PortTestDialogTest() { ResetPortTest(); }
    ~PortTestDialogTest() override { ResetPortTest(); }

    // Taking the event by value gives HandleEvent an object of its own, so temporaries and entries
    // of a const table can be sent.
    static void Send(TPortTestDialog& d, TEvent e) { d.HandleEvent(e); }
    static void Start(TPortTestDialog& d) { Send(d, TEvent::Command(cmPortTestStart)); }
};

// Count 1 goes out inverted, ~0x01 = 0xFE. The virtual clock makes the stamps exact: the strobe
// starts 1 ms after the data and ends 1 ms later. The 9 ms wait shows only among the clock's
// waits, because no write follows it.
TEST_F(PortTestDialogTest, OneStepWritesTheCountAndPulsesTheStrobe) {
    TPortTestDialog d;
    Start(d);
    EXPECT_TRUE(port->Events().empty()) << "the event that starts it makes no step";
    Send(d, TEvent{});
    const uint64_t t = port->Events().at(0).micros;
    EXPECT_THAT(port->Events(),
                ElementsAre(Event{Access::kData, 0xFE, t}, Event{Access::kControl, 0x06, t + 1000},
                            Event{Access::kControl, 0x0E, t + 2000}));
    EXPECT_THAT(clock.Waits(), ElementsAre(1u, 1u, 9u));
    EXPECT_EQ(d.Display->Data, "  1");
}

// If the step read Settings, waits of 50 and 60 would turn up here.
TEST_F(PortTestDialogTest, FixedTimingsIgnoreTheLiveSettings) {
    Settings.StrobeDelay = 50;
    Settings.NotLFDelay = 60;
    TPortTestDialog d;
    Start(d);
    Send(d, TEvent{});
    EXPECT_THAT(clock.Waits(), ElementsAre(1u, 1u, 9u));
}

TEST_F(PortTestDialogTest, CounterWrapsAfter255Steps) {
    TPortTestDialog d;
    Start(d);
    // Step 255 writes ~0xFF = 0x00; step 256 takes the count back to 0 and writes ~0x00 = 0xFF.
    // The total of 256 writes shows that the wrap neither skips nor repeats a step.
    for (int i = 0; i < 255; ++i) Send(d, TEvent{});
    EXPECT_EQ(d.Display->Data, "255");
    EXPECT_EQ(port->Written(Access::kData).back(), 0x00);
    Send(d, TEvent{});
    EXPECT_EQ(d.Display->Data, "  0");
    EXPECT_EQ(port->Written(Access::kData).back(), 0xFF);
    EXPECT_EQ(port->Written(Access::kData).size(), 256u);
}

TEST_F(PortTestDialogTest, EveryKindOfEventMakesExactlyOneStep) {
    TPortTestDialog d;
    Start(d);
    const TEvent events[] = {TEvent{}, TEvent::Key(kbDown), TEvent::Command(cmPortTestStop)};
    for (const TEvent& e : events) Send(d, e);
    EXPECT_EQ(port->Written(Access::kData).size(), 3u) << "the stop itself still steps";
    EXPECT_FALSE(PortTestRunning);
    Send(d, TEvent{});
    EXPECT_EQ(port->Written(Access::kData).size(), 3u);
    EXPECT_EQ(PortTestCounter, 3);
}

TEST_F(PortTestDialogTest, StartWhileRunningRestartsTheCount) {
    TPortTestDialog d;
    Start(d);
    for (int i = 0; i < 5; ++i) Send(d, TEvent{});
    Start(d); // one more step (6), then back to 0
    EXPECT_TRUE(PortTestRunning);
    // Had the count gone on, this would be step 7 and write ~0x07 = 0xF8.
    Send(d, TEvent{});
    EXPECT_EQ(port->Written(Access::kData).back(), 0xFE);
    EXPECT_EQ(d.Display->Data, "  1");
}

TEST_F(PortTestDialogTest, ClosingStopsAndReopeningShowsTheLastCount) {
    {
        TPortTestDialog d;
        Start(d);
        for (int i = 0; i < 7; ++i) Send(d, TEvent{});
    }
    // Destroying the dialog is what cleared the flag; no stop command was sent.
    EXPECT_FALSE(PortTestRunning);
    TPortTestDialog again;
    EXPECT_EQ(again.Display->Data, "  7");
    const auto writes = port->Events().size();
    Send(again, TEvent{});
    EXPECT_EQ(port->Events().size(), writes) << "reopened stopped";
}

// On the screen, through the real event loop.
struct PortTestScreenTest : PortTestDialogTest {
    UiHarness ui{80, 25};
    bool ended = false;
    ScreenOrigin o{};

    // The flag turns true only after ExecuteDialog has returned, so false means that the dialog is
    // still up.
    void Open() {
        ended = false;
        ui.Exec([this] {
            Application->ExecuteDialog(new TPortTestDialog(), nullptr);
            ended = true;
        });
    }
    std::string Shown() { return ui.Term().RowText(o.Y + 2, o.X + 4, 3); }
};

TEST_F(PortTestScreenTest, LayoutFocusAndReopening) {
    ui.Start();
    o = CentredOrigin(ui.Term(), 25, 7);
    Open();
    EXPECT_TRUE(RegionMatches(ui.Term(), o.X, o.Y,
                              {"╔═[■] Paralel test ═════╗", "║                       ║",
                               "║     0                 ║", "║                       ║",
                               "║   Start  ▄   Stop  ▄  ║", "║   ▀▀▀▀▀▀▀▀  ▀▀▀▀▀▀▀▀  ║",
                               "╚═══════════════════════╝"}))
        << DumpScreen(ui.Term());
    EXPECT_EQ(ButtonFace(ui.Term(), o.X + 2, o.Y + 4), FocusedButtonAttr);
    EXPECT_GT(ui.Term().LastReadTimeout(), 0) << "stopped: the program waits for input";

    ui.Type("s");
    // The key, the command it makes, then two idle passes: the last two
    // are steps.
    EXPECT_THAT(port->Written(Access::kData), ElementsAre(0xFE, 0xFD));
    EXPECT_EQ(Shown(), "  2");
    EXPECT_EQ(ui.Term().LastReadTimeout(), 0) << "running: empty events without a wait";
    ui.IdlePasses(10);
    EXPECT_EQ(Shown(), " 12");

    ui.Key(kbEsc); // Esc still steps once, then the dialog ends
    ASSERT_TRUE(ended);
    EXPECT_FALSE(PortTestRunning);
    const auto writes = port->Written(Access::kData).size();
    Open();
    // Pads the number to three columns as the dialog does. Bytes written and count agree only
    // below 256 steps, where the count wraps.
    EXPECT_EQ(Shown(), std::to_string(writes).insert(0, 3 - std::to_string(writes).size(), ' '));
    ui.IdlePasses(5);
    EXPECT_EQ(port->Written(Access::kData).size(), writes) << "reopened stopped";
    ui.Type("o");
    EXPECT_EQ(port->Written(Access::kData).size(), writes);
}

// The port test's bytes must not land inside a paused part program: the
// operator is asked to stop the transfer first.
TEST_F(PortTestScreenTest, APausedTransferIsStoppedFirstOrNothingOpens) {
    ui.Start();
    LoadBytes({'G', '0', '1'});
    // Cancel goes first and leaves its transfer paused; OK goes last, so the machine is idle for
    // the call after the loop that must not ask.
    for (bool ok : {false, true}) {
        StartTransfer();
        TransferStep(); // a lead-in byte is out: paused in the middle
        port->Clear();
        int answer = -1;
        ui.Exec([&] { answer = MayRunPortTest() ? 1 : 0; });
        ASSERT_TRUE(ui.Contains("Stop the paused transfer of")) << DumpScreen(ui.Term());
        EXPECT_TRUE(ui.Contains("PROG.NC?")) << DumpScreen(ui.Term());
        ui.Key(ok ? kbEnter : kbEsc);
        EXPECT_EQ(answer, ok ? 1 : 0);
        EXPECT_EQ(TransferState, ok ? tsIdle : tsStrobe) << "Cancel leaves the transfer paused";
        // Only data writes must be absent: stopping a transfer in its strobe still completes the
        // pulse on the control register.
        EXPECT_TRUE(port->Written(Access::kData).empty());
    }
    int answer = -1;
    ui.Exec([&] { answer = MayRunPortTest() ? 1 : 0; });
    EXPECT_EQ(answer, 1) << "no transfer: nothing to ask";
}

} // namespace
