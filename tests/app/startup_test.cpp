// Start-up: the refusals, the memory limit, the settings file and its save.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "app/startup.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/host_path.h"
#include "platform/dos/memory.h"
#include "platform/dos/program_path.h"
#include "platform/lpt/port.h"
#include "platform/lpt/sim_controller.h"
#include "program/program_state.h"
#include "tests/platform/dos/dos_fixture.h"

namespace {

// The built program (or a copy of it) with these variables set and no
// terminal: everything it printed, and its exit code (-1 when a signal
// ended it).
std::string RunProgram(const std::string& env, int& exitCode,
                       const std::string& bin = std::string(VARDLINK_BINARY_DIR) + "/vardlink") {
    const std::string cmd = env + " " + bin + " </dev/null 2>&1";
    std::string out;
    exitCode = -1;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[512];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    const int status = pclose(p);
    if (WIFEXITED(status)) exitCode = WEXITSTATUS(status);
    return out;
}

class StartupTest : public DosTempTest {
protected:
    void SetUp() override {
        DosTempTest::SetUp();
        ResetProgramState();
        LptInstall(std::make_unique<SimController>());
    }
    void TearDown() override {
        LptReset();
        ResetMemoryService();
        ResetProgramState();
        DosTempTest::TearDown();
    }
    std::string Ini() { return C + "/CNC/VARDLINK.ini"; }
    void MakeProgramFolder() { ASSERT_EQ(mkdir((C + "/CNC").c_str(), 0755), 0); }
    StartupResult Check(std::string& out) { return StartUpChecks("C:\\CNC\\VARDLINK", out); }
};

TEST_F(StartupTest, NoPortIsRefusedWithTheDeviceAndReason) {
    LptReset();
    ASSERT_FALSE(LptOpen("/dev/vardlink-no-such-port"));
    std::string out;
    EXPECT_EQ(Check(out), StartupResult::NoPort);
    ASSERT_EQ(out.rfind("No LPT Port Founded!\n", 0), 0u) << out;
    EXPECT_NE(out.find("/dev/vardlink-no-such-port"), std::string::npos) << out;
    EXPECT_EQ(TransferBuffer, nullptr);
}

TEST_F(StartupTest, MemoryLimitIsExactly65520Bytes) {
    MakeProgramFolder();
    for (int32_t avail : {65519, 65520}) {
        SCOPED_TRACE(avail);
        ResetProgramState();
        SetMemoryService({[avail] { return avail; }, nullptr});
        std::string out;
        StartupResult r = Check(out);
        if (avail < 65520) {
            EXPECT_EQ(r, StartupResult::NoMemory);
            EXPECT_EQ(out, "Memorie insuficienta!\n");
        } else {
            EXPECT_EQ(r, StartupResult::Run);
            EXPECT_EQ(out, "");
        }
    }
}

TEST_F(StartupTest, TransferBufferIsZeroFilled) {
    MakeProgramFolder();
    std::string out;
    ASSERT_EQ(Check(out), StartupResult::Run);
    ASSERT_NE(TransferBuffer, nullptr);
    EXPECT_EQ(TransferBufferSize, 65520);
    for (int i = 0; i < TransferBufferSize; ++i) ASSERT_EQ(TransferBuffer[i], 0) << i;
    EXPECT_EQ(PortBase, 0x378);
}

TEST_F(StartupTest, NoSettingsFileGivesDefaultsAndCreatesNothing) {
    MakeProgramFolder();
    Settings = {7, 7, 7, 7, 7, 7};
    std::string out;
    ASSERT_EQ(Check(out), StartupResult::Run);
    EXPECT_EQ(ProgramDir, "C:\\CNC\\");
    const uint16_t want[6] = {1, 1, 9, 35, 1, 100};
    EXPECT_EQ(std::memcmp(&Settings, want, 12), 0);
    struct stat st;
    EXPECT_NE(stat(Ini().c_str(), &st), 0) << "no file may be written";
}

TEST_F(StartupTest, SettingsFileIsReadLittleEndianFirstTwelveBytesUnchecked) {
    MakeProgramFolder();
    // 0 and 1000 are outside the setup dialog's range and still used as they are.
    std::string bytes = {2, 0, 0, 0, char(0xE8), 3, 40, 0, 5, 0, 6, 0, 'x', 'y'};
    WriteHost(Ini(), bytes);
    std::string out;
    ASSERT_EQ(Check(out), StartupResult::Run);
    EXPECT_EQ(Settings.Reserved1, 2);
    EXPECT_EQ(Settings.StrobeDelay, 0);
    EXPECT_EQ(Settings.NotLFDelay, 1000);
    EXPECT_EQ(Settings.IsLFDelay, 40);
    EXPECT_EQ(Settings.Reserved5, 5);
    EXPECT_EQ(Settings.Reserved6, 6);
}

TEST_F(StartupTest, ReadOnlySettingsFileIsRead) {
    MakeProgramFolder();
    WriteHost(Ini(), std::string("\x01\x00\x02\x00\x03\x00\x04\x00\x05\x00\x06\x00", 12));
    ASSERT_EQ(chmod(Ini().c_str(), 0444), 0);
    std::string out;
    ASSERT_EQ(Check(out), StartupResult::Run);
    EXPECT_EQ(Settings.IsLFDelay, 4);
}

TEST_F(StartupTest, ShortSettingsFileEndsWithRuntimeError100) {
    MakeProgramFolder();
    WriteHost(Ini(), std::string(11, '\x01'));
    std::string out;
    EXPECT_EXIT(Check(out), ::testing::ExitedWithCode(100), "Runtime error 100");
}

TEST(ProgramDir, KeepsTheTrailingBackslash) {
    EXPECT_EQ(ProgramDirOf("C:\\CNC\\PROG.EXE"), "C:\\CNC\\");
    EXPECT_EQ(ProgramDirOf("C:\\VARDLINK"), "C:\\");
}

TEST_F(StartupTest, SaveSettingsWritesExactlyTwelveLittleEndianBytes) {
    MakeProgramFolder();
    ProgramDir = "C:\\CNC\\";
    Settings = {1, 0x0102, 9, 35, 1, 100};
    std::string reason;
    ASSERT_TRUE(SaveSettings(reason)) << reason;
    EXPECT_EQ(ReadHost(Ini()), std::string("\x01\x00\x02\x01\x09\x00\x23\x00\x01\x00\x64\x00", 12));
}

TEST_F(StartupTest, SaveSettingsFailureIsReportedAndTheLiveSettingsStay) {
    ProgramDir = "C:\\NOWHERE\\";
    Settings = {1, 2, 3, 4, 5, 6};
    std::string reason;
    EXPECT_FALSE(SaveSettings(reason));
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(Settings.IsLFDelay, 4);
}

// A full disk under the program's folder: the save fails with a reason, the
// old settings file stays whole, and the next start reads it (no runtime
// error for a cut file).
TEST_F(StartupTest, AFailedSaveOnAFullDiskKeepsTheOldSettingsForTheNextStart) {
    const std::string F = Base + "/full";
    ScopedTmpfs disk(F, "16k");
    if (!disk.Mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
    const std::string old("\x01\x00\x05\x00\x09\x00\x23\x00\x01\x00\x64\x00", 12);
    WriteHost(F + "/VARDLINK.ini", old);
    // Fill what is left of the disk.
    ScopedTmpfs::Fill(F);
    SetDriveTable({{'C', C}, {'F', F}});
    ProgramDir = "F:\\";
    Settings = {1, 7, 9, 35, 1, 100};
    std::string reason;
    EXPECT_FALSE(SaveSettings(reason));
    EXPECT_NE(reason.find("No space left"), std::string::npos) << reason;
    EXPECT_EQ(ReadHost(F + "/VARDLINK.ini"), old);
    Settings = DefaultSettings;
    LoadSettings();
    EXPECT_EQ(Settings.StrobeDelay, 5);
}

// The settings file is the program's own, not a file on a drive: a link in
// its place is followed wherever it leads (here out of every drive, as a
// package puts its state in another folder), a save replaces the file it
// leads to and keeps the link, and a link to no file yet means the
// defaults, the save then creating the file it names.
TEST_F(StartupTest, SettingsBehindALinkOutOfTheDrivesAreReadAndSavedThroughIt) {
    MakeProgramFolder();
    const std::string state = Base + "/state"; // on no drive
    ASSERT_EQ(mkdir(state.c_str(), 0755), 0);
    WriteHost(state + "/VARDLINK.ini",
              std::string("\x01\x00\x07\x00\x09\x00\x23\x00\x01\x00\x64\x00", 12));
    ASSERT_EQ(symlink((state + "/VARDLINK.ini").c_str(), Ini().c_str()), 0);
    std::string out;
    ASSERT_EQ(Check(out), StartupResult::Run) << out;
    EXPECT_EQ(Settings.StrobeDelay, 7) << "read through the link";

    Settings.StrobeDelay = 12;
    std::string reason;
    ASSERT_TRUE(SaveSettings(reason)) << reason;
    struct stat st {};
    ASSERT_EQ(lstat(Ini().c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays";
    EXPECT_EQ(ReadHost(state + "/VARDLINK.ini"),
              std::string("\x01\x00\x0c\x00\x09\x00\x23\x00\x01\x00\x64\x00", 12));

    // A relative link to a file not made yet.
    ASSERT_EQ(unlink(Ini().c_str()), 0);
    ASSERT_EQ(unlink((state + "/VARDLINK.ini").c_str()), 0);
    ASSERT_EQ(symlink("../../state/new.ini", Ini().c_str()), 0);
    Settings = {7, 7, 7, 7, 7, 7};
    LoadSettings();
    EXPECT_EQ(Settings.StrobeDelay, DefaultSettings.StrobeDelay) << "nothing there: defaults";
    Settings.NotLFDelay = 3;
    ASSERT_TRUE(SaveSettings(reason)) << reason;
    ASSERT_EQ(lstat(Ini().c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(ReadHost(state + "/new.ini").substr(4, 2), std::string("\x03\x00", 2));
}

// What cannot be read there stops the start with its reason, without
// waiting on it: a FIFO is never opened.
TEST_F(StartupTest, ASettingsFileThatIsNoFileIsNamedAtStartWithoutBlocking) {
    MakeProgramFolder();
    ASSERT_EQ(mkfifo(Ini().c_str(), 0644), 0);
    std::string out;
    EXPECT_EXIT(Check(out), ::testing::ExitedWithCode(5), "VARDLINK.ini.*not a plain file");
}

// The program's folder outside every drive: start-up still finds it, as the
// highest free letter, and the settings are read from beside the program.
TEST_F(StartupTest, AProgramOutsideEveryDriveStillHasItsFolder) {
    char real[PATH_MAX];
    ASSERT_NE(realpath("/proc/self/exe", real), nullptr);
    std::string folder(real);
    folder.resize(folder.rfind('/'));
    SetDriveTable({{'C', C}});
    std::string out;
    ASSERT_EQ(StartUpChecks(ProgramPath(), out), StartupResult::Run) << out;
    EXPECT_EQ(ProgramDir.substr(0, 3), "Z:\\");
    std::string host;
    ASSERT_EQ(DosToHostPath(ProgramDir + SettingsFileName, host), deOk);
    EXPECT_EQ(host, folder + "/VARDLINK.ini");
}

// A drive table that cannot be read is refused with one line naming the bad
// entry; the program never starts on no drives.
TEST(DriveTableAtStart, ABadValueIsRefusedWithOneLine) {
    struct Case {
        const char* value;
        const char* named;
    } cases[] = {
        {"C=", "\"C=\" has no folder"},
        {"1=/tmp", "\"1=/tmp\" is not a drive letter"},
        {"C=/tmp;C=/var", "\"C=/var\" names its drive a second time"},
        {"C=relative", "\"C=relative\" is not an absolute folder"},
        {"C/tmp", "\"C/tmp\" is not LETTER=/folder"},
        {"C=/vardlink/no/such/folder", "no drive's folder exists"},
    };
    for (const Case& c : cases) {
        setenv("VARDLINK_DRIVES", c.value, 1);
        std::string error;
        EXPECT_FALSE(InitDrives(&error)) << c.value;
        EXPECT_EQ(error, std::string("VARDLINK_DRIVES=") + c.value + ": " + c.named);
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
    unsetenv("VARDLINK_DRIVES");
    EXPECT_TRUE(InitDrives());

    // The real binary: that line alone, exit code 1, no desktop.
    int code = -1;
    EXPECT_EQ(RunProgram("VARDLINK_DRIVES='C=;D=/tmp' VARDLINK_PORT=sim", code),
              "VARDLINK_DRIVES=C=;D=/tmp: \"C=\" has no folder\n");
    EXPECT_EQ(code, 1);
}

// The real binary, as the operator starts it on a machine without a port.
TEST(StartupBinary, NoPortPrintsTheLineAloneAndExitsZero) {
    int code = -1;
    const std::string out = RunProgram("VARDLINK_PORT=/dev/vardlink-no-such-port", code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(out.rfind("No LPT Port Founded!\n", 0), 0u) << out;
}

// The runtime's error exit is a way out like any other: the port is left at
// rest (0Eh on the control register) when it ends the program.
TEST_F(StartupTest, TheRuntimeErrorExitLeavesThePortAtRest) {
    MakeProgramFolder();
    const std::string bin = C + "/CNC/vardlink";
    const std::string copy =
        std::string("cp ") + VARDLINK_BINARY_DIR + "/vardlink " + bin + " && chmod 755 " + bin;
    ASSERT_EQ(system(copy.c_str()), 0);
    WriteHost(Ini(), std::string(11, '\x01'));
    const std::string log = C + "/wire.log";
    int code = -1;
    const std::string out =
        RunProgram("VARDLINK_DRIVES='C=" + C + "' VARDLINK_PORT=sim:log=" + log, code, bin);
    EXPECT_EQ(code, 100) << out;
    EXPECT_NE(out.find("Runtime error 100"), std::string::npos) << out;
    const std::string wire = ReadHost(log);
    const std::size_t last = wire.rfind(" ctrl ");
    ASSERT_NE(last, std::string::npos) << wire;
    EXPECT_EQ(wire.substr(last + 6, 2), "0E") << wire;
}

} // namespace
