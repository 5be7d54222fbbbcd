// A transfer cut short by the program's end: the strobe in progress runs
// to its full setting before the port goes to rest (unless a second signal
// asks to end at once), and the log gets the transfer's line, from the
// orderly half and from the half that runs inside a signal handler alike.
#include "cnclink/transfer_end.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sstream>
#include <string>
#include <vector>

#include "cnclink/transfer_log.h"
#include "cnclink/transfer_progress.h"
#include "platform/signals/end_signals.h"
#include "tests/cnclink/link_fixture.h"
#include "tests/platform/dos/dos_fixture.h"

namespace {

using Access = RecordingPort::Access;

class TransferEndTest : public DosTempTest, public LinkFixture {
protected:
    void SetUp() override {
        DosTempTest::SetUp();
        ProgramDir = "C:\\";
        TransferLogError.clear();
    }
    void TearDown() override {
        ResetEndSignals();
        DosTempTest::TearDown();
    }
    // A transfer of a part program, stepped until the strobe of the n-th
    // byte is on (lead-in included).
    void StrobeOfByte(int n) {
        const std::string prog = PartProgram(200);
        LoadBytes(std::vector<uint8_t>(prog.begin(), prog.end()), 0);
        StartTransfer();
        int strobes = 0;
        for (int i = 0; i < 100000; ++i) {
            TransferStep(TransferBlockMicrosForTests);
            if (TransferStrobeActive() && ++strobes == n) return;
            clock.Advance(1'000);
            while (TransferStrobeActive()) {
                TransferStep(TransferBlockMicrosForTests);
                clock.Advance(1'000);
            }
        }
        FAIL() << "no strobe";
    }
    std::vector<std::string> LogLines() {
        std::vector<std::string> lines;
        std::istringstream in(ReadHost(C + "/VARDLINK.log"));
        std::string l;
        while (std::getline(in, l)) {
            EXPECT_FALSE(l.empty() || l.back() != '\r') << "a whole CR LF line: " << l;
            if (!l.empty() && l.back() == '\r') l.pop_back();
            lines.push_back(l);
        }
        return lines;
    }
    static constexpr uint64_t TransferBlockMicrosForTests = 500;
};

// The fields of a log line after the date and time.
std::string AfterTime(const std::string& line) {
    return line.size() > 22 ? line.substr(22) : line;
}

TEST_F(TransferEndTest, AnOrderlyEndCompletesTheStrobeAndLogsHowItEnded) {
    const struct {
        EndCause cause;
        const char* ending;
    } ends[] = {
        {{SIGTERM, false, false}, "ended by SIGTERM"},
        {{SIGINT, false, false}, "ended by SIGINT"},
        {{SIGHUP, true, false}, "terminal lost"},
    };
    Settings.StrobeDelay = 999;
    for (const auto& e : ends) {
        SCOPED_TRACE(e.ending);
        StrobeOfByte(20); // the strobe of the file's fourth byte
        port->Clear();
        clock.ClearWaits();
        const uint64_t strobeStart = clock.NowMicros(); // it began just now
        TransferEndOrderly(e.cause);
        EXPECT_EQ(port->Written(Access::kControl), (std::vector<uint8_t>{0x0E, 0x0E}));
        EXPECT_EQ(clock.Waits(), std::vector<unsigned>{999u}) << "the whole pulse";
        EXPECT_EQ(port->Events().front().micros, strobeStart + 999'000) << "not a moment less";
        const auto lines = LogLines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(AfterTime(lines.back()).rfind("C:\\CNC\\PROG.NC; 200 bytes; CRC-32 ", 0), 0u)
            << lines.back();
        EXPECT_NE(lines.back().find(std::string("; ") + e.ending + " at byte 4; "),
                  std::string::npos)
            << lines.back();
        EXPECT_EQ(Standing.Outcome, TransferOutcome::Stopped);
        LogUnfinishedTransfer();
        EXPECT_EQ(LogLines().size(), lines.size()) << "one line for the end, not two";
        StopTransfer();
    }
}

// Inside the handler: a crash, or a first signal no loop looks for, still
// waits out the strobe; the line is the one the orderly half would write.
TEST_F(TransferEndTest, AnEndAtOnceWritesTheSameLine) {
    Settings.StrobeDelay = 40;
    StrobeOfByte(18);
    clock.Advance(7'000);
    clock.ClearWaits();
    port->Clear();
    TransferEndAtOnce({SIGSEGV, false, true});
    EXPECT_EQ(clock.Waits(), std::vector<unsigned>{40u}) << "the rest of the pulse";
    EXPECT_TRUE(port->Events().empty()) << "the port's own clean-up puts it at rest";
    const uint64_t elapsed = TransferElapsedMicros();
    const auto lines = LogLines();
    ASSERT_EQ(lines.size(), 1u);
    const std::string want = TransferLogLine(TransferLogResult::EndedBy, 2, elapsed, SIGSEGV);
    EXPECT_EQ(AfterTime(lines[0]), AfterTime(want));
    EXPECT_EQ(lines[0].substr(0, 11), want.substr(0, 11)) << "the date";
    TransferEndAtOnce({SIGSEGV, false, true});
    EXPECT_EQ(LogLines().size(), 1u) << "never twice";
    StopTransfer();
}

// A second signal asks to end at once: no waiting for the strobe, and the
// line is still written.
TEST_F(TransferEndTest, ASecondSignalEndsWithoutWaitingButStillLogs) {
    Settings.StrobeDelay = 999;
    StrobeOfByte(17);
    EndSignalsInstall();
    EndSignalsDefer(true);
    raise(SIGTERM); // the first one, recorded
    ASSERT_EQ(EndSignalPending(), SIGTERM);
    clock.ClearWaits();
    TransferEndAtOnce({SIGTERM, false, true});
    EXPECT_TRUE(clock.Waits().empty()) << "no waiting for the strobe";
    const auto lines = LogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("; ended by SIGTERM at byte 1; "), std::string::npos) << lines[0];
    EndSignalsDefer(false);
    StopTransfer();
}

} // namespace
