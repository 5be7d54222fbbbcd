/*
 * Turns the sources of network mounts into \\server\share names and lists those mounted on drive
 * folders. The listing tests write their own mount table, point the lookup at it with
 * SetMountTablePath and ask GetRedirection for one index after another until it reports the end.
 */
#include "dos_fixture.h"

#include "platform/dos/dos_error.h"
#include "platform/dos/redirection.h"

namespace {

TEST(Redirection, NetworkNamesOfMountSources) {
    struct Case {
        const char* source;
        const char* name;
    } cases[] = {
        {"//server/share", "\\\\server\\share"},
        {"//SERVER/SHARE/sub/", "\\\\SERVER\\SHARE\\sub"},
        {"nas:/export/cnc", "\\\\nas\\export\\cnc"},
        {"operator@host:/home/op", "\\\\host\\home\\op"},
        {"nas:/", "\\\\nas"},
        {"/dev/sda1", ""},
        {"tmpfs", ""},
    };
    // A user before the @ and a trailing slash are dropped, so nas:/ leaves only the server. A
    // source with neither a leading // nor a host and colon is local and gives an empty name.
    for (const auto& c : cases) EXPECT_EQ(NetworkNameOfSource(c.source), c.name) << c.source;
}

using RedirectionList = DosTempTest;

TEST_F(RedirectionList, NetworkMountsOfDrivesDToZ) {
    for (const char* sub : {"/f", "/g", "/h", "/with space", "/n"})
        ASSERT_EQ(mkdir((Base + sub).c_str(), 0755), 0);
    SetDriveTable({{'C', Base + "/n"},
                   {'F', Base + "/f"},
                   {'G', Base + "/g"},
                   {'H', Base + "/h"},
                   {'K', Base + "/with space"}});
    std::string table = Base + "/mounts";
    // H: ends up local because its last row is a disk, although an earlier row is a share. The
    // \040 in the row for K: is the table's octal escape for a space and must be decoded to match
    // the drive's folder.
    WriteHost(table, "proc /proc proc rw 0 0\n"
                     "//SERVER/SHARE " +
                         Base +
                         "/f cifs rw,vers=3.0 0 0\n"
                         "nas:/export/cnc " +
                         Base +
                         "/g nfs4 rw 0 0\n"
                         "/dev/sdb1 " +
                         Base +
                         "/h ext4 rw 0 0\n"
                         "//other/x " +
                         Base +
                         "/n cifs rw 0 0\n" // drive C: never listed
                         "op@host:/srv " +
                         Base +
                         "/with\\040space fuse.sshfs rw 0 0\n"
                         "//old/one " +
                         Base +
                         "/h smb3 rw 0 0\n" // later mounts hide earlier ones
                         "/dev/sdc1 " +
                         Base + "/h ext4 rw 0 0\n");
    SetMountTablePath(table);
    std::vector<std::pair<std::string, std::string>> got;
    std::string local, net;
    int i = 0;
    // The index counts listed entries, not letters: F:, G: and K: are 0, 1 and 2, so i stops at 3.
    // The bound of 100 keeps a list that never ends from hanging the test.
    for (; i < 100 && GetRedirection(i, local, net) == deOk; ++i) got.emplace_back(local, net);
    SetMountTablePath("");
    EXPECT_EQ(got, (std::vector<std::pair<std::string, std::string>>{{"F:", "\\\\SERVER\\SHARE"},
                                                                     {"G:", "\\\\nas\\export\\cnc"},
                                                                     {"K:", "\\\\host\\srv"}}));
    EXPECT_EQ(GetRedirection(i, local, net), deNoMoreFiles);
}

TEST_F(RedirectionList, NoTableMeansNoEntries) {
    SetMountTablePath(Base + "/absent");
    std::string local, net;
    // A table that cannot be found counts as an empty one, so even index 0 is past the end.
    EXPECT_EQ(GetRedirection(0, local, net), deNoMoreFiles);
    SetMountTablePath("");
}

} // namespace
