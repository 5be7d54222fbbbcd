/*
 * Saves whole files through DOS paths and then looks at the host folders, so that both the
 * returned code and what is left on disk are checked. A save either replaces the content
 * completely and keeps the permissions, or returns an error with a reason and leaves the old file.
 * Folder listings after a save show that no temporary stays behind.
 */
#include "dos_fixture.h"

#include "platform/dos/dos_error.h"
#include "platform/dos/whole_file.h"

namespace {

using SaveFile = DosTempTest;

TEST_F(SaveFile, ReplacesAndKeepsThePermissions) {
    WriteHost(C + "/PROG.NC", "old text");
    ASSERT_EQ(chmod((C + "/PROG.NC").c_str(), 0640), 0);
    std::string reason;
    // The path is in lower case, yet the entry PROG.NC must be found and keep its spelling; a
    // second entry would show up in the listing below.
    ASSERT_EQ(SaveFileReplacing("C:\\prog.nc", "new text", 8, reason), deOk) << reason;
    EXPECT_EQ(ReadHost(C + "/PROG.NC"), "new text");
    struct stat st {};
    ASSERT_EQ(stat((C + "/PROG.NC").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(Entries(C), std::vector<std::string>{"PROG.NC"});
    std::string bytes;
    ASSERT_EQ(ReadWholeFile("C:\\PROG.NC", bytes), deOk);
    EXPECT_EQ(bytes, "new text");
    // A name that does not exist yet is created, and a length of 0 gives an empty file rather than
    // an error.
    ASSERT_EQ(SaveFileReplacing("C:\\Fresh.nc", "", 0, reason), deOk) << reason;
    EXPECT_TRUE(HostExists(C + "/Fresh.nc"));
}

TEST_F(SaveFile, ThroughALinkInsideTheDriveTheFileItPointsToIsReplaced) {
    ASSERT_EQ(mkdir((C + "/REAL").c_str(), 0755), 0);
    WriteHost(C + "/REAL/PROG.NC", "old");
    ASSERT_EQ(symlink((C + "/REAL/PROG.NC").c_str(), (C + "/LINK.NC").c_str()), 0);
    std::string reason;
    ASSERT_EQ(SaveFileReplacing("C:\\LINK.NC", "new", 3, reason), deOk) << reason;
    EXPECT_EQ(ReadHost(C + "/REAL/PROG.NC"), "new");
    struct stat st {};
    // lstat looks at the link itself; stat would follow it and could not tell whether a plain file
    // had taken its place.
    ASSERT_EQ(lstat((C + "/LINK.NC").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

// A link that leads out of the drive is not there: a save through it must
// not write outside, and the link itself stays as it was.
TEST_F(SaveFile, ThroughALinkOutOfTheDriveNothingOutsideIsWritten) {
    WriteHost(D + "/OUTSIDE.NC", "outside");
    ASSERT_EQ(symlink((D + "/OUTSIDE.NC").c_str(), (C + "/LINK.NC").c_str()), 0);
    ASSERT_EQ(mkdir((D + "/DIR").c_str(), 0755), 0);
    ASSERT_EQ(symlink((D + "/DIR").c_str(), (C + "/OUT").c_str()), 0);
    std::string reason;
    struct stat st {};
    // The first path ends in a link that leads out, the second passes through a linked folder;
    // both must be refused.
    EXPECT_NE(SaveFileReplacing("C:\\LINK.NC", "new", 3, reason), deOk);
    EXPECT_NE(SaveFileReplacing("C:\\OUT\\NEW.NC", "new", 3, reason), deOk);
    // Nor is the link itself replaced by a file of its name.
    EXPECT_EQ(SaveFileReplacing("C:\\OUT", "new", 3, reason), deFileNotFound);
    EXPECT_EQ(reason, "It leads out of the drive");
    ASSERT_EQ(lstat((C + "/OUT").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(ReadHost(D + "/OUTSIDE.NC"), "outside");
    EXPECT_EQ(Entries(D + "/DIR"), std::vector<std::string>{});
    ASSERT_EQ(lstat((C + "/LINK.NC").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST_F(SaveFile, RefusalsLeaveTheOldFileAndNoTemporary) {
    WriteHost(C + "/RO.NC", "keep");
    // Putting a new entry in place of a file needs write permission on the folder only, so the
    // refusal expected for this file has to come from its own mode.
    ASSERT_EQ(chmod((C + "/RO.NC").c_str(), 0444), 0);
    ASSERT_EQ(mkdir((C + "/DIR").c_str(), 0755), 0);
    struct Case {
        const char* path;
        int rc;
    } cases[] = {
        {"C:\\RO.NC", deAccessDenied},   {"C:\\DIR", deAccessDenied},
        {"C:\\BAD?.NC", dePathNotFound}, {"C:\\NODIR\\X.NC", dePathNotFound},
        {"Q:\\X.NC", deInvalidDrive},
    };
    for (const auto& c : cases) {
        std::string reason;
        EXPECT_EQ(SaveFileReplacing(c.path, "new", 3, reason), c.rc) << c.path;
        EXPECT_FALSE(reason.empty()) << c.path;
    }
    EXPECT_EQ(ReadHost(C + "/RO.NC"), "keep");
    EXPECT_EQ(Entries(C), (std::vector<std::string>{"DIR", "RO.NC"}));
}

TEST_F(SaveFile, AFullDiskOrAReadOnlyFolderLeavesTheOldFile) {
    std::string F = Base + "/f";
    ScopedTmpfs disk(F, "64k");
    if (!disk.Mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
    SetDriveTable({{'C', C}, {'F', F}});
    WriteHost(F + "/PROG.NC", "old text");
    // 256 KiB cannot fit on a disk of 64 KiB, so the space runs out before the new content is
    // complete.
    std::string big(256 * 1024, 'x'), reason;
    EXPECT_EQ(SaveFileReplacing("F:\\PROG.NC", big.data(), big.size(), reason), deDiskWrite);
    EXPECT_NE(reason.find("No space left"), std::string::npos) << reason;
    EXPECT_EQ(ReadHost(F + "/PROG.NC"), "old text");
    EXPECT_EQ(Entries(F), std::vector<std::string>{"PROG.NC"});

    // Three bytes would fit, so this failure can only come from the read-only mount.
    ASSERT_TRUE(disk.MakeReadOnly());
    EXPECT_EQ(SaveFileReplacing("F:\\PROG.NC", "new", 3, reason), deAccessDenied);
    EXPECT_NE(reason.find("Read-only file system"), std::string::npos) << reason;
    EXPECT_EQ(ReadHost(F + "/PROG.NC"), "old text");
}

} // namespace
