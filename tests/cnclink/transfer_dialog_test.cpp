// The transfer dialog on the headless screen, driving the transmitter
// through the real event loop: layout, the command availability of every
// moment, loading and its refusals, stopping, closing and reopening.
#include "cnclink/transfer_dialog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "cnclink/transfer_panel.h"
#include "platform/ui/desktop.h"
#include "platform/ui/program.h"
#include "tests/cnclink/link_fixture.h"
#include "tests/dialogs/dialog_screen.h"
#include "tests/platform/dos/dos_fixture.h"
#include "tests/support/screen_compare.h"
#include "tests/support/ui_harness.h"

namespace {

using Access = RecordingPort::Access;

// An application whose pending idle request a test can look at.
class TProbeApp : public TApplication {
public:
    explicit TProbeApp(Terminal& t) : TApplication(t, nullptr, nullptr) {}
    void ForgetRequest() { IdleRequestMicros = -1; }
    int Request() const { return IdleRequestMicros; }
};

class TransferDialogTest : public DosTempTest, public LinkFixture {
protected:
    std::unique_ptr<UiHarness> ui;
    TProbeApp* app = nullptr;
    TCncDialog* dlg = nullptr; // while it runs
    ScreenOrigin o{};

    void SetUp() override {
        DosTempTest::SetUp();
        ui = std::make_unique<UiHarness>(80, 25);
        ui->Start([this](Terminal& t) {
            auto a = std::make_unique<TProbeApp>(t);
            app = a.get();
            return a;
        });
        o = CentredOrigin(ui->Term(), 60, 12);
        FollowLoopWaits(ui->Term());
    }
    void TearDown() override {
        ui.reset();
        DosTempTest::TearDown();
    }

    // The wait the dialog asks of the loop after handling e (-1: none).
    int RequestAfter(TCncDialog& d, TEvent e) {
        app->ForgetRequest();
        d.HandleEvent(e);
        return app->Request();
    }

    void Open() {
        ui->Exec([this] {
            dlg = new TCncDialog();
            Application->ExecuteDialog(dlg, nullptr);
            dlg = nullptr;
        });
    }
    void Close() {
        ui->Key(kbEsc);
        ASSERT_EQ(dlg, nullptr);
    }
    void Load(const std::string& file) {
        ui->Type("f");
        ui->Type("C:\\");
        ui->Key(kbEnter);
        ui->Type(file);
        ui->Key(kbEnter);
    }
    void RunToTheEnd() {
        for (int i = 0; i < 100 && TransferState != tsIdle; ++i) ui->IdlePasses(500);
        ASSERT_EQ(TransferState, tsIdle);
    }

    std::string NameField() { return ui->Term().RowText(o.Y + 2, o.X + 13, 45); }
    std::string CountField() { return ui->Term().RowText(o.Y + 3, o.X + 13, 5); }
    // The look of the three buttons, top to bottom: F focused, N normal, D dimmed.
    std::string Buttons() {
        std::string s;
        for (int y : {5, 7, 9}) {
            const uint8_t a = ButtonFace(ui->Term(), o.X + 5, o.Y + y);
            s += a == FocusedButtonAttr  ? 'F'
                 : a == NormalButtonAttr ? 'N'
                 : a == DimmedButtonAttr ? 'D'
                                         : '?';
        }
        return s;
    }
    bool ErrorShown(const std::string& text) {
        const auto box = CentredOrigin(ui->Term(), 40, 9);
        return ui->Term().RowText(box.Y, box.X, 40).find(" Error ") != std::string::npos &&
               ui->Contains(text);
    }
};

TEST_F(TransferDialogTest, LayoutTextsAndTheFirstOpening) {
    Open();
    EXPECT_TRUE(RegionMatches(ui->Term(), o.X, o.Y,
                              {"╔═[■]═══════════════ Dialog with VARDEN ═══════════════════╗",
                               "║                                                          ║",
                               "║ FileName :                                               ║",
                               "║ Trasfered:                                               ║",
                               "║                                                          ║",
                               "║          LoadFile     ▄                                  ║",
                               "║      ▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀                                  ║",
                               "║        InitTransfer   ▄                                  ║",
                               "║      ▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀                                  ║",
                               "║        StopTransfer   ▄                                  ║",
                               "║      ▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀                                  ║",
                               "╚══════════════════════════════════════════════════════════╝"}))
        << DumpScreen(ui->Term());
    // The two fields are the input lines' colour, at their bounds.
    EXPECT_TRUE(AttrIs(ui->Term(), o.X + 12, o.Y + 2, 46, 1, 0x1F));
    EXPECT_TRUE(AttrIs(ui->Term(), o.X + 12, o.Y + 3, 8, 1, 0x1F));
    EXPECT_EQ(ui->Term().AttrAt(o.X + 20, o.Y + 3), 0x7F);
    EXPECT_EQ(Buttons(), "FDD") << "only LoadFile, and the focus on it";
    EXPECT_GT(ui->Term().LastReadTimeout(), 0) << "nothing runs: the program waits for input";
    ui->Key(kbTab);
    EXPECT_EQ(Buttons(), "FDD") << "nothing else can take the focus";
}

TEST_F(TransferDialogTest, SendsAProgramOfTheLimitAndCanSendItAgain) {
    UseSimController();
    const std::string prog = PartProgram(MaxProgramSize);
    WriteHost(C + "/PROG.NC", prog);
    Open();
    Load("PROG.NC");
    EXPECT_EQ(NameField().substr(0, 11), "C:\\PROG.NC ");
    EXPECT_EQ(CountField(), " 7502");
    EXPECT_EQ(Buttons(), "DDN") << "running";
    EXPECT_LE(ui->Term().LastReadTimeoutMicros(), 9'000) << "running: no wait past a deadline";
    RunToTheEnd();
    EXPECT_EQ(CountField(), "    0");
    EXPECT_EQ(Buttons(), "FND") << "ended; the focus stayed on LoadFile";
    EXPECT_EQ(std::string(sim->Captured().begin(), sim->Captured().end()), prog);
    EXPECT_EQ(sim->ParityErrors(), 0u);
    EXPECT_GT(ui->Term().LastReadTimeout(), 0) << "ended: waiting for input again";

    const auto before = sim->Received().size();
    ui->Type("i");
    EXPECT_EQ(CountField(), " 7502");
    RunToTheEnd();
    const auto& rx = sim->Received();
    ASSERT_EQ(rx.size(), before * 2);
    for (std::size_t i = before; i < before + 16; ++i) ASSERT_EQ(rx[i], 0x00) << "a new lead-in";
    EXPECT_EQ(rx[before + 16] & 0x7F, prog[0]);
}

TEST_F(TransferDialogTest, OneByteTooLongIsReadButNotSent) {
    const std::string prog = PartProgram(MaxProgramSize + 1);
    WriteHost(C + "/LONG.NC", prog);
    Open();
    Load("LONG.NC");
    EXPECT_TRUE(ErrorShown("File too long!")) << DumpScreen(ui->Term());
    ui->Key(kbEnter);
    EXPECT_TRUE(port->Written(Access::kData).empty());
    EXPECT_EQ(TransferState, tsIdle);
    EXPECT_EQ(TransferBuffer[MaxProgramSize], static_cast<uint8_t>(prog.back()));
    EXPECT_EQ(Buttons(), "FDD") << "nothing to send again";
}

// Init stays off from a refused load until the next accepted one: the
// buffer no longer matches FileSize.
TEST_F(TransferDialogTest, RefusedLoadKeepsInitOffUntilTheNextGoodOne) {
    WriteHost(C + "/GOOD.NC", PartProgram(60));
    WriteHost(C + "/HUGE.NC", std::string(65521, 'X'));
    Open();
    Load("GOOD.NC");
    RunToTheEnd();
    EXPECT_EQ(Buttons(), "FND");

    std::memset(TransferBuffer, 0x5A, TransferBufferBytes);
    port->Clear();
    Load("HUGE.NC");
    EXPECT_TRUE(ErrorShown("File longer then buffer(65520)!")) << DumpScreen(ui->Term());
    ui->Key(kbEnter);
    EXPECT_EQ(FileSize, 65521);
    for (int i = 0; i < TransferBufferBytes; ++i) ASSERT_EQ(TransferBuffer[i], 0x5A) << i;
    EXPECT_EQ(Buttons(), "FDD");
    EXPECT_TRUE(port->Events().empty());

    ui->Type("f");
    ui->Key(kbEsc); // a cancelled load changes nothing
    EXPECT_EQ(Buttons(), "FDD");
    ui->Type("i");
    EXPECT_TRUE(port->Events().empty()) << "its hot key does nothing while dimmed";

    Load("GOOD.NC");
    RunToTheEnd();
    EXPECT_EQ(Buttons(), "FND");
}

// A declined file is a refused file: after Cancel to the check's question
// the dialog names the file that was declined, InitTransfer is off, and
// nothing of it (nor of the file before, whose bytes it overwrote) goes out.
TEST_F(TransferDialogTest, ADeclinedProgramIsNotSentByInitTransfer) {
    UseSimController();
    WriteHost(C + "/T3.NC", "G01 X1\r\nM30\r\n");
    std::string all;
    for (int i = 0; i < 273; ++i) all += static_cast<char>(i % 256);
    WriteHost(C + "/ALLB.BIN", all);
    Open();
    Load("T3.NC");
    RunToTheEnd();
    const auto strobes = sim->Strobes();
    Load("ALLB.BIN");
    ASSERT_TRUE(ui->Contains("Send anyway?")) << DumpScreen(ui->Term());
    ui->Key(kbEsc);
    EXPECT_EQ(NameField().substr(0, 13), "C:\\ALLB.BIN  ");
    EXPECT_EQ(CountField(), "     ");
    EXPECT_EQ(Buttons(), "FDD") << "InitTransfer is off";
    EXPECT_EQ(TTransferPanel::Lines()[0], "Not sent: ALLB.BIN declined");
    ui->Type("i");
    ui->Call([] { StartTransfer(); }); // not even a stray command sends it
    ui->IdlePasses(50);
    EXPECT_EQ(sim->Strobes(), strobes) << "nothing went out";
    EXPECT_EQ(TransferState, tsIdle);
    Load("T3.NC");
    RunToTheEnd();
    EXPECT_EQ(TTransferPanel::Lines()[0].substr(0, 14), "Done: 13 bytes");
}

// After a refusal the panel, the name field and the count speak of the
// refused file, never of the one sent before.
TEST_F(TransferDialogTest, AfterARefusalThePanelSaysWhatWasRefused) {
    WriteHost(C + "/T3.NC", "G01 X1\r\nM30\r\n");
    WriteHost(C + "/LONG.NC", PartProgram(MaxProgramSize + 1));
    WriteHost(C + "/HUGE.NC", std::string(65521, 'X'));
    Open();
    Load("T3.NC");
    RunToTheEnd();
    const struct {
        const char* file;
        const char* box;
        const char* panel;
    } refusals[] = {
        {"LONG.NC", "File too long!", "Not sent: LONG.NC is too long"},
        {"HUGE.NC", "File longer then buffer(65520)!", "Not sent: HUGE.NC is too long"},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.file);
        Load(r.file);
        EXPECT_TRUE(ErrorShown(r.box)) << DumpScreen(ui->Term());
        ui->Key(kbEnter);
        EXPECT_EQ(TTransferPanel::Lines()[0], r.panel);
        EXPECT_TRUE(ui->Contains(r.panel)) << DumpScreen(ui->Term());
        EXPECT_FALSE(ui->Contains("Done:"));
        EXPECT_EQ(NameField().substr(0, 3 + std::strlen(r.file)), std::string("C:\\") + r.file);
        EXPECT_EQ(CountField(), "     ");
        EXPECT_EQ(Buttons(), "FDD");
    }
    Close();
    Open();
    EXPECT_EQ(TTransferPanel::Lines()[0], "Not sent: HUGE.NC is too long") << "still so, reopened";
}

TEST_F(TransferDialogTest, StopLeavesTheRemainingCountAndInitStartsAfresh) {
    WriteHost(C + "/PROG.NC", PartProgram(200));
    Open();
    Load("PROG.NC");
    ui->IdlePasses(100); // lead-in and some of the file
    ui->Type("s");
    EXPECT_EQ(TransferState, tsIdle);
    const std::string left = CountField();
    EXPECT_LT(std::stoi(left), 202);
    EXPECT_GT(std::stoi(left), 0);
    EXPECT_EQ(Buttons(), "FND") << "stopped";
    ui->IdlePasses(20);
    EXPECT_EQ(CountField(), left);
    EXPECT_EQ(port->Written(Access::kControl).back(), 0x0E);

    port->Clear();
    ui->Type("i");
    EXPECT_EQ(CountField(), "  202");
    RunToTheEnd();
    const auto data = port->Written(Access::kData);
    ASSERT_EQ(data.size(), 2u * (16 + 201));
    EXPECT_EQ(data[0], 0xFF);
    EXPECT_EQ(data[32], static_cast<uint8_t>(~'N')) << "from the first byte";
}

// The machine stands still without its dialog and goes on when it is back.
// Reopened, the dialog shows where the transfer stands and can stop it:
// LoadFile and InitTransfer stay off until it ends or is stopped.
TEST_F(TransferDialogTest, ClosingPausesAndReopeningShowsTheTransferAndCanStopIt) {
    WriteHost(C + "/PROG.NC", PartProgram(30));
    Open();
    Load("PROG.NC");
    Close();
    const uint8_t leadIn = LeadIn;
    const auto events = port->Events().size();
    ASSERT_GT(leadIn, 8) << "still in the lead-in";
    ui->IdlePasses(50);
    EXPECT_EQ(port->Events().size(), events) << "frozen";
    EXPECT_EQ(port->Written(Access::kControl).back(), 0x0E) << "paused with the port at rest";

    Open();
    EXPECT_LT(LeadIn, leadIn) << "resumed at once";
    EXPECT_EQ(NameField().substr(0, 11), "C:\\PROG.NC ");
    EXPECT_EQ(CountField(), "   32");
    EXPECT_EQ(Buttons().substr(0, 2), "DD");
    EXPECT_NE(Buttons()[2], 'D') << "a paused transfer can be stopped";
    RunToTheEnd();
    EXPECT_EQ(CountField(), "    0");
    EXPECT_EQ(
        std::count_if(port->Events().begin(), port->Events().end(),
                      [](const RecordingPort::Event& e) { return e.access == Access::kData; }),
        2 * (16 + 31));
    EXPECT_EQ(Buttons().substr(1), "ND") << "ended";

    Close();
    Open();
    EXPECT_EQ(CountField(), "     ");
    EXPECT_EQ(Buttons(), "FDD") << "reopened after the end: load, but no send-again";
}

// The dead end of a controller that never gets ready: pause, reopen, stop,
// and another file can be loaded.
TEST_F(TransferDialogTest, APausedTransferToAStuckControllerCanBeStopped) {
    SimOptions stuck;
    stuck.stuck = true;
    UseSimController(stuck);
    WriteHost(C + "/PROG.NC", PartProgram(30));
    WriteHost(C + "/NEXT.NC", PartProgram(10));
    Open();
    Load("PROG.NC");
    ui->IdlePasses(20);
    Close();
    Open();
    EXPECT_EQ(CountField(), "   32");
    EXPECT_EQ(Buttons().substr(0, 2), "DD");
    ui->Type("s");
    EXPECT_EQ(TransferState, tsIdle);
    EXPECT_EQ(Buttons().substr(0, 2), "NN") << Buttons();
    EXPECT_EQ(Buttons()[2], 'D');
    sim->FollowTiming();
    sim->SetReady(true);
    Load("NEXT.NC");
    RunToTheEnd();
    EXPECT_EQ(std::string(sim->Captured().begin(), sim->Captured().end()), PartProgram(10));
}

// The byte after the file goes out too; after a longer load it used to be
// a character of that file. Now the controller gets exactly the file.
TEST_F(TransferDialogTest, AShortLoadAfterALongerOneSendsExactlyTheShortFile) {
    UseSimController();
    WriteHost(C + "/LONG.NC", PartProgram(200));
    WriteHost(C + "/SHORT.NC", "A\r\n");
    Open();
    Load("LONG.NC");
    RunToTheEnd();
    const auto longBytes = sim->Captured().size();
    Load("SHORT.NC");
    RunToTheEnd();
    const std::string got(sim->Captured().begin() + static_cast<std::ptrdiff_t>(longBytes),
                          sim->Captured().end());
    EXPECT_EQ(got, "A\r\n");
    EXPECT_EQ(sim->Strobes(), (16u + 201u) + (16u + 4u)) << "the wire keeps its length";
}

// The command-set change at the end of a transfer is shown before the next
// event is handled: the key typed right after the end is not lost.
TEST_F(TransferDialogTest, AKeyTypedRightAfterTheEndIsTaken) {
    LoadBytes({'A'});
    ui->Call([this] {
        auto* d = new TCncDialog;
        Desktop->Insert(d);
        StartTransfer();
        for (int i = 0; i < 1000 && TransferState != tsIdle; ++i) {
            TEvent e{};
            d->HandleEvent(e);
            clock.Advance(1'000);
        }
        ASSERT_EQ(TransferState, tsIdle);
        ui->Term().PushKey(kbAltI, 0, kbAltShift);
        TEvent key;
        Application->GetEvent(key);
        ASSERT_EQ(key.What, evKeyDown);
        d->HandleEvent(key);
        TEvent command;
        Application->GetEvent(command);
        d->HandleEvent(command);
        EXPECT_EQ(TransferState, tsSendByte) << "InitTransfer answered the key at once";
        StopTransfer();
        Desktop->Remove(d);
        delete d;
    });
}

// A file that would not arrive as it stands is told about before anything
// goes out; Cancel sends nothing, OK sends it unchanged.
TEST_F(TransferDialogTest, TheCheckBeforeSendingAsksAndNeverChangesTheFile) {
    UseSimController();
    const std::string prog = "G01 X10\r\nG02 Y\xe4\r\nM30\r\n";
    WriteHost(C + "/HIGH.NC", prog);
    WriteHost(C + "/CLEAN.NC", PartProgram(80));
    Open();
    Load("HIGH.NC");
    ASSERT_TRUE(ui->Contains("Bit 7 set: 1, first at line 2 column 6")) << DumpScreen(ui->Term());
    EXPECT_TRUE(ui->Contains("Send anyway?"));
    ui->Key(kbEsc);
    EXPECT_EQ(TransferState, tsIdle) << "Cancel: nothing is sent";
    EXPECT_EQ(sim->Strobes(), 0u);
    Load("HIGH.NC");
    ui->Key(kbEnter);
    RunToTheEnd();
    EXPECT_EQ(std::string(sim->Captured().begin(), sim->Captured().end()),
              "G01 X10\r\nG02 Yd\r\nM30\r\n")
        << "sent as it stands; the wire clears bit 7";
    EXPECT_EQ(ReadHost(C + "/HIGH.NC"), prog) << "the file is never changed";
    Load("CLEAN.NC");
    EXPECT_FALSE(ui->Contains("Send anyway?")) << "a clean file shows nothing";
    RunToTheEnd();
}

// A byte and its strobe go out in one event; a wait longer than the step
// may block is left to the loop, which handles other events meanwhile, and
// ends at its deadline from the end of the strobe, whatever happened since.
TEST_F(TransferDialogTest, WaitsAreDeadlinesAndEventsMeanwhileTouchNothing) {
    LoadBytes({'A', 'B'});
    ui->Call([this] {
        TCncDialog d;
        TEvent e = TEvent::Command(cmInitTransfer);
        d.HandleEvent(e);
        TEvent first{};
        d.HandleEvent(first);
        EXPECT_EQ(port->Written(Access::kData).size(), 2u);
        EXPECT_EQ(port->Written(Access::kControl).back(), 0x06)
            << "strobe started in the same event";
        const uint64_t strobeStart = port->Events().back().micros;
        clock.Advance(Settings.StrobeDelay * 1000 - TransferBlockMicros / 2);
        TEvent during{};
        d.HandleEvent(during);
        EXPECT_EQ(port->Written(Access::kControl).back(), 0x0E);
        const uint64_t strobeEnd = port->Events()[port->Events().size() - 2].micros;
        EXPECT_EQ(strobeEnd - strobeStart, Settings.StrobeDelay * 1000u)
            << "the strobe ends at its deadline";
        port->Clear();
        const TEvent kinds[] = {TEvent{}, TEvent::Key(kbDown), TEvent::Command(cmClose + 900),
                                TEvent::Broadcast(cmCommandSetChanged)};
        for (TEvent k : kinds) d.HandleEvent(k);
        EXPECT_TRUE(port->Events().empty()) << "9 ms to go: nothing to do yet";
        clock.Advance(Settings.NotLFDelay * 1000 - TransferBlockMicros / 2);
        TEvent near{};
        d.HandleEvent(near);
        ASSERT_EQ(port->Written(Access::kData).size(), 2u) << "the wait, then the next byte";
        EXPECT_EQ(port->Events().front().micros - strobeEnd, Settings.NotLFDelay * 1000u)
            << "the wait ends at its deadline, not later";
        EXPECT_EQ(port->Written(Access::kControl).back(), 0x06) << "its strobe runs";
        port->Clear();
        clock.ClearWaits();
        TEvent stop = TEvent::Command(cmStopTransfer);
        d.HandleEvent(stop);
        EXPECT_EQ(TransferState, tsIdle);
        EXPECT_EQ(port->Written(Access::kControl), (std::vector<uint8_t>{0x0E, 0x0E}))
            << "stopped in the strobe: the pulse is completed";
        EXPECT_EQ(clock.Waits(), std::vector<unsigned>{Settings.StrobeDelay});
    });
}

// A strobe longer than the step may block is ended by a later event; stop,
// or closing the dialog, in the middle of it completes the pulse first.
TEST_F(TransferDialogTest, StopOrCloseDuringALongStrobeCompletesThePulse) {
    Settings.StrobeDelay = 50;
    LoadBytes({'A', 'B'});
    for (bool close : {false, true}) {
        ui->Call([&] {
            auto* d = new TCncDialog;
            TEvent e = TEvent::Command(cmInitTransfer);
            d->HandleEvent(e);
            TEvent first{};
            d->HandleEvent(first);
            ASSERT_EQ(TransferState, tsStrobe);
            EXPECT_EQ(port->Written(Access::kControl).back(), 0x06) << "the pulse runs";
            port->Clear();
            clock.ClearWaits();
            if (close) {
                delete d;
                EXPECT_EQ(TransferState, tsCharDelay) << "paused after the pulse";
            } else {
                TEvent stop = TEvent::Command(cmStopTransfer);
                d->HandleEvent(stop);
                EXPECT_EQ(TransferState, tsIdle);
                delete d;
            }
            EXPECT_EQ(port->Written(Access::kControl), (std::vector<uint8_t>{0x0E, 0x0E}));
            EXPECT_EQ(clock.Waits(), std::vector<unsigned>{50u}) << "the whole pulse, no less";
            StopTransfer();
        });
    }
}

TEST_F(TransferDialogTest, AsksTheLoopToComeBackWhenTheTransmitterHasWork) {
    LoadBytes({'A'});
    ui->Call([this] {
        TCncDialog d;
        auto requestAfter = [&](TEvent e) { return RequestAfter(d, e); };
        EXPECT_EQ(requestAfter(TEvent{}), -1) << "idle: no empty events wanted";
        EXPECT_EQ(requestAfter(TEvent::Command(cmInitTransfer)), 0) << "the first byte goes now";
        const int early = static_cast<int>(DelayWakeEarlyMicros());
        EXPECT_EQ(requestAfter(TEvent{}), static_cast<int>(Settings.StrobeDelay) * 1000 - early)
            << "the strobe runs: back shortly before it ends";
        clock.Advance(Settings.StrobeDelay * 1000 - early);
        EXPECT_EQ(requestAfter(TEvent{}), static_cast<int>(Settings.NotLFDelay) * 1000 - early)
            << "a byte is out: back shortly before the wait after it ends";
        clock.Advance(Settings.NotLFDelay * 1000);
        port->SetStatus(0x00);
        EXPECT_EQ(requestAfter(TEvent{}), ReadyPollMicros) << "waiting for the controller: poll";
        EXPECT_EQ(requestAfter(TEvent::Key(kbDown)), ReadyPollMicros);
        clock.Advance(25'000);
        const int longer = requestAfter(TEvent{});
        EXPECT_GT(longer, ReadyPollMicros) << "a controller busy for long is polled less often";
        clock.Advance(1'000'000);
        EXPECT_EQ(requestAfter(TEvent{}), 1'025'000 / 50) << "a fiftieth of the time waited";
        port->SetStatus(0x08);
        EXPECT_EQ(requestAfter(TEvent{}), static_cast<int>(Settings.StrobeDelay) * 1000 - early);
        EXPECT_EQ(requestAfter(TEvent::Command(cmStopTransfer)), -1);
    });
}

// A controller that stays silent is looked at less and less often: the
// loop comes back after a fiftieth of the time the line has been low, and
// whenever the panel has another second to show, so a silence of 30 s
// costs a few wake-ups a second, while a controller back within 100 ms
// still gets its byte within 2.5 ms, and the panel's seconds change on
// time.
TEST_F(TransferDialogTest, ASilentControllerIsPolledLessOftenTheLongerItIsSilent) {
    LoadBytes({'A'});
    ui->Call([this] {
        TCncDialog d;
        auto requestAfter = [&](TEvent e) { return RequestAfter(d, e); };
        requestAfter(TEvent::Command(cmInitTransfer));
        // Past the lead-in's first byte, to the wait for the line.
        requestAfter(TEvent{});
        clock.Advance(Settings.StrobeDelay * 1000);
        requestAfter(TEvent{});
        clock.Advance(Settings.NotLFDelay * 1000);
        port->SetStatus(0x00);
        requestAfter(TEvent{});
        const uint64_t lowSince = clock.NowMicros();
        struct Look {
            uint64_t at, next; // since the line went low, microseconds
        };
        std::vector<Look> looks;
        int unseen = 0;
        while (clock.NowMicros() - lowSince < 30'000'000) {
            const int interval = requestAfter(TEvent{});
            ASSERT_GT(interval, 0);
            looks.push_back({clock.NowMicros() - lowSince,
                             clock.NowMicros() - lowSince + static_cast<uint64_t>(interval)});
            // Nothing the panel shows changes before the loop comes back.
            const auto shown = TTransferPanel::Lines();
            clock.Advance(static_cast<uint64_t>(interval) - 1);
            if (TTransferPanel::Lines() != shown && ++unseen <= 3)
                ADD_FAILURE() << "the panel changed unseen before " << looks.back().next
                              << " us of silence: " << TTransferPanel::Lines()[0];
            clock.Advance(1);
        }
        EXPECT_EQ(unseen, 0);
        EXPECT_LT(looks.size(), 2'000u) << "30 s of silence: a few looks a second, not 500";
        const auto late = std::count_if(looks.begin(), looks.end(),
                                        [](const Look& l) { return l.at >= 20'000'000; });
        EXPECT_LT(late, 40) << "from 20 s on, the panel's two changes a second and a look";
        for (const Look& l : looks) {
            // A rise just after a look is seen at the next one.
            if (l.at < 100'000) {
                EXPECT_LE(l.next - l.at, 2'000u) << "low for " << l.at << " us";
            }
            EXPECT_LE(l.next - l.at, std::max<uint64_t>(ReadyPollMicros, l.at / 50))
                << "within 2 % of the pause, after " << l.at << " us";
        }
        StopTransfer();
    });
}

// A controller busy for the same time after every strobe is ready at a
// different moment after each wait: later after a short wait, earlier after
// the long one of a line feed. The loop sleeps ahead only as long as that
// busy time says, so the byte after a line feed still follows the rise of
// the line within 2.5 ms.
TEST_F(TransferDialogTest, ASteadyControllerGetsTheByteAfterALineFeedAsSoonAsItIsReady) {
    // 20 ms after a line of 30 bytes, shorter than the controller's 30 ms.
    Settings.IsLFDelay = 10;
    constexpr unsigned kBusy = 30'000;
    SimOptions options;
    options.busy_us = kBusy;
    UseSimController(options);
    std::string text;
    for (int line = 0; line < 4; ++line) text += std::string(30, 'A' + line) + "\n";
    LoadBytes(std::vector<uint8_t>(text.begin(), text.end()));
    ui->Call([&] {
        TCncDialog d;
        RequestAfter(d, TEvent::Command(cmInitTransfer));
        std::vector<uint64_t> strobes; // when each strobe started
        uint64_t lastRule = 0;         // the earliest the next byte may go, by the delays
        std::vector<uint64_t> ruleAfter;
        for (int step = 0; step < 100'000 && TransferState != tsIdle; ++step) {
            const uint64_t before = sim->Strobes();
            const int interval = RequestAfter(d, TEvent{});
            if (sim->Strobes() > before) {
                strobes.push_back(clock.NowMicros());
                ruleAfter.push_back(lastRule);
            }
            if (interval < 0) break;
            clock.Advance(static_cast<uint64_t>(std::max(interval, 1)));
            if (TransferState == tsCharDelay)
                lastRule = clock.NowMicros() + TransferDueInMicros();
        }
        ASSERT_EQ(strobes.size(), 16u + text.size() + 1);
        int late = 0;
        for (std::size_t i = 1; i < strobes.size(); ++i) {
            const uint64_t rise = strobes[i - 1] + kBusy;
            if (rise <= ruleAfter[i]) continue; // ready before the wait ended
            if (strobes[i] - rise > 2'500) {
                ++late;
                ADD_FAILURE() << "byte " << i << " went out " << strobes[i] - rise
                              << " us after the line rose";
            }
        }
        EXPECT_EQ(late, 0);
        StopTransfer();
    });
}

// With a controller slower than the delays the next byte waits for the
// ready line anyway: the strobe is ended at its deadline by the loop, and
// the wait after the byte, which the wire does not show, only shortly
// before the controller is expected ready, not early by a step that sleeps
// and spins out the rest. Its busy time still counts from the wait's end,
// so the pace stays known byte after byte.
TEST_F(TransferDialogTest, ASlowControllersWaitsEndWhenItIsExpectedReadyWithoutSpinning) {
    LoadBytes({'A', 'B', 'C', 'D'});
    ui->Call([this] {
        TCncDialog d;
        auto requestAfter = [&](TEvent e) { return RequestAfter(d, e); };
        const int strobe = static_cast<int>(Settings.StrobeDelay) * 1000;
        const int wait = static_cast<int>(Settings.NotLFDelay) * 1000;
        const int early = static_cast<int>(DelayWakeEarlyMicros());
        constexpr uint64_t spell = 10'000;
        requestAfter(TEvent::Command(cmInitTransfer));
        // One byte: the strobe, the wait after it, the controller busy for
        // `spell` after the wait; the loop comes back when it asked to.
        auto oneByte = [&](int strobeBack, int waitBack) {
            EXPECT_EQ(requestAfter(TEvent{}), strobeBack) << "the byte is out, its strobe runs";
            clock.Advance(static_cast<uint64_t>(strobeBack));
            port->SetStatus(0x00);
            EXPECT_EQ(requestAfter(TEvent{}), waitBack) << "the strobe has ended";
            const uint64_t waitEnd = clock.NowMicros() + static_cast<uint64_t>(wait);
            clock.Advance(static_cast<uint64_t>(waitBack));
            requestAfter(TEvent{});
            ASSERT_EQ(TransferState, tsSendByte);
            EXPECT_EQ(TransferNotReadyMicros(), std::max<uint64_t>(clock.NowMicros() - waitEnd, 1))
                << "busy since the wait's end";
            clock.Advance(waitEnd + spell - clock.NowMicros());
            port->SetStatus(0x08);
        };
        oneByte(strobe - early, wait - early); // sent at once: no pace yet
        oneByte(strobe - early, wait - early); // after one spell of the controller's
        clock.ClearWaits();
        const int ahead = static_cast<int>(ReadyPollAheadMicros);
        oneByte(strobe, wait + static_cast<int>(spell) - ahead);
        EXPECT_EQ(TransferExpectedNotReadyMicros(), spell) << "the controller's pace is known";
        EXPECT_EQ(clock.Waits(), (std::vector<unsigned>{Settings.StrobeDelay, Settings.NotLFDelay}))
            << "each wait still counts its whole setting";
        oneByte(strobe, wait + static_cast<int>(spell) - ahead);
        EXPECT_EQ(TransferExpectedNotReadyMicros(), spell) << "and stays known";
        StopTransfer();
    });
}

// A steady controller whose busy time is shorter than a line feed's wait
// is ready at once after it; that says nothing against its pace, so the
// byte after the next short wait is still looked for only shortly before
// the controller is ready, not polled for afresh from the wait's end.
TEST_F(TransferDialogTest, ASteadyControllerKeepsItsPaceOverTheLineFeedsItIsReadyAfter) {
    constexpr unsigned kBusy = 20'000; // longer than 1 + 9 ms, shorter than 35 ms
    SimOptions options;
    options.busy_us = kBusy;
    UseSimController(options);
    std::string text;
    for (int line = 0; line < 6; ++line) text += std::string(30, 'A' + line) + "\n";
    LoadBytes(std::vector<uint8_t>(text.begin(), text.end()));
    ui->Call([&] {
        TCncDialog d;
        RequestAfter(d, TEvent::Command(cmInitTransfer));
        std::vector<int> looks(1, 0); // looks at a low line, byte by byte
        for (int step = 0; step < 100'000 && TransferState != tsIdle; ++step) {
            const uint64_t before = sim->Strobes();
            const bool waiting = TransferState == tsSendByte;
            const int interval = RequestAfter(d, TEvent{});
            if (sim->Strobes() > before)
                looks.push_back(0);
            else if (waiting)
                ++looks.back();
            if (interval < 0) break;
            clock.Advance(static_cast<uint64_t>(std::max(interval, 1)));
        }
        ASSERT_EQ(sim->Strobes(), 16u + text.size() + 1);
        // Past the lead-in, where the pace is learnt.
        const int most = *std::max_element(looks.begin() + 20, looks.end());
        EXPECT_LE(most, 4) << "looks at the line for one byte";
        StopTransfer();
    });
}

} // namespace
