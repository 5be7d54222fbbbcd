/*
 * Tests the port that works through the Linux parallel port device, with a fake system in place of
 * open, ioctl and close. The fake turns each of these calls into a line of text, and the tests
 * compare the lines, so the order of claiming, writing, resting and releasing is checked along
 * with the values. Failures are injected by errno, to see that opening then gives no port, a
 * reason the user can act on and no descriptor left open. Waits run on the real clock here, and
 * the calls carry time stamps to measure them.
 */
#include "platform/lpt/ppdev_port.h"

#include "platform/lpt/monotonic_delay.h"
#include "platform/lpt/port.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <map>
#include <sys/ioctl.h>

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Records every call as text ("PPWCONTROL 0E") and fails the calls it is
// told to fail.
class RecordingSystem : public PpdevSystem {
public:
    struct Call {
        std::string text;
        // Taken when the call arrives, so the difference between two calls includes any wait
        // between them.
        int64_t nanos;
    };

    // The flags become part of the text, so a port opened without write access or without
    // close-on-exec fails the comparison. The result is a descriptor, or a negative errno.
    int Open(const char* path, int flags) override {
        Record(std::string("open ") + path + ((flags & O_RDWR) ? " rw" : "") +
               ((flags & O_CLOEXEC) ? " cloexec" : ""));
        return open_result;
    }
    int Ioctl(int fd, unsigned long request, void* arg) override {
        EXPECT_EQ(fd, kFd);
        std::string text = Name(request);
        // The type behind arg depends on the request: one byte for the data and control registers,
        // an int for the direction.
        if (request == PPWDATA || request == PPWCONTROL) {
            text.append(1, ' ').append(Hex(*static_cast<unsigned char*>(arg)));
        } else if (request == PPDATADIR) {
            text.append(1, ' ').append(std::to_string(*static_cast<int*>(arg)));
        }
        // Recording comes before the look-up of failures, so a call that fails is in the list too.
        Record(text);
        const auto failure = failures.find(request);
        if (failure != failures.end()) return -failure->second;
        // Reached only when the read succeeds; after an injected failure the caller's byte stays
        // as it was, and the port has to cope with that.
        if (request == PPRSTATUS) *static_cast<unsigned char*>(arg) = status;
        return 0;
    }
    int Close(int fd) override {
        EXPECT_EQ(fd, kFd);
        Record("close");
        return 0;
    }
    std::vector<std::string> ParallelDevices() override { return devices; }
    std::string DeviceGroup(const std::string& path) override {
        // Only the failure tests, which open this path, lead to the group being asked for.
        EXPECT_EQ(path, "/dev/parport1");
        return group;
    }

    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const Call& c : calls) texts.push_back(c.text);
        return texts;
    }

    static constexpr int kFd = 7;
    // A test makes open fail by storing a negative errno here, while the failures map takes
    // positive ones.
    int open_result = kFd;
    std::map<unsigned long, int> failures; // request -> errno
    // Bit 3 is set, which reads as ready unless a test changes it.
    unsigned char status = 0x08;
    std::vector<std::string> devices; // what /dev holds
    std::string group;                // owner of the device
    std::vector<Call> calls;

private:
    void Record(std::string text) { calls.push_back({std::move(text), MonotonicNanos()}); }
    static std::string Hex(unsigned v) {
        // Room for two digits and the closing zero of a byte, with one to spare.
        char b[4];
        std::snprintf(b, sizeof b, "%02X", v);
        return b;
    }
    static std::string Name(unsigned long request) {
        switch (request) {
        case PPEXCL:
            return "PPEXCL";
        case PPCLAIM:
            return "PPCLAIM";
        case PPRELEASE:
            return "PPRELEASE";
        case PPDATADIR:
            return "PPDATADIR";
        case PPWDATA:
            return "PPWDATA";
        case PPRSTATUS:
            return "PPRSTATUS";
        case PPWCONTROL:
            return "PPWCONTROL";
        // An unexpected request gets a visible text, so it breaks a comparison instead of passing
        // unseen.
        default:
            return "ioctl?";
        }
    }
};

class PpdevPortTest : public ::testing::Test {
protected:
    // A port handed to the port layer still calls system when it closes, so it must go before the
    // fixture and its members are destroyed.
    void TearDown() override { LptReset(); }

    // The calls made by opening are cleared, so a test sees only what it causes itself. EXPECT is
    // used because ASSERT cannot return from a function that has a result.
    std::unique_ptr<PpdevPort> OpenPort() {
        std::string reason;
        auto port = PpdevPort::Open("/dev/parport0", system, &reason);
        EXPECT_TRUE(port) << reason;
        system.calls.clear();
        return port;
    }

    RecordingSystem system;
};

TEST_F(PpdevPortTest, OpeningClaimsExclusivelyAndPutsControlAtRest) {
    std::string reason;
    auto port = PpdevPort::Open("/dev/parport0", system, &reason);
    ASSERT_TRUE(port) << reason;
    // PPEXCL has to come before PPCLAIM, since exclusive access is asked for ahead of the claim.
    // Direction 0 makes the data lines outputs, and 0x0E brings the control register to rest
    // before the port is handed out.
    EXPECT_THAT(system.Texts(), ElementsAre("open /dev/parport0 rw cloexec", "PPEXCL", "PPCLAIM",
                                            "PPDATADIR 0", "PPWCONTROL 0E"));
    // The device has no address of its own to show, so the port takes that of a usual LPT1 and
    // code that works with addresses can reach it.
    EXPECT_EQ(port->Base(), 0x378);
    EXPECT_EQ(port->Name(), "/dev/parport0");
}

TEST_F(PpdevPortTest, PrinterInitPulsesInitForAtLeastFiftyMicroseconds) {
    LptInstall(OpenPort());
    PrinterInit(0);
    ASSERT_THAT(system.Texts(), ElementsAre("PPWCONTROL 08", "PPWCONTROL 0C"));
    // No virtual clock is installed, so this measures a real wait. There is no upper bound because
    // the thread may be woken late.
    EXPECT_GE(system.calls[1].nanos - system.calls[0].nanos, 50'000);
}

TEST_F(PpdevPortTest, TransmitterSequencePassesValuesUnchanged) {
    auto port = OpenPort();
    system.status = 0x5F;
    // Equal values in a row are written twice on purpose: a port that skipped writes which change
    // nothing would fail here.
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

TEST_F(PpdevPortTest, ClosingRestsTheControlRegisterAndReleasesOnce) {
    auto port = OpenPort();
    port->WriteControl(0x06);
    port->Close();
    port->Close();
    port->WriteData(0x00); // after close: ignored
    // The register is brought to rest while the port is still claimed, then the claim is released
    // and the descriptor closed. The second Close adds nothing to the list.
    EXPECT_THAT(system.Texts(),
                ElementsAre("PPWCONTROL 06", "PPWCONTROL 0E", "PPRELEASE", "close"));
}

TEST_F(PpdevPortTest, DestroyingAnOpenPortReleasesIt) {
    // The temporary holds the only reference, so reset destroys the port without an explicit
    // Close.
    OpenPort().reset();
    EXPECT_THAT(system.Texts(), ElementsAre("PPWCONTROL 0E", "PPRELEASE", "close"));
}

TEST_F(PpdevPortTest, FailedStatusReadDoesNotLookReady) {
    auto port = OpenPort();
    system.failures[PPRSTATUS] = EIO;
    // The fake's status still has bit 3 set, so a port that ignored the error and returned a ready
    // value would be caught. A sender polling this bit keeps waiting instead of sending into a
    // dead port.
    EXPECT_EQ(port->ReadStatus() & 0x08, 0);
    EXPECT_EQ(port->LastError(), EIO);
}

// A row describes one failure: either open itself fails, or open succeeds and one ioctl fails. The
// last two fields have defaults, so only rows whose reason depends on the devices present or on
// the group need to give them.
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
    RecordingSystem system;
    // The table holds positive errno values and open reports negative ones, hence the minus sign.
    if (c.open_errno) system.open_result = -c.open_errno;
    if (c.failing_ioctl) system.failures[c.failing_ioctl] = c.ioctl_errno;
    system.devices = c.devices;
    system.group = c.group;

    std::string reason;
    EXPECT_FALSE(PpdevPort::Open("/dev/parport1", system, &reason));
    EXPECT_THAT(reason, HasSubstr("/dev/parport1"));
    for (const std::string& text : c.must_say) EXPECT_THAT(reason, HasSubstr(text));
    const auto texts = system.Texts();
    // When open fails there is no descriptor to close, and the list must not end in a close. When
    // a later step fails, the descriptor is already open and closing it must be the last call.
    EXPECT_EQ(!texts.empty() && texts.back() == "close", c.closes_fd)
        << ::testing::PrintToString(texts);
}

// The reason depends on the step as well as on the errno. ENXIO from open points to the parport_pc
// driver, but from PPCLAIM it points to the printer driver lp, as EBUSY from PPEXCL does. EACCES
// names the group and the command to join it only when the group is known; otherwise it states
// just the access needed.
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

// This goes through LptOpen and the real system instead of the fake, so the error text comes from
// an actual failed open. The path lies in a folder that should not exist, so the result does not
// depend on the parallel ports of the machine.
TEST(PpdevAbsentTest, DeviceThatCannotBeOpenedLeavesNoPortAndSaysWhy) {
    LptReset();
    EXPECT_FALSE(LptOpen("/nonexistent/parport9"));
    // The mask keeps only the two bits that count parallel ports.
    EXPECT_EQ(BiosEquipmentWord() & 0xC000, 0);
    EXPECT_THAT(LptAbsentReason(), HasSubstr("/nonexistent/parport9: No such file or directory"));
    LptReset();
}

} // namespace
