/*
 * Tests the layer that turns port addresses into register accesses on one installed port, and the
 * BIOS-like calls that report and initialise it. A recording port shows what arrives, a simulated
 * controller shows what a device would make of it, and a virtual clock makes the waits exact.
 * Port, clock and environment variable are shared by the process, so the fixture clears them
 * around each test.
 */
#include "platform/lpt/port.h"

#include "platform/lpt/recording_port.h"
#include "platform/lpt/sim_controller.h"
#include "platform/lpt/virtual_clock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using Access = RecordingPort::Access;

class PortTest : public ::testing::Test {
protected:
    void SetUp() override {
        LptReset();
        DelayInstall(&clock);
    }
    // The clock is a member of the fixture, so it has to be uninstalled before the fixture is
    // destroyed. The port is dropped first, while the clock is still in place.
    void TearDown() override {
        LptReset();
        DelayInstall(nullptr);
        unsetenv("VARDLINK_PORT");
    }
    // The port layer takes ownership; the returned pointer stays valid only until the port is
    // closed, reset or replaced.
    RecordingPort* InstallRecording(uint16_t base = 0x378) {
        auto port = std::make_unique<RecordingPort>(base);
        RecordingPort* raw = port.get();
        LptInstall(std::move(port));
        return raw;
    }

    VirtualClock clock;
};

TEST_F(PortTest, WithoutAPortTheBusIsEmptyAndTheBiosCountsNone) {
    EXPECT_EQ(BiosEquipmentWord(), 0);
    EXPECT_EQ(BiosLpt1Base(), 0);
    // An address nobody answers reads as all ones, as on an empty bus.
    EXPECT_EQ(PortIn(0x379), 0xFF);
    PortOut(0x378, 0x00); // must simply be dropped
    PrinterInit(0);
    // With no port to pulse, the 50 microsecond wait is skipped as well.
    EXPECT_THAT(clock.MicroWaits(), IsEmpty());
}

TEST_F(PortTest, RegistersAreRoutedByOffsetFromTheBase) {
    RecordingPort* port = InstallRecording(0x278);
    port->SetStatus(0x5F);
    // The top two bits of the equipment word count the parallel ports, so one port gives 1 << 14,
    // which is 0x4000.
    EXPECT_EQ(BiosEquipmentWord(), 0x4000);
    EXPECT_EQ(BiosLpt1Base(), 0x278);

    PortOut(0x278, 0xBE);
    PortOut(0x27A, 0x06);
    EXPECT_EQ(PortIn(0x279), 0x5F);
    // Neither written nor read through: the status register, the data and
    // control registers' read side, other ports' addresses.
    PortOut(0x279, 0x11);
    PortOut(0x378, 0x22);
    // 0x277 lies just below the base; an offset worked out without a check for this would wrap
    // around.
    PortOut(0x277, 0x33);
    EXPECT_EQ(PortIn(0x278), 0xFF);
    EXPECT_EQ(PortIn(0x27A), 0xFF);
    EXPECT_EQ(PortIn(0x379), 0xFF);

    EXPECT_THAT(port->Events(), ElementsAre(RecordingPort::Event{Access::kData, 0xBE, 0},
                                            RecordingPort::Event{Access::kControl, 0x06, 0},
                                            RecordingPort::Event{Access::kStatus, 0x5F, 0}));
}

TEST_F(PortTest, PrinterInitPulsesInitForFiftyMicroseconds) {
    RecordingPort* port = InstallRecording();
    PrinterInit(0);
    // Bit 2 (0x04) is the INIT line, active when low: 0x08 pulls it down and 0x0C lets it go
    // again. The 50 comes from the virtual clock, which moved between the two writes.
    EXPECT_THAT(port->Events(), ElementsAre(RecordingPort::Event{Access::kControl, 0x08, 0},
                                            RecordingPort::Event{Access::kControl, 0x0C, 50}));
    EXPECT_THAT(clock.MicroWaits(), ElementsAre(50u));
    EXPECT_THAT(clock.Waits(), IsEmpty());

    PrinterInit(1); // there is no LPT2
    EXPECT_EQ(port->Events().size(), 2u);
}

// Hands its record to the test when the port layer lets it go.
struct WatchedPort : RecordingPort {
    explicit WatchedPort(std::vector<RecordingPort::Event>* out) : out(out) {}
    // The base class still exists while this body runs, so its record can be copied out just
    // before it is lost.
    ~WatchedPort() override { *out = Events(); }
    std::vector<RecordingPort::Event>* out;
};

TEST_F(PortTest, ClosingLeavesThePortAtRestAndRemovesIt) {
    std::vector<RecordingPort::Event> first, second;
    LptInstall(std::make_unique<WatchedPort>(&first));
    PortOut(0x37A, 0x06);
    // Installing another port closes the one before.
    LptInstall(std::make_unique<WatchedPort>(&second));
    // 0x0E is the rest value, written by the closing and not by the test.
    EXPECT_THAT(first, ElementsAre(RecordingPort::Event{Access::kControl, 0x06, 0},
                                   RecordingPort::Event{Access::kControl, 0x0E, 0}));
    LptClose();
    // The second port gets the rest value although nothing was ever written to it.
    EXPECT_THAT(second, ElementsAre(RecordingPort::Event{Access::kControl, 0x0E, 0}));
    EXPECT_EQ(LptBackend(), nullptr);
    EXPECT_EQ(BiosEquipmentWord(), 0);
}

TEST_F(PortTest, SimFromTheEnvironmentDrivesTheSimulatedController) {
    setenv("VARDLINK_PORT", "sim:busy=100", 1);
    ASSERT_TRUE(LptOpenFromEnvironment()) << LptAbsentReason();
    EXPECT_THAT(LptAbsentReason(), IsEmpty());
    EXPECT_EQ(BiosEquipmentWord() & 0xC000, 0x4000);
    const uint16_t base = BiosLpt1Base();
    EXPECT_EQ(base, 0x378);

    auto* sim = dynamic_cast<SimController*>(LptBackend());
    ASSERT_NE(sim, nullptr);
    // The data lines carry the byte inverted: 0xBE is written and 0x41 is captured. The cast is
    // needed because ~ works on an int.
    PortOut(base, static_cast<uint8_t>(~0x41));
    // Bit 3 (0x08) falls and rises again, and this one pulse hands over one byte.
    PortOut(base + 2, 0x06);
    PortOut(base + 2, 0x0E);
    EXPECT_THAT(sim->Captured(), ElementsAre(0x41));
    EXPECT_EQ(PortIn(base + 1) & 0x08, 0);
    // The wait equals the busy time of 100 exactly, so ready must come at that moment and not
    // after it. The virtual clock makes such an exact check possible.
    DelayIdleMicros(100);
    EXPECT_EQ(PortIn(base + 1) & 0x08, 0x08);
}

TEST_F(PortTest, UnusableValueLeavesNoPortAndSaysWhy) {
    setenv("VARDLINK_PORT", "lpt1", 1);
    EXPECT_FALSE(LptOpenFromEnvironment());
    EXPECT_EQ(BiosEquipmentWord(), 0);
    // The reason quotes the variable with its value, so the user sees which setting to change.
    EXPECT_THAT(LptAbsentReason(), HasSubstr("VARDLINK_PORT=lpt1"));

    // A later success forgets the old reason.
    EXPECT_TRUE(LptOpen("sim"));
    EXPECT_THAT(LptAbsentReason(), IsEmpty());

    // A failed open does not keep the port that was open before.
    EXPECT_FALSE(LptOpen("sim:bogus"));
    EXPECT_EQ(LptBackend(), nullptr);
    EXPECT_THAT(LptAbsentReason(), HasSubstr("unknown option 'bogus'"));
}

} // namespace
