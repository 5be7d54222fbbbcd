/*
 * Maps drive letters to host folders and checks that DOS paths, current directories and folder
 * changes follow that mapping. A test builds host folders, moves about with ChDir or
 * SetCurrentDrive, then reads the outcome back through GetDir, FExpand or the host. The current
 * drive and each drive's directory persist between calls, so the order of steps matters.
 */
#include "dos_fixture.h"

#include "platform/dos/directories.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/drives.h"
#include "platform/dos/host_path.h"

namespace {

TEST(DriveTable, Parsing) {
    std::vector<DriveMapping> t;
    EXPECT_TRUE(ParseDriveTable("C=/;d=/media/usb;F=/mnt/share", t));
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[1].Letter, 'D');
    EXPECT_EQ(t[1].Folder, "/media/usb");
    // One bad entry makes the result false without discarding the good ones: X has no folder, 1 is
    // no letter and "relative" is not absolute, so C and G remain. The vector is refilled, not
    // appended to.
    EXPECT_FALSE(ParseDriveTable("C=/;X;1=/tmp;E=relative;G=/g;", t));
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].Letter, 'C');
    EXPECT_EQ(t[1].Letter, 'G');
}

using Drives = DosTempTest;

TEST_F(Drives, ExistingLettersOnly) {
    SetDriveTable({{'C', C}, {'D', D}, {'E', Base + "/missing"}});
    EXPECT_TRUE(DriveExists('C'));
    EXPECT_TRUE(DriveExists('d'));
    EXPECT_FALSE(DriveExists('E')); // its folder does not exist
    EXPECT_FALSE(DriveExists('F'));
    // These two calls count drives from 0, so 2 is C: and 4 is E:. GetDir counts from 1, with 0
    // for the current drive, so 6 below is F:.
    EXPECT_EQ(GetCurrentDrive(), 2);
    EXPECT_EQ(SetCurrentDrive(4), deInvalidDrive);
    EXPECT_EQ(GetCurrentDrive(), 2);
    EXPECT_EQ(SetCurrentDrive(3), deOk);
    EXPECT_EQ(GetCurrentDrive(), 3);
    std::string dir;
    EXPECT_EQ(GetDir(6, dir), deInvalidDrive);
}

TEST_F(Drives, ResolutionNeverLeavesTheDrive) {
    ASSERT_EQ(mkdir((C + "/SUB").c_str(), 0755), 0);
    struct Case {
        const char* in;
        const char* full;
    } cases[] = {
        {"C:\\..\\..", "C:\\"},
        {"C:\\..\\..\\SUB", "C:\\SUB"},
        {"C:\\SUB\\\\.\\..\\SUB\\", "C:\\SUB"},
        {"c:/SUB/x.nc", "C:\\SUB\\x.nc"},
        {"\\SUB", "C:\\SUB"},
        {"SUB\\..\\..\\A", "C:\\A"},
        {"D:", "D:\\"},
    };
    for (const auto& c : cases) EXPECT_EQ(FExpand(c.in), c.full) << c.in;
    std::string host;
    ASSERT_EQ(DosToHostPath("C:\\..\\..\\x.nc", host), deOk);
    EXPECT_EQ(host, C + "/x.nc");
    ASSERT_EQ(ChDir("C:\\..\\.."), deOk);
    std::string dir;
    ASSERT_EQ(GetDir(0, dir), deOk);
    EXPECT_EQ(dir, "C:\\");
}

TEST_F(Drives, TooLongAPathIsRefusedNotCut) {
    std::string longName(300, 'A');
    std::string full;
    EXPECT_EQ(ExpandDosPath("C:\\" + longName, full), dePathNotFound);
    EXPECT_EQ(full, "");
    std::string host;
    EXPECT_EQ(DosToHostPath("C:\\" + longName, host), dePathNotFound);
}

TEST_F(Drives, CurrentDirectoryPerDriveAndTheWorkingFolder) {
    ASSERT_EQ(mkdir((C + "/CNC").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((D + "/programs-2024").c_str(), 0755), 0);
    ASSERT_EQ(ChDir("C:\\cnc"), deOk); // found ignoring case
    EXPECT_EQ(Cwd(), C + "/CNC");
    // A long name typed in full (any case) resolves; DOS shows its alias.
    ASSERT_EQ(ChDir("D:\\PROGRAMS-2024"), deOk);
    EXPECT_EQ(GetCurrentDrive(), 3);
    EXPECT_EQ(Cwd(), D + "/programs-2024");
    std::string dir;
    ASSERT_EQ(GetDir(0, dir), deOk);
    EXPECT_EQ(dir, "D:\\PROGRA~1");
    ASSERT_EQ(GetDir(3, dir), deOk);
    EXPECT_EQ(dir, "C:\\CNC");
    EXPECT_EQ(FExpand("PROG.NC"), "D:\\PROGRA~1\\PROG.NC");
    // Without a backslash after the colon the path starts from the directory remembered for C:,
    // although D: is current.
    EXPECT_EQ(FExpand("C:PROG.NC"), "C:\\CNC\\PROG.NC");
    ASSERT_EQ(SetCurrentDrive(2), deOk);
    EXPECT_EQ(Cwd(), C + "/CNC");
    EXPECT_EQ(ChDir("C:\\NOPE"), dePathNotFound);
    EXPECT_EQ(ChDir("Q:\\"), deInvalidDrive);
    ASSERT_EQ(GetDir(0, dir), deOk);
    EXPECT_EQ(dir, "C:\\CNC");
}

TEST_F(Drives, StartsOnTheDriveHoldingTheWorkingFolder) {
    ASSERT_EQ(mkdir((D + "/SUB").c_str(), 0755), 0);
    ASSERT_EQ(chdir((D + "/SUB").c_str()), 0);
    const char* old = getenv("VARDLINK_DRIVES");
    // Copied because setenv may invalidate the pointer that getenv returned.
    std::string saved = old ? old : "";
    // The nested drive is the closer one.
    setenv("VARDLINK_DRIVES", ("C=" + Base + ";D=" + D).c_str(), 1);
    // Runs after chdir and setenv because it takes its start from both. The variable is restored
    // before the checks, since a failing ASSERT leaves the test at once.
    InitDrives();
    if (old)
        setenv("VARDLINK_DRIVES", saved.c_str(), 1);
    else
        unsetenv("VARDLINK_DRIVES");
    EXPECT_EQ(GetCurrentDrive(), 3);
    std::string dir;
    ASSERT_EQ(GetDir(0, dir), deOk);
    EXPECT_EQ(dir, "D:\\SUB");
    ASSERT_EQ(GetDir(3, dir), deOk);
    EXPECT_EQ(dir, "C:\\");
}

TEST_F(Drives, MakeAndRemoveDirectories) {
    ASSERT_EQ(MkDir("C:\\Work"), deOk);
    EXPECT_TRUE(HostExists(C + "/Work")); // exactly as spelled
    EXPECT_EQ(MkDir("C:\\WORK"), deAccessDenied);
    EXPECT_EQ(MkDir("C:\\NOPE\\SUB"), dePathNotFound);
    EXPECT_EQ(MkDir("C:\\BAD*"), dePathNotFound);
    WriteHost(C + "/Work/f", "x");
    EXPECT_EQ(RmDir("C:\\WORK"), deAccessDenied); // not empty
    ASSERT_EQ(unlink((C + "/Work/f").c_str()), 0);
    ASSERT_EQ(ChDir("C:\\WORK"), deOk);
    EXPECT_EQ(RmDir("C:\\WORK"), deCurrentDirectory);
    ASSERT_EQ(ChDir("C:\\"), deOk);
    EXPECT_EQ(RmDir("C:\\WORK"), deOk);
    EXPECT_FALSE(HostExists(C + "/Work"));
    EXPECT_EQ(RmDir("C:\\WORK"), dePathNotFound);
    EXPECT_EQ(RmDir("C:\\"), deAccessDenied);
}

} // namespace
