#include "platform/lpt/sim_controller.h"

#include "platform/lpt/port.h"
#include "platform/lpt/virtual_clock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

SimOptions Busy(unsigned us) {
    SimOptions options;
    options.busy_us = us;
    return options;
}
SimOptions Stuck() {
    SimOptions options;
    options.stuck = true;
    return options;
}
// Takes the options by value, so it can wrap Busy() or Stuck() and add a log to either.
SimOptions Logged(SimOptions options, const std::filesystem::path& log) {
    options.log_path = log.string();
    return options;
}
SimOptions Captured(const std::filesystem::path& capture) {
    SimOptions options;
    options.capture_path = capture.string();
    return options;
}

// Runs the controller on a virtual clock, in a temporary folder for its files.
class SimControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        DelayInstall(&clock);
        // Process id and test name keep runs that go on at the same time out of each other's
        // files.
        dir = std::filesystem::temp_directory_path() /
              ("lpt_sim_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        // The installed pointer refers to a member of this fixture, so it has to be withdrawn
        // before the fixture is destroyed.
        DelayInstall(nullptr);
        std::filesystem::remove_all(dir);
    }

    // What the transmitter does for one byte: inverted data, strobe pulse.
    static void SendByte(SimController& sim, uint8_t byte) {
        // The ~ works on an int, so the cast cuts the result back to eight bits: 0x41 goes out as
        // 0xBE.
        sim.WriteData(static_cast<uint8_t>(~byte));
        sim.WriteControl(0x0E);
        // The step from 0Eh to 06h is what takes the byte, so the data must already be written and
        // control must be at 0Eh.
        sim.WriteControl(0x06);
        sim.WriteControl(0x0E);
    }
    static std::string Read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // The file once it has `size` bytes, as its writer brings it there
    // without being asked; what it holds after two seconds otherwise.
    static std::string ReadOnceWritten(const std::filesystem::path& path, std::size_t size) {
        std::string text;
        for (int i = 0; i < 200 && (text = Read(path)).size() < size; ++i) usleep(10'000);
        return text;
    }

    // Starts away from zero, while the logs below start at 0: log times count from the
    // controller's creation, not from the clock's own zero.
    VirtualClock clock{1'000'000};
    std::filesystem::path dir;
};

TEST_F(SimControllerTest, TakesTheInvertedByteAndCapturesItWithoutParityBit) {
    SimController sim;
    SendByte(sim, 0xC3); // 'C' with its parity bit
    SendByte(sim, 0x41); // 'A', even already
    // Received() keeps bit 7 and Captured() clears it: 0xC3 & 0x7F = 0x43. Both bytes hold an even
    // number of 1 bits, hence no parity error.
    EXPECT_THAT(sim.Received(), ElementsAre(0xC3, 0x41));
    EXPECT_THAT(sim.Captured(), ElementsAre(0x43, 0x41));
    EXPECT_EQ(sim.Strobes(), 2u);
    EXPECT_EQ(sim.Bytes(), 2u);
    EXPECT_EQ(sim.ParityErrors(), 0u);
}

TEST_F(SimControllerTest, LeavesNulBytesOutOfTheCapture) {
    SimController sim;
    // A NUL has no 1 bits, which is even, so these sixteen count as strobes but not as parity
    // errors.
    for (int i = 0; i < 16; ++i) SendByte(sim, 0x00);
    SendByte(sim, 0x0A);
    SendByte(sim, 0x80); // odd parity and NUL once bit 7 is cleared
    EXPECT_EQ(sim.Strobes(), 18u);
    EXPECT_THAT(sim.Captured(), ElementsAre(0x0A));
    EXPECT_EQ(sim.ParityErrors(), 1u);
}

TEST_F(SimControllerTest, CountsParityErrors) {
    SimController sim;
    SendByte(sim, 0x43); // three 1 bits, parity bit missing
    SendByte(sim, 0xC3);
    // A single 1 bit is odd and makes the second error; 0xC3 before it has four and passes.
    SendByte(sim, 0x01);
    EXPECT_EQ(sim.ParityErrors(), 2u);
}

TEST_F(SimControllerTest, TakesAByteOnlyWhenControlGoesFromRestToStrobe) {
    SimController sim;
    sim.WriteData(static_cast<uint8_t>(~0x41));
    sim.WriteControl(0x06); // from the rest value the port opens at
    sim.WriteControl(0x06); // repeated: no new byte
    sim.WriteControl(0x0C);
    sim.WriteControl(0x06); // not from 0Eh
    sim.WriteControl(0x08);
    sim.WriteControl(0x0E);
    sim.WriteControl(0x0E);
    // Second strobe: control had returned to 0Eh, and writing that value twice does no harm.
    sim.WriteControl(0x06);
    EXPECT_EQ(sim.Strobes(), 2u);
    // Data() gives the value as written to the port, still inverted.
    EXPECT_EQ(sim.Data(), 0xBE);
    EXPECT_EQ(sim.Control(), 0x06);
}

TEST_F(SimControllerTest, ReadyLineIsHighWithoutBusyTime) {
    SimController sim;
    EXPECT_EQ(sim.ReadStatus(), 0x08);
    SendByte(sim, 0x41);
    EXPECT_EQ(sim.ReadStatus(), 0x08);
}

TEST_F(SimControllerTest, BusyHoldsReadyLowForItsTimeAfterEachByte) {
    SimController sim(Busy(500));
    SendByte(sim, 0x41);
    EXPECT_EQ(sim.ReadStatus() & 0x08, 0);
    clock.Advance(499);
    EXPECT_EQ(sim.ReadStatus() & 0x08, 0);
    clock.Advance(1);
    EXPECT_EQ(sim.ReadStatus() & 0x08, 0x08);
    // Waits of the delay move the same clock.
    SendByte(sim, 0x41);
    EXPECT_FALSE(sim.Ready());
    // Both kinds of wait count towards the same busy time: 300 + 200 = 500 us.
    DelayIdleMicros(300);
    DelayMicros(200);
    EXPECT_TRUE(sim.Ready());
    EXPECT_EQ(sim.StrobesWhileNotReady(), 0u);
}

TEST_F(SimControllerTest, StrobeWhileBusyIsCountedAndExtendsTheBusyTime) {
    SimController sim(Busy(1000));
    SendByte(sim, 0x41);
    // One millisecond is exactly the 1000 us of busy time, so the second byte is sent to a ready
    // controller.
    Delay(1);
    EXPECT_TRUE(sim.Ready());
    SendByte(sim, 0x41);
    clock.Advance(600);
    // With the first byte at 0, this one comes at 1600 us, while the second still holds the line
    // until 2000. It moves the end to 2600, so the line is still low at 2200.
    SendByte(sim, 0x41);
    clock.Advance(600);
    EXPECT_FALSE(sim.Ready());
    EXPECT_EQ(sim.StrobesWhileNotReady(), 1u);
    EXPECT_EQ(sim.Strobes(), 3u);
}

TEST_F(SimControllerTest, StuckNeverRaisesReady) {
    SimController sim(Stuck());
    EXPECT_EQ(sim.ReadStatus() & 0x08, 0);
    SendByte(sim, 0x41);
    // A minute on the virtual clock, which costs no real time.
    Delay(60'000);
    EXPECT_EQ(sim.ReadStatus() & 0x08, 0);
    EXPECT_EQ(sim.StrobesWhileNotReady(), 1u);
}

TEST_F(SimControllerTest, TestCanHoldTheReadyLineAndHandItBack) {
    SimController sim(Busy(100));
    sim.SetReady(false);
    EXPECT_EQ(sim.ReadStatus() & 0x08, 0);
    sim.SetReady(true);
    SendByte(sim, 0x41); // held high: busy time does not apply
    EXPECT_EQ(sim.ReadStatus() & 0x08, 0x08);
    sim.FollowTiming(); // busy from that byte again
    // The byte's busy time was recorded even while the line was held high, and the clock has not
    // moved since, so all 100 us are still to come.
    EXPECT_FALSE(sim.Ready());
    clock.Advance(100);
    EXPECT_TRUE(sim.Ready());
}

TEST_F(SimControllerTest, LogHasEveryWriteAndReadyChangeWithItsTime) {
    const auto log = dir / "port.log";
    {
        SimController sim(Logged(Busy(250), log));
        ASSERT_THAT(sim.OpenError(), IsEmpty());
        clock.Advance(1500);
        sim.WriteData(0xBE);
        sim.WriteData(0xBE);
        clock.Advance(3);
        sim.WriteControl(0x06);
        clock.Advance(1000);
        sim.WriteControl(0x0E);
        EXPECT_EQ(sim.ReadStatus(), 0x08); // reads are not logged
        clock.Advance(10);
        sim.SetReady(false);
        // Written out as it goes, by the record's own thread: complete
        // shortly after, before the controller is closed.
        const std::string want = "0 ready 08\n1500 data BE\n1500 data BE\n1503 ctrl 06\n"
                                 "1503 ready 00\n1753 ready 08\n2503 ctrl 0E\n2513 ready 00\n";
        EXPECT_EQ(ReadOnceWritten(log, want.size()), want);
    }
    // Closing leaves the port at rest, as every backend does.
    EXPECT_THAT(Read(log), ::testing::EndsWith("2513 ready 00\n2513 ctrl 0E\n"));
}

TEST_F(SimControllerTest, LogOfAStuckControllerStartsLow) {
    const auto log = dir / "stuck.log";
    SimController sim(Logged(Stuck(), log));
    SendByte(sim, 0x00);
    sim.Flush();
    EXPECT_EQ(Read(log), "0 ready 00\n0 data FF\n0 ctrl 0E\n0 ctrl 06\n0 ctrl 0E\n");
}

TEST_F(SimControllerTest, CaptureFileHoldsWhatTheControllerStored) {
    const auto capture = dir / "capture.bin";
    SimController sim(Captured(capture));
    for (uint8_t b : {0x00, 0x00, 0xC1, 0x8D, 0x0A, 0x00}) SendByte(sim, b);
    sim.Flush();
    EXPECT_EQ(Read(capture), "A\r\n");
}

// The record is kept in memory and written out later: far more events than
// it holds at once, faster than its writer looks, all reach the files in
// their order.
TEST_F(SimControllerTest, LogAndCaptureKeepEveryEventOfALongTransfer) {
    const auto log = dir / "long.log", capture = dir / "long.bin";
    constexpr int kBytes = 50'000; // 200,000 log lines
    std::string expectedLog = "0 ready 08\n", expectedCapture;
    {
        SimOptions options = Logged(SimOptions{}, log);
        options.capture_path = capture.string();
        SimController sim(options);
        for (int i = 0; i < kBytes; ++i) {
            clock.Advance(1);
            const auto byte = static_cast<uint8_t>(0x41 + i % 26);
            SendByte(sim, byte);
            const std::string t = std::to_string(1 + i);
            char data[4];
            std::snprintf(data, sizeof data, "%02X", static_cast<uint8_t>(~byte));
            expectedLog += t + " data " + data + "\n" + t + " ctrl 0E\n" + t + " ctrl 06\n" + t +
                           " ctrl 0E\n";
            expectedCapture += static_cast<char>(byte);
        }
    }
    expectedLog += std::to_string(kBytes) + " ctrl 0E\n"; // closed at rest
    EXPECT_EQ(Read(log), expectedLog);
    EXPECT_EQ(Read(capture), expectedCapture);
}

// The ways out of the program (signals included) leave the port at rest
// through LptRestNow: the log has that write and everything before it.
TEST_F(SimControllerTest, RestingThePortWritesOutTheLogAtOnce) {
    const auto log = dir / "rest.log";
    LptInstall(std::make_unique<SimController>(Logged(SimOptions{}, log)));
    clock.Advance(7);
    PortOut(0x378, 0xBE);
    PortOut(0x37A, 0x06);
    LptRestNow();
    EXPECT_EQ(Read(log), "0 ready 08\n7 data BE\n7 ctrl 06\n7 ctrl 0E\n");
    LptReset();
}

TEST_F(SimControllerTest, FileThatCannotBeOpenedIsReported) {
    std::string reason;
    SimOptions options;
    // The parent folder does not exist, so opening fails; the reason must name the file's role and
    // carry the system's error text.
    options.capture_path = (dir / "no_such_dir" / "capture").string();
    EXPECT_FALSE(SimController::Open(options, &reason));
    EXPECT_THAT(reason, HasSubstr("capture file"));
    EXPECT_THAT(reason, HasSubstr("No such file or directory"));
}

TEST_F(SimControllerTest, NothingHappensAfterClose) {
    SimController sim;
    sim.Close();
    SendByte(sim, 0x41);
    EXPECT_EQ(sim.Strobes(), 0u);
    EXPECT_EQ(sim.Control(), 0x0E);
}

} // namespace
