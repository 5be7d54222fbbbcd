// Where a transfer stands, as the operator is told: the time remaining
// against the time that was really left (on the simulated controller, in
// virtual time), the panel's texts, and the log's lines after a complete, a
// stopped and an unfinished transfer, field by field.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cnclink/transfer_dialog.h"
#include "cnclink/transfer_log.h"
#include "cnclink/transfer_panel.h"
#include "cnclink/transfer_progress.h"
#include "platform/dos/append_file.h"
#include "platform/ui/desktop.h"
#include "platform/ui/program.h"
#include "tests/cnclink/link_fixture.h"
#include "tests/platform/dos/dos_fixture.h"
#include "tests/support/ui_harness.h"

namespace {

// Bit by bit, without a table: the CRC the log's is checked against.
uint32_t SlowCrc32(const std::string& s) {
    // The register starts at all ones and is complemented at the end, the usual convention of this
    // CRC, so leading zero bytes change the result too.
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : s) {
        crc ^= c;
        // The lowest bit, negated, makes a mask: 1 gives FFFFFFFFh and the polynomial is applied,
        // 0 gives 0 and the step is a plain shift.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Splits a log line at each "; " and keeps empty fields. A line without the separator comes back
// as one field, so callers check the count before they index.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> f;
    std::size_t at = 0;
    for (;;) {
        const std::size_t semi = line.find("; ", at);
        f.push_back(line.substr(at, semi == std::string::npos ? std::string::npos : semi - at));
        if (semi == std::string::npos) return f;
        at = semi + 2;
    }
}

// Brings together a scratch C: drive for the log, the link with its virtual clock, and a running
// 80 by 25 screen. The transfer moves as the tests ask for idle passes or advance the clock.
class TransferStatusTest : public DosTempTest, public LinkFixture {
protected:
    std::unique_ptr<UiHarness> ui;

    // The drive is set up before the program directory points at it and before the user interface
    // starts on it. The terminal is tied to the link fixture last, once it exists.
    void SetUp() override {
        DosTempTest::SetUp();
        ProgramDir = "C:\\";
        ui = std::make_unique<UiHarness>(80, 25);
        ui->Start();
        FollowLoopWaits(ui->Term());
    }
    void TearDown() override {
        // The user interface goes before the drive it was started on, the reverse of SetUp.
        ui.reset();
        DosTempTest::TearDown();
    }
    // Loads the program with a 0 as the buffer byte after it, opens the dialog and starts the
    // transfer while the dialog is still open. The old log error is cleared so that a later check
    // sees this transfer's own.
    void OpenAndStart(const std::string& prog) {
        LoadBytes(std::vector<uint8_t>(prog.begin(), prog.end()), 0);
        TransferLogError.clear();
        ui->Exec([] {
            auto* d = new TCncDialog();
            Application->ExecuteDialog(d, nullptr);
        });
        ui->Call([] { StartTransfer(); });
    }
    std::vector<std::string> LogLines() {
        std::vector<std::string> lines;
        std::istringstream in(ReadHost(C + "/VARDLINK.log"));
        std::string l;
        while (std::getline(in, l)) {
            // Log lines end in CR LF and getline takes off the LF alone; without this the last
            // field of each line would carry a CR.
            if (!l.empty() && l.back() == '\r') l.pop_back();
            lines.push_back(l);
        }
        return lines;
    }

    // The time remaining as the panel shows it on the screen, in seconds.
    double ShownRemaining() {
        std::smatch m;
        const std::string text = ui->Text();
        static const std::regex shown("Remaining +([0-9]+):([0-9]{2})");
        if (!std::regex_search(text, m, shown)) {
            ADD_FAILURE() << "no time remaining on the screen:\n" << text;
            return -1;
        }
        // "2:05" on the screen gives 2 * 60 + 5 = 125.
        return std::stoi(m[1]) * 60.0 + std::stoi(m[2]);
    }

    struct Estimate {
        double computed, shown, real; // seconds
    };
    // Runs the transfer to its end, taking the estimate (computed, and as
    // the screen shows it) when the file is a quarter, a half and three
    // quarters out; then sets beside each the time that was really left.
    std::vector<Estimate> EstimatesAt(const std::vector<double>& fractions) {
        // The time really left is unknown until the transfer has ended, so each estimate is kept
        // with the clock reading at which it was taken.
        std::vector<std::pair<Estimate, uint64_t>> taken; // (estimate, now)
        std::size_t next = 0;
        // The cap on passes turns a transfer that hangs into a failed check below instead of an
        // endless test.
        for (int i = 0; i < 2'000'000 && TransferState != tsIdle; ++i) {
            ui->IdlePasses(1);
            // At most one mark is taken per pass, so the fractions must be in rising order. With
            // 2000 bytes and 0.25 the look comes as soon as 500 bytes have been read.
            if (next < fractions.size() &&
                ReadPos >= static_cast<uint16_t>(fractions[next] * FileSize)) {
                taken.push_back(
                    {{TransferRemainingMicros() / 1e6, ShownRemaining(), 0}, clock.NowMicros()});
                ++next;
            }
        }
        EXPECT_EQ(TransferState, tsIdle);
        std::vector<Estimate> out;
        for (auto [est, at] : taken) {
            // With the end at 24 s and a look at 6 s, 18 s were really left.
            est.real = static_cast<double>(Standing.EndMicros - at) / 1e6;
            out.push_back(est);
        }
        return out;
    }
    // What the screen shows is the computed estimate in whole seconds (a
    // byte's step may lie between the two looks).
    static void ExpectShownAsComputed(const std::vector<Estimate>& seen) {
        // Rounding to whole seconds puts the screen up to 0.5 s off, and the other 0.05 s allows
        // for the step between the looks. Seconds that were cut off instead could be almost 1 s
        // out and would fail.
        for (const Estimate& e : seen)
            EXPECT_NEAR(e.shown, e.computed, 0.55)
                << "shown " << e.shown << " s, computed " << e.computed << " s, left " << e.real;
    }
};

TEST_F(TransferStatusTest, TimeRemainingWithTheDefaultDelaysIsWithinOnePercent) {
    OpenAndStart(PartProgram(2000));
    const auto seen = EstimatesAt({0.25, 0.5, 0.75});
    ASSERT_EQ(seen.size(), 3u);
    for (const Estimate& e : seen) {
        // Below 50 s left the half second is the wider bound: with 20 s left, one percent would be
        // just 0.2 s.
        EXPECT_NEAR(e.computed, e.real, std::max(0.01 * e.real, 0.5))
            << "estimate " << e.computed << " s, left " << e.real;
    }
    ExpectShownAsComputed(seen);
}

TEST_F(TransferStatusTest, TimeRemainingLearnsASlowControllersPace) {
    SimOptions slow;
    // The delays alone cannot foretell this pace. The estimate has to add the ready wait measured
    // so far, averaged per byte sent, for each byte to go: 1 s waited over 100 bytes adds 10 ms a
    // byte. The look at a tenth checks that this settles early.
    slow.busy_us = 20'000;
    UseSimController(slow);
    OpenAndStart(PartProgram(2000));
    const auto seen = EstimatesAt({0.1, 0.25, 0.5, 0.75});
    ASSERT_EQ(seen.size(), 4u);
    for (const Estimate& e : seen) {
        EXPECT_NEAR(e.computed, e.real, 0.05 * e.real)
            << "estimate " << e.computed << " s, left " << e.real;
    }
    ExpectShownAsComputed(seen);
}

TEST_F(TransferStatusTest, PanelSaysWhatTheTransferDoes) {
    OpenAndStart(PartProgram(100));
    ui->IdlePasses(5);
    auto l = TTransferPanel::Lines();
    EXPECT_EQ(l[0], "Sending");
    EXPECT_EQ(l[1], "Line 1 of 3");
    EXPECT_EQ(l[2].substr(0, 5), "Byte ");
    // The byte number depends on how far five passes got, so the text is checked at both ends; "
    // of 100" is 7 characters.
    EXPECT_EQ(l[2].substr(l[2].size() - 7), " of 100");
    EXPECT_TRUE(ui->Contains("Remaining 0:0")) << ui->Text();
    for (int i = 0; i < 100 && TransferState != tsIdle; ++i) ui->IdlePasses(200);
    const std::string done = "Done: 100 bytes in " + MinutesSeconds(TransferElapsedMicros());
    EXPECT_EQ(TTransferPanel::Lines()[0], done);
    EXPECT_TRUE(ui->Contains(done));
    // The 117 bytes are 16 of lead-in, 100 of the file and the one buffer byte sent after it.
    EXPECT_GE(TransferElapsedMicros(), 1'300'000u) << "117 bytes at 10 ms and two longer LF waits";
    EXPECT_EQ(ui->Term().BeepCount(), 1) << "the bell, once";

    SimOptions stuck;
    stuck.stuck = true;
    UseSimController(stuck);
    ui->Call([] { StartTransfer(); });
    ui->IdlePasses(5);
    EXPECT_EQ(TTransferPanel::Lines()[0], "Waiting for the controller");
    // The clock moves while no pass runs, so the whole 3.2 s falls into one wait for the ready
    // line; it is shown as 3.
    clock.Advance(3'200'000);
    ui->IdlePasses(3);
    l = TTransferPanel::Lines();
    EXPECT_EQ(l[0], "Controller not ready for 3 s");
    EXPECT_EQ(l[5], "(lead-in byte 1 of 16)") << "stuck from the start: no file byte is due";
    EXPECT_TRUE(ui->Contains("Controller not ready for 3 s"));
    // Stuck again inside the file: the byte and the line it waits to send.
    sim->FollowTiming();
    sim->SetReady(true);
    for (int i = 0; i < 100000 && ReadPos < 50; ++i) ui->IdlePasses(1);
    sim->SetReady(false);
    // A low ready line does not cut short a byte already on its way. Its strobe and the wait after
    // it run out first, and the machine must be back at tsSendByte before the clock moves, or the
    // time would not count as waiting for the controller.
    for (int i = 0; i < 100 && TransferState != tsSendByte; ++i) ui->IdlePasses(1);
    clock.Advance(3'200'000);
    ui->IdlePasses(3);
    EXPECT_EQ(TTransferPanel::Lines()[5], "(byte " + std::to_string(ReadPos + 1) + ", line 2)");
    ui->Call([] { StopTransfer(); });
}

// A transfer stands still while its dialog is closed: the time it was
// closed is no sending time, nor time the controller kept it waiting.
TEST_F(TransferStatusTest, TheTimeTheDialogWasClosedIsNotCounted) {
    // Each reopening makes a new dialog; the transfer's state lives outside it and carries on from
    // where it stood.
    auto reopen = [this] {
        ui->Exec([] { Application->ExecuteDialog(new TCncDialog(), nullptr); });
    };
    OpenAndStart(PartProgram(100));
    ui->IdlePasses(20);
    ui->Key(kbEsc);
    const uint64_t before = TransferElapsedMicros();
    clock.Advance(60'000'000);
    EXPECT_EQ(TransferElapsedMicros(), before) << "paused";
    reopen();
    for (int i = 0; i < 100 && TransferState != tsIdle; ++i) ui->IdlePasses(200);
    ASSERT_EQ(TransferState, tsIdle);
    EXPECT_LT(TransferElapsedMicros(), 5'000'000u);
    // About 1.4 s of sending; the minute it stood still is not in it.
    EXPECT_EQ(TTransferPanel::Lines()[0].substr(0, 22), "Done: 100 bytes in 0:0");
    EXPECT_EQ(Fields(LogLines().back())[6].substr(0, 3), "0:0") << "the log's duration too";

    SimOptions stuck;
    stuck.stuck = true;
    UseSimController(stuck);
    ui->Call([] { StartTransfer(); });
    ui->IdlePasses(3);
    // The wait already has 2.4 s on it when the dialog closes, so the test shows both that this
    // part is kept and that the minute after it is left out.
    clock.Advance(2'400'000);
    ui->IdlePasses(3);
    EXPECT_EQ(TTransferPanel::Lines()[0], "Controller not ready for 2 s");
    ui->Key(kbEsc);
    clock.Advance(60'000'000);
    reopen();
    ui->IdlePasses(3);
    EXPECT_EQ(TTransferPanel::Lines()[0], "Controller not ready for 2 s") << "not 62";
    EXPECT_EQ(TTransferPanel::Lines()[3].substr(0, 13), "Elapsed   0:0");
    ui->Call([] { StopTransfer(); });
}

// One byte is one byte, in the log and on the panel.
TEST_F(TransferStatusTest, AOneByteFileIsOneByte) {
    OpenAndStart("%");
    for (int i = 0; i < 100 && TransferState != tsIdle; ++i) ui->IdlePasses(200);
    EXPECT_EQ(Fields(LogLines().back())[3], "1 byte");
    EXPECT_EQ(TTransferPanel::Lines()[0].substr(0, 12), "Done: 1 byte");
    // "Done: 1 byte" is 12 characters; " in " right behind it rules out a plural "s".
    EXPECT_EQ(TTransferPanel::Lines()[0].substr(12, 4), " in ");
}

// The delays the transmitter waits are shown as they are, however large
// (a settings file may hold any 16-bit value).
TEST_F(TransferStatusTest, PanelShowsTheDelaysInEffectInFull) {
    // Both values are above 32767: taken as signed 16-bit numbers they would show as -13978 and
    // -1.
    Settings.StrobeDelay = 51558;
    Settings.IsLFDelay = 65535;
    OpenAndStart(PartProgram(100));
    ui->IdlePasses(2);
    EXPECT_EQ(TTransferPanel::Lines()[5], "Delays 51558 / 9 / 65535 ms");
    EXPECT_TRUE(ui->Contains("Delays 51558 / 9 / 65535 ms")) << ui->Text();
    Settings.NotLFDelay = 999;
    ui->IdlePasses(1);
    EXPECT_TRUE(ui->Contains("Delays 51558 / 999 / 65535 ms")) << "a change shows at once";
    ui->Call([] { StopTransfer(); });
}

TEST_F(TransferStatusTest, LogLinesAfterCompleteStoppedAndUnfinishedTransfers) {
    const std::string prog = PartProgram(120);
    OpenAndStart(prog);
    for (int i = 0; i < 100 && TransferState != tsIdle; ++i) ui->IdlePasses(200);
    ui->Call([] { StartTransfer(); });
    for (int i = 0; i < 100000 && ReadPos < 50; ++i) ui->IdlePasses(1);
    // Read before the stop and used in the expected text, since the loop promises at least 50 and
    // not exactly 50.
    const unsigned stoppedAt = ReadPos;
    ui->Call([] { StopTransfer(); });
    ui->Call([] { StartTransfer(); });
    // Three passes are still within the 16 lead-in bytes, so no file byte has been read and the
    // log must say byte 0.
    ui->IdlePasses(3);
    ui->Call([] { LogUnfinishedTransfer(); });

    const auto lines = LogLines();
    ASSERT_EQ(lines.size(), 3u);
    // Exactly enough: 7 characters of "CRC-32 ", 8 digits and the closing zero.
    char crc[16];
    std::snprintf(crc, sizeof crc, "CRC-32 %08X", SlowCrc32(prog));
    const std::string results[] = {"complete", "stopped at byte " + std::to_string(stoppedAt),
                                   "unfinished at byte 0"};
    for (int i = 0; i < 3; ++i) {
        const auto f = Fields(lines[i]);
        ASSERT_EQ(f.size(), 7u) << lines[i];
        EXPECT_EQ(f[0].size(), 10u) << "date " << f[0];
        EXPECT_EQ(f[0][4], '-');
        EXPECT_EQ(f[1].size(), 8u) << "time " << f[1];
        EXPECT_EQ(f[1][2], ':');
        EXPECT_EQ(f[2], "C:\\CNC\\PROG.NC");
        EXPECT_EQ(f[3], "120 bytes");
        EXPECT_EQ(f[4], crc);
        EXPECT_EQ(f[5], results[i]);
        EXPECT_EQ(f[6].find(':'), f[6].size() - 3) << "duration m:ss " << f[6];
    }
    // About 1.37 s for the bytes and 0.21 s for the LF waits make 1.58 s, which rounds to 2.
    EXPECT_EQ(Fields(lines[0])[6], "0:02") << "120 + 17 bytes at 10 ms, 3 LF waits of 70 ms";
}

TEST(TransferLogCrc, MatchesTheStandardCheckValue) {
    const std::string s = "123456789";
    EXPECT_EQ(Crc32(reinterpret_cast<const uint8_t*>(s.data()), s.size()), 0xCBF43926u);
    // The slow version is held to the published value as well, so the log test does not rest on
    // two routines that share a mistake.
    EXPECT_EQ(SlowCrc32(s), 0xCBF43926u);
}

TEST_F(TransferStatusTest, TheLogKeepsItsLastThousandLinesAndSaysWhenItCannotBeWritten) {
    std::string old;
    for (int i = 1; i <= 1000; ++i) old += "old " + std::to_string(i) + "\r\n";
    WriteHost(C + "/VARDLINK.log", old);
    std::string reason;
    // The file is already at its limit, so the new line must push out "old 1" and leave the count
    // at 1000.
    ASSERT_EQ(AppendLineKeepingLast("C:\\VARDLINK.log", "new", 1000, reason), 0) << reason;
    const auto lines = LogLines();
    ASSERT_EQ(lines.size(), 1000u);
    EXPECT_EQ(lines.front(), "old 2");
    EXPECT_EQ(lines.back(), "new");

    // The log's place follows ProgramDir; a directory that does not exist makes the write fail
    // while the transfer itself can run.
    ProgramDir = "C:\\NOWHERE\\";
    OpenAndStart(PartProgram(30));
    for (int i = 0; i < 100 && TransferState != tsIdle; ++i) ui->IdlePasses(200);
    EXPECT_EQ(TransferState, tsIdle) << "a log that cannot be written never stops a transfer";
    EXPECT_EQ(TransferLogError, "Log not written: Path not found");
    EXPECT_TRUE(ui->Contains("Log not written")) << ui->Text();

    // The reason in full, below the end's own line, however long it is.
    ProgramDir = "C:\\";
    ASSERT_EQ(unlink((C + "/VARDLINK.log").c_str()), 0);
    // A directory under the log's own name serves the first case. The second case removes it, so
    // the order of the cases matters.
    ASSERT_EQ(mkdir((C + "/VARDLINK.log").c_str(), 0755), 0);
    ASSERT_EQ(symlink("LOOP", (C + "/LOOP").c_str()), 0);
    const struct {
        const char* make;
        std::string reason;
    } cases[] = {
        {"directory", "Log not written: It is a directory"},
        {"loop", "Log not written: Cannot follow the link: Too many levels of symbolic links"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.make);
        if (std::string(c.make) == "loop") {
            ASSERT_EQ(rmdir((C + "/VARDLINK.log").c_str()), 0);
            // The log's name now leads to LOOP, and LOOP leads to itself, so following the link
            // cannot end.
            ASSERT_EQ(symlink("LOOP", (C + "/VARDLINK.log").c_str()), 0);
        }
        ui->Call([] { StartTransfer(); });
        for (int i = 0; i < 100 && TransferState != tsIdle; ++i) ui->IdlePasses(200);
        EXPECT_EQ(TransferLogError, c.reason);
        const auto l = TTransferPanel::Lines();
        EXPECT_EQ(l[0].rfind("Done: ", 0), 0u) << l[0];
        std::string shown;
        for (std::size_t i = 1; i < l.size(); ++i) {
            EXPECT_LE(l[i].size(), 31u) << "fits the panel";
            // Joining the wrapped lines with single spaces must give back the whole reason. The
            // longer one has 74 characters and needs at least three lines of 31.
            if (!l[i].empty()) shown += (shown.empty() ? "" : " ") + l[i];
        }
        EXPECT_EQ(shown, c.reason);
    }
}

// The panel's figures come from the file as walked once at the start; at
// every step of a transfer they must be what a plain walk over the file
// from where the transmitter stands gives, the 8-bit line length and the
// 16-bit LF wait included, with delays changed halfway.
class TransferFiguresTest : public ::testing::Test, public LinkFixture {};

struct PlainWalk {
    // Gives the wait after one byte in milliseconds and moves the caller's line length on, so
    // bytes must be passed in sending order.
    static uint16_t Wait(uint8_t byte, uint8_t& lineLength) {
        if (byte == 0x0A) {
            // The product is cut to 16 bits: after 250 bytes with a delay of 6000, 13 * 6000 =
            // 78000 becomes 12464 ms.
            const auto ms = static_cast<uint16_t>((lineLength / 20 + 1) * Settings.IsLFDelay);
            lineLength = 0;
            return ms;
        }
        // Wraps at 256: 301 bytes before an LF count as 45, which makes 3 waits and not 16.
        ++lineLength;
        return Settings.NotLFDelay;
    }
    static uint64_t AfterWaitMicros() {
        uint64_t us = 0;
        // A copy, so that the walk leaves the transmitter's own count alone.
        uint8_t lineLength = LineLength;
        // The wait now running is left out of the sum. During the strobe, the wait after the byte
        // is still to come and counts; during that wait itself, the byte just moves the line
        // length on.
        if (TransferState == tsStrobe) us += Wait(LastByte, lineLength) * 1000ull;
        if (TransferState == tsCharDelay) Wait(LastByte, lineLength);
        for (unsigned i = 0; i < LeadIn; ++i)
            us += (Settings.StrobeDelay + Wait(0, lineLength)) * 1000ull;
        // Runs one past the file, because the buffer byte after it is sent too and may itself be
        // an LF.
        for (uint32_t i = ReadPos; i < static_cast<uint32_t>(FileSize) + 1; ++i)
            us += (Settings.StrobeDelay + Wait(TransferBuffer[i], lineLength)) * 1000ull;
        const uint32_t toGo = LeadIn + (static_cast<uint32_t>(FileSize) + 1 -
                                        std::min<uint32_t>(ReadPos, FileSize + 1));
        // Divides before it multiplies, and the results are compared exactly, so the order
        // matters: 100 us over 3 bytes with 10 to go gives 330, not 333. Before the first byte
        // there is no average to take.
        if (Standing.BytesOut > 0) us += Standing.ReadyWaitMicros / Standing.BytesOut * toGo;
        return us;
    }
    static unsigned Line() {
        unsigned line = 1;
        // ReadPos ends one past the file size, hence the limit. An LF that ends the file opens no
        // further line.
        for (int32_t i = 0; i < std::min<int32_t>(ReadPos, FileSize); ++i)
            if (TransferBuffer[i] == 0x0A && i + 1 < FileSize) ++line;
        return line;
    }
    static unsigned Lines() {
        unsigned lines = 0;
        for (int32_t i = 0; i < FileSize; ++i) lines += TransferBuffer[i] == 0x0A;
        // A last line without an LF counts as well: "AB\nCD" has 2 lines, an empty file 0.
        return FileSize > 0 && TransferBuffer[FileSize - 1] != 0x0A ? lines + 1 : lines;
    }
};

TEST_F(TransferFiguresTest, EqualAPlainWalkOverTheFileAtEveryStep) {
    const std::string longLine(300, 'X');
    const struct {
        const char* what;
        std::string file;
        uint8_t after;
        uint16_t isLf;
    } files[] = {
        {"40-byte lines", PartProgram(400), 0x00, 35},
        {"a 300-byte line", "G1\r\n" + longLine + "\r\nM30\r\n", 0x00, 35},
        {"LF waits that wrap 16 bits",
         "A\n" + std::string(250, 'W') + "\n" + std::string(50, 'B') + "\n", 0x00, 6000},
        {"no LF at all", std::string(120, 'C'), 0x00, 35},
        {"empty lines, LF last", "\n\n\nA\n\n", 0x00, 35},
        {"an LF after the file", "AB\nCD", 0x0A, 35},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.what);
        // Set anew for each file, since the loop below changes two of the delays.
        Settings.StrobeDelay = 1;
        Settings.NotLFDelay = 9;
        Settings.IsLFDelay = f.isLf;
        LoadBytes(std::vector<uint8_t>(f.file.begin(), f.file.end()), f.after);
        StartTransfer();
        int steps = 0;
        while (TransferState != tsIdle) {
            ASSERT_EQ(TransferRemainingAfterWaitMicros(), PlainWalk::AfterWaitMicros())
                << "step " << steps;
            ASSERT_EQ(TransferLine(), PlainWalk::Line()) << "step " << steps;
            ASSERT_EQ(TransferLines(), PlainWalk::Lines());
            // Delays change in mid-transfer, so figures that had fixed them at the start would
            // part from the walk here. Files of a few bytes end before step 200.
            if (++steps == 200) {
                Settings.NotLFDelay = 4;
                Settings.IsLFDelay = static_cast<uint16_t>(f.isLf + 7);
            }
            TransferStep();
        }
        // Shows that the loop really went through the file; a transfer that ended at once would
        // pass with nothing compared.
        EXPECT_GT(steps, static_cast<int>(f.file.size()));
    }
}

} // namespace
