#include "platform/lpt/ppdev_port.h"

#include "platform/lpt/port.h"
#include "tests/platform/lpt/recording_ppdev.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <linux/ppdev.h>

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class PpdevPortTest : public ::testing::Test {
protected:
    void TearDown() override { LptReset(); }

    std::unique_ptr<PpdevPort> OpenPort() {
        std::string reason;
        auto port = PpdevPort::Open("/dev/parport0", system, &reason);
        EXPECT_TRUE(port) << reason;
        system.calls.clear();
        return port;
    }

    RecordingPpdevSystem system;
};

TEST_F(PpdevPortTest, OpeningClaimsExclusivelyAndPutsControlAtRest) {
    std::string reason;
    auto port = PpdevPort::Open("/dev/parport0", system, &reason);
    ASSERT_TRUE(port) << reason;
    EXPECT_THAT(system.Texts(), ElementsAre("open /dev/parport0 rw cloexec", "PPEXCL", "PPCLAIM",
                                            "PPDATADIR 0", "PPWCONTROL 0E"));
    EXPECT_EQ(port->Base(), 0x378);
    EXPECT_EQ(port->Name(), "/dev/parport0");
}

TEST_F(PpdevPortTest, PrinterInitPulsesInitForAtLeastFiftyMicroseconds) {
    LptInstall(OpenPort());
    PrinterInit(0);
    ASSERT_THAT(system.Texts(), ElementsAre("PPWCONTROL 08", "PPWCONTROL 0C"));
    EXPECT_GE(system.calls[1].nanos - system.calls[0].nanos, 50'000);
}

TEST_F(PpdevPortTest, TransmitterSequencePassesValuesUnchanged) {
    auto port = OpenPort();
    system.status = 0x5F;
    port->WriteData(0xBE);
    port->WriteData(0xBE);
    EXPECT_EQ(port->ReadStatus(), 0x5F);
    port->WriteControl(0x0E);
    port->WriteControl(0x06);
    port->WriteControl(0x06);
    port->WriteControl(0x0E);
    EXPECT_THAT(system.Texts(),
                ElementsAre("PPWDATA BE", "PPWDATA BE", "PPRSTATUS", "PPWCONTROL 0E",
                            "PPWCONTROL 06", "PPWCONTROL 06", "PPWCONTROL 0E"));
    EXPECT_EQ(port->LastError(), 0);
}

// The status register as the device reads it, every line as it is: the
// ready line (bit 3) low included.
TEST_F(PpdevPortTest, StatusReadsAsTheDeviceGivesIt) {
    auto port = OpenPort();
    for (unsigned status : {0x57u, 0x00u, 0x50u, 0x5Fu, 0xD8u, 0xF7u, 0xFFu}) {
        system.status = static_cast<unsigned char>(status);
        EXPECT_EQ(port->ReadStatus(), status);
    }
    EXPECT_EQ(port->LastError(), 0);
}

TEST_F(PpdevPortTest, ClosingRestsTheControlRegisterAndReleasesOnce) {
    auto port = OpenPort();
    port->WriteControl(0x06);
    port->Close();
    port->Close();
    port->WriteData(0x00); // after close: ignored
    EXPECT_THAT(system.Texts(),
                ElementsAre("PPWCONTROL 06", "PPWCONTROL 0E", "PPRELEASE", "close"));
}

TEST_F(PpdevPortTest, DestroyingAnOpenPortReleasesIt) {
    OpenPort().reset();
    EXPECT_THAT(system.Texts(), ElementsAre("PPWCONTROL 0E", "PPRELEASE", "close"));
}

TEST_F(PpdevPortTest, FailedStatusReadDoesNotLookReady) {
    auto port = OpenPort();
    system.failures[PPRSTATUS] = EIO;
    EXPECT_EQ(port->ReadStatus() & 0x08, 0);
    EXPECT_EQ(port->LastError(), EIO);
}

struct OpenFailureCase {
    const char* name;
    int open_errno;              // 0: open succeeds
    unsigned long failing_ioctl; // 0: none
    int ioctl_errno;
    std::vector<std::string> must_say;
    bool closes_fd;
    std::vector<std::string> devices = {};
    std::string group = {};
};

class PpdevOpenFailureTest : public ::testing::TestWithParam<OpenFailureCase> {};

TEST_P(PpdevOpenFailureTest, ReportsAbsentWithAReasonToActOn) {
    const OpenFailureCase& c = GetParam();
    RecordingPpdevSystem system;
    if (c.open_errno) system.open_result = -c.open_errno;
    if (c.failing_ioctl) system.failures[c.failing_ioctl] = c.ioctl_errno;
    system.devices = c.devices;
    system.group = c.group;

    std::string reason;
    EXPECT_FALSE(PpdevPort::Open("/dev/parport1", system, &reason));
    EXPECT_THAT(reason, HasSubstr("/dev/parport1"));
    for (const std::string& text : c.must_say) EXPECT_THAT(reason, HasSubstr(text));
    const auto texts = system.Texts();
    EXPECT_EQ(!texts.empty() && texts.back() == "close", c.closes_fd)
        << ::testing::PrintToString(texts);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PpdevOpenFailureTest,
    ::testing::Values(
        OpenFailureCase{"MissingAndNoOther",
                        ENOENT,
                        0,
                        0,
                        {"No such file", "no parallel port device (/dev/parport*) here",
                         "modprobe parport_pc ppdev"},
                        false},
        OpenFailureCase{"MissingButOthersThere",
                        ENOENT,
                        0,
                        0,
                        {"No such file", "parallel port devices here: /dev/parport0 /dev/parport2"},
                        false,
                        {"/dev/parport0", "/dev/parport2"}},
        OpenFailureCase{"NoPermission",
                        EACCES,
                        0,
                        0,
                        {"Permission denied", "belongs to the group lp", "usermod -a -G lp $USER"},
                        false,
                        {"/dev/parport1"},
                        "lp"},
        OpenFailureCase{"NoPermissionGroupUnknown",
                        EACCES,
                        0,
                        0,
                        {"Permission denied", "needs read and write access"},
                        false},
        OpenFailureCase{"NoPortBehindNode",
                        ENXIO,
                        0,
                        0,
                        {"parport_pc", "parallel port devices here: /dev/parport1"},
                        false,
                        {"/dev/parport1"}},
        OpenFailureCase{
            "PrinterDriverAtExcl", 0, PPEXCL, EBUSY, {"printer driver lp", "rmmod lp"}, true},
        OpenFailureCase{
            "PrinterDriverAtClaim", 0, PPCLAIM, ENXIO, {"printer driver lp", "rmmod lp"}, true},
        OpenFailureCase{
            "ExclOtherError", 0, PPEXCL, EINVAL, {"exclusive", "Invalid argument"}, true},
        OpenFailureCase{"DataDirection", 0, PPDATADIR, EIO, {"data lines", "Input/output"}, true},
        OpenFailureCase{"ControlWrite", 0, PPWCONTROL, EIO, {"control register"}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PpdevAbsentTest, DeviceThatCannotBeOpenedLeavesNoPortAndSaysWhy) {
    LptReset();
    EXPECT_FALSE(LptOpen("/nonexistent/parport9"));
    EXPECT_EQ(BiosEquipmentWord() & 0xC000, 0);
    EXPECT_THAT(LptAbsentReason(), HasSubstr("/nonexistent/parport9: No such file or directory"));
    LptReset();
}

} // namespace
