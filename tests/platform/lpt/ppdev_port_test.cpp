#include "platform/lpt/ppdev_port.h"

#include "platform/lpt/port.h"
#include "tests/platform/lpt/recording_ppdev.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <linux/ppdev.h>
#include <algorithm>
#include <map>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstring>

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class PpdevPortTest : public ::testing::Test {
protected:
    // A port handed to LptInstall outlives the test body and still calls into the system member
    // when it is destroyed. Resetting here ends it while that member is alive.
    void TearDown() override { LptReset(); }

    // Opens a port on the recorder and empties the call list, so that index 0 is the first call
    // the test itself causes. The caller owns the port.
    std::unique_ptr<PpdevPort> OpenPort() {
        std::string reason;
        auto port = PpdevPort::Open("/dev/parport0", system, &reason);
        // EXPECT, not ASSERT: the ASSERT macros return without a value and do not compile in a
        // function that returns one.
        EXPECT_TRUE(port) << reason;
        system.calls.clear();
        return port;
    }

    RecordingPpdevSystem system;
};

// The order matters to ppdev: exclusive use has to be asked for before the claim, and the data
// direction and control requests are refused until the port is claimed. Direction 0 makes the PC
// drive the data lines, and 0E is the rest value that closing writes again.
TEST_F(PpdevPortTest, OpeningClaimsExclusivelyAndPutsControlAtRest) {
    std::string reason;
    auto port = PpdevPort::Open("/dev/parport0", system, &reason);
    ASSERT_TRUE(port) << reason;
    EXPECT_THAT(system.Texts(), ElementsAre("open /dev/parport0 rw cloexec", "PPEXCL", "PPCLAIM",
                                            "PPDATADIR 0", "PPWCONTROL 0E"));
    EXPECT_EQ(port->Base(), 0x378);
    EXPECT_EQ(port->Name(), "/dev/parport0");
}

// PrinterInit reaches the port through LptInstall, not through a pointer. 08 and 0C differ by 04,
// bit 2 of the control register, which is the INIT line: low first, then high again.
TEST_F(PpdevPortTest, PrinterInitPulsesInitForAtLeastFiftyMicroseconds) {
    LptInstall(OpenPort());
    PrinterInit(0);
    // ASSERT, because the next line indexes the first two calls and must not run on a shorter
    // list.
    ASSERT_THAT(system.Texts(), ElementsAre("PPWCONTROL 08", "PPWCONTROL 0C"));
    // 50'000 ns are 50 microseconds. Just the lower bound is tested, since a loaded machine can
    // stretch the pulse by any amount.
    EXPECT_GE(system.calls[1].nanos - system.calls[0].nanos, 50'000);
}

// Repeated values must reach the device as separate calls: BE twice gives two PPWDATA and 06 twice
// gives two PPWCONTROL. A backend that skipped writes of an unchanged value would fail here.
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
    // Bit 3 is set in 5F, D8 and FF and clear in the other four. 57 and 5F, like F7 and FF, differ
    // in that bit alone, so an inverted or masked ready line would show.
    for (unsigned status : {0x57u, 0x00u, 0x50u, 0x5Fu, 0xD8u, 0xF7u, 0xFFu}) {
        system.status = static_cast<unsigned char>(status);
        EXPECT_EQ(port->ReadStatus(), status);
    }
    // A status of 00 is a valid reading and must not be taken for an error.
    EXPECT_EQ(port->LastError(), 0);
}

// Control is left at 06 so that the rest write is seen to change something. It has to come before
// PPRELEASE, because ppdev takes register writes only while the port is claimed. The second Close
// adds no call.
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
    // Resetting the temporary pointer runs the destructor at once, while the recorder can still
    // note the calls.
    OpenPort().reset();
    EXPECT_THAT(system.Texts(), ElementsAre("PPWCONTROL 0E", "PPRELEASE", "close"));
}

// The recorder's status is 08, ready, by default, but a failing request returns before storing it.
// The port must then give a value with bit 3 low, so that a sender waits instead of strobing into
// a dead device, and keep the errno as a positive number.
TEST_F(PpdevPortTest, FailedStatusReadDoesNotLookReady) {
    auto port = OpenPort();
    system.failures[PPRSTATUS] = EIO;
    EXPECT_EQ(port->ReadStatus() & 0x08, 0);
    EXPECT_EQ(port->LastError(), EIO);
}

// One way for Open to fail, and what its reason must say. The cases fill the fields by position,
// so a new field belongs at the end with a default; put elsewhere, it would shift the values of
// the existing rows. An empty {} in a row just steps over a field to reach a later one.
struct OpenFailureCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters and
    // digits.
    const char* name;
    int open_errno;              // 0: open succeeds
    unsigned long failing_ioctl; // 0: none
    // Positive, as in errno.h; the recorder negates it when it answers.
    int ioctl_errno;
    // Each text is searched for on its own, so their order in the reason is not tested.
    std::vector<std::string> must_say;
    // False where the open itself fails, as there is no descriptor to close; true where a later
    // request fails.
    bool closes_fd;
    std::vector<std::string> devices = {};
    std::string group = {};
    // The port's users as the kernel lists them, the active one first.
    std::vector<std::string> port_devices = {};
    // Empty when no user is active, as with an idle lp that is merely registered.
    std::string active = {};
    // In the form "name, process number", which the host test at the end also expects.
    std::vector<std::string> holders = {};
    bool holders_hidden = false;
    std::vector<std::string> lp_boot_files = {};
    std::vector<std::string> modules = {};
    // Keeps the reason from blaming the wrong holder, such as lp when another program has the
    // port.
    std::vector<std::string> must_not_say = {};
};

class PpdevOpenFailureTest : public ::testing::TestWithParam<OpenFailureCase> {};

TEST_P(PpdevOpenFailureTest, ReportsAbsentWithAReasonToActOn) {
    const OpenFailureCase& c = GetParam();
    RecordingPpdevSystem system;
    // The system interface reports failure as a negative errno: ENOENT is 2, so Open returns -2.
    if (c.open_errno) system.open_result = -c.open_errno;
    if (c.failing_ioctl) system.failures[c.failing_ioctl] = c.ioctl_errno;
    system.devices = c.devices;
    system.group = c.group;
    system.port_devices = c.port_devices;
    system.active = c.active;
    system.holders = c.holders;
    system.holders_hidden = c.holders_hidden;
    system.lp_boot_files = c.lp_boot_files;
    system.modules = c.modules;

    std::string reason;
    // The recorder's queries accept just this path and port number 1, so the cases must open
    // parport1.
    EXPECT_FALSE(PpdevPort::Open("/dev/parport1", system, &reason));
    EXPECT_THAT(reason, HasSubstr("/dev/parport1"));
    for (const std::string& text : c.must_say) EXPECT_THAT(reason, HasSubstr(text));
    for (const std::string& text : c.must_not_say)
        EXPECT_THAT(reason, ::testing::Not(HasSubstr(text)));
    const auto texts = system.Texts();
    // The emptiness test comes first because back() on an empty vector is undefined.
    EXPECT_EQ(!texts.empty() && texts.back() == "close", c.closes_fd)
        << ::testing::PrintToString(texts);
}

// Rows with an errno in second place fail at open, the others at the request named in third place.
// In AnotherProgramThroughPpdev the open succeeds, PPCLAIM fails with ENXIO, the kernel lists
// ppdev0 as the active user and process 4242 holds the node; the reason must name that process,
// not mention lp, and the last call must be the close.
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
        OpenFailureCase{"MissingDriversNotLoaded",
                        ENOENT,
                        0,
                        0,
                        {"load the drivers now with: modprobe parport_pc ppdev",
                         "at every boot with the lines parport_pc and ppdev in "
                         "/etc/modules-load.d/parport.conf"},
                        false,
                        {},
                        {},
                        {},
                        {},
                        {},
                        false,
                        {},
                        {"ppdev"}},
        OpenFailureCase{"MissingDriversLoadedFoundNoPort",
                        ENOENT,
                        0,
                        0,
                        {"drivers parport_pc and ppdev are loaded: they found no port",
                         "enable it in the PC's setup", "PCI or PCIe parallel card"},
                        false,
                        {},
                        {},
                        {},
                        {},
                        {},
                        false,
                        {},
                        {"parport", "parport_pc", "ppdev"},
                        {"modprobe"}},
        // lp registered on the port, idle: the kernel lists it, none active.
        OpenFailureCase{"PrinterDriverAtExcl",
                        0,
                        PPEXCL,
                        EBUSY,
                        {"printer driver lp", "rmmod lp"},
                        true,
                        {},
                        {},
                        {"lp"}},
        OpenFailureCase{"PrinterDriverAtClaim",
                        0,
                        PPCLAIM,
                        ENXIO,
                        {"No such device or address: the printer driver lp holds the port "
                         "(free it with: rmmod lp)"},
                        true,
                        {},
                        {},
                        {"lp"},
                        {},
                        {},
                        false,
                        {},
                        {},
                        {"another program"}},
        OpenFailureCase{"PrinterDriverLoadedAtBoot",
                        0,
                        PPCLAIM,
                        ENXIO,
                        {"(free it with: rmmod lp; /etc/modules-load.d/cups-filters.conf loads "
                         "it at every boot: put a # before its line lp)"},
                        true,
                        {},
                        {},
                        {"lp"},
                        {},
                        {},
                        false,
                        {"/etc/modules-load.d/cups-filters.conf"}},
        // A second copy of the program, or any program, holding the port
        // through ppdev: named with its process, and lp not blamed.
        OpenFailureCase{"AnotherProgramThroughPpdev",
                        0,
                        PPCLAIM,
                        ENXIO,
                        {"another program holds the port through /dev/parport1 (vardlink, process "
                         "4242: end it first)"},
                        true,
                        {},
                        {},
                        {"ppdev0"},
                        "ppdev0",
                        {"vardlink, process 4242"},
                        false,
                        {},
                        {},
                        {"lp"}},
        OpenFailureCase{"AnotherUsersProgram",
                        0,
                        PPCLAIM,
                        ENXIO,
                        {"another program holds the port through /dev/parport1 (a process of "
                         "another user; as root, fuser -v /dev/parport1 names it)"},
                        true,
                        {},
                        {},
                        {"ppdev3"},
                        "ppdev3",
                        {},
                        true,
                        {},
                        {},
                        {"lp"}},
        OpenFailureCase{"ActiveProgramAndIdlePrinterDriver",
                        0,
                        PPCLAIM,
                        ENXIO,
                        {"through /dev/parport1 (cat, process 7: end it first); and the printer "
                         "driver lp holds the port"},
                        true,
                        {},
                        {},
                        {"lp", "ppdev0"},
                        "ppdev0",
                        {"cat, process 7"}},
        OpenFailureCase{"OtherKernelDriver",
                        0,
                        PPCLAIM,
                        ENXIO,
                        {"the kernel driver ppa holds the port (free it with: rmmod ppa)"},
                        true,
                        {},
                        {},
                        {"ppa"},
                        "ppa"},
        OpenFailureCase{"HolderUnknown",
                        0,
                        PPCLAIM,
                        EBUSY,
                        {"another driver or program holds the port (the kernel does not say "
                         "which)"},
                        true,
                        {},
                        {},
                        {},
                        {},
                        {},
                        false,
                        {},
                        {},
                        {"lp"}},
        // /dev/null, a serial line or a USB printer answers no port request.
        OpenFailureCase{"NotAParallelPort",
                        0,
                        PPEXCL,
                        ENOTTY,
                        {"not a parallel port device (Inappropriate ioctl for device)",
                         "a USB printer adapter (/dev/usb/lp*) cannot drive single pins",
                         "a PCI or PCIe parallel card, or the board's own port, can",
                         "parallel port devices here: /dev/parport0"},
                        true,
                        {"/dev/parport0"}},
        OpenFailureCase{
            "ExclOtherError", 0, PPEXCL, EINVAL, {"exclusive", "Invalid argument"}, true},
        OpenFailureCase{"DataDirection", 0, PPDATADIR, EIO, {"data lines", "Input/output"}, true},
        OpenFailureCase{"ControlWrite", 0, PPWCONTROL, EIO, {"control register"}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Has no fixture, so it resets the installed port itself, before and after. Bits 14 and 15 of the
// BIOS equipment word count the printer ports; masked with C000 they must give 0.
TEST(PpdevAbsentTest, DeviceThatCannotBeOpenedLeavesNoPortAndSaysWhy) {
    LptReset();
    EXPECT_FALSE(LptOpen("/nonexistent/parport9"));
    EXPECT_EQ(BiosEquipmentWord() & 0xC000, 0);
    EXPECT_THAT(LptAbsentReason(), HasSubstr("/nonexistent/parport9: No such file or directory"));
    LptReset();
}

} // namespace

namespace {

// The host's own look at who holds a device: a child that keeps /dev/zero
// open is found by its name and process, this process never.
TEST(PpdevHostSystemTest, FindsTheOtherProcessHoldingADevice) {
    // The child writes one byte here once its open is done. Without that the parent could look
    // before the device is held.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int fd = open("/dev/zero", O_RDONLY);
        (void)!write(ready[1], "x", 1);
        // Keeps the descriptor open until the parent's SIGKILL.
        pause();
        // _exit skips the exit handlers and stream buffers copied from the test program by fork.
        _exit(fd < 0);
    }
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    bool hidden = true;
    const std::vector<std::string> holders =
        PpdevHostSystem().ProcessesHolding("/dev/zero", &hidden);
    // Only after the search, since a dead process holds nothing; waitpid then reaps the child.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    // A forked child keeps its parent's command name, so this process's own is the one to expect.
    // It is read from the kernel because the kernel cuts it to 15 characters, which the program's
    // path would not show.
    const std::string comm = [] {
        char name[64] = {};
        FILE* f = std::fopen("/proc/self/comm", "r");
        if (f && std::fgets(name, sizeof name, f)) name[std::strcspn(name, "\n")] = 0;
        if (f) std::fclose(f);
        return std::string(name);
    }();
    // Contains, not an exact list: other processes on the machine may hold /dev/zero too.
    EXPECT_THAT(holders, ::testing::Contains(comm + ", process " + std::to_string(child)));
    for (const std::string& h : holders)
        EXPECT_THAT(h, ::testing::Not(::testing::EndsWith("process " + std::to_string(getpid()))));
    // Both a device that is no parallel port and a path that does not exist give -1, even if the
    // name looks like a port's.
    EXPECT_EQ(PpdevHostSystem().PortNumber("/dev/zero"), -1);
    EXPECT_EQ(PpdevHostSystem().PortNumber("/nonexistent/parport0"), -1);
}

} // namespace
