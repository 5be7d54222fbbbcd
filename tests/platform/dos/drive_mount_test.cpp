// A drive whose folder was a mount point at start and no longer is (the file
// server went away, the stick was pulled) is not a drive until it is back:
// nothing is ever written to the PC's own folder underneath.
#include "dos_fixture.h"

#include "platform/dos/dos_error.h"
#include "platform/dos/replacing_file.h"
#include "platform/dos/whole_file.h"

#include <sys/mount.h>

namespace {

using DriveMount = DosTempTest;

TEST_F(DriveMount, ADriveWhoseMountWentAwayIsRefusedUntilItIsBack) {
    const std::string point = Base + "/share";
    ScopedTmpfs share(point, "1m");
    if (!share.Mounted()) GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
    SetDriveTable({{'C', C}, {'D', point}});
    std::string reason;
    EXPECT_EQ(SaveFileReplacing("D:\\PROG.NC", "G01\r\n", 5, reason), deOk) << reason;

    ASSERT_EQ(umount2(point.c_str(), MNT_DETACH), 0);
    EXPECT_NE(SaveFileReplacing("D:\\PROG.NC", "G01\r\n", 5, reason), deOk);
    EXPECT_EQ(reason, "Drive D: is not mounted");
    ReplacingFile f;
    EXPECT_NE(f.BeginHostName("D:\\", "PROG.NC", rrAbsent), deOk);
    EXPECT_EQ(f.Reason(), "Drive D: is not mounted");
    EXPECT_FALSE(DriveExists('D'));
    EXPECT_EQ(f.BeginHostName("D:\\", "PROG.NC", rrAbsent), deDriveNotReady);
    EXPECT_EQ(Entries(point), std::vector<std::string>{}) << "the folder underneath stays empty";

    ASSERT_EQ(mount("vardlink", point.c_str(), "tmpfs", 0, "size=1m"), 0);
    EXPECT_TRUE(DriveExists('D'));
    EXPECT_EQ(SaveFileReplacing("D:\\PROG.NC", "G01\r\n", 5, reason), deOk) << reason;
    umount2(point.c_str(), MNT_DETACH);
}

} // namespace
