// A listed entry is the file that was listed, not whatever later got its
// inode number: ext4 gives a freed inode to the next file made.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/commander/commander_ops_fixture.h"
#include "tests/support/tree_digest.h"

namespace {

class EntryIdentityTest : public CommanderOpsTest {
protected:
    static ino_t InodeOf(const std::string& path) {
        struct stat st {};
        return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
    }
    // Lists PROG.NC (10 bytes), then removes it and makes a 4-byte file of
    // that name which got the same inode. False when the file system would
    // not give the number again.
    bool ReplaceUnderTheSameInode() {
        for (int attempt = 0; attempt < 64; ++attempt) {
            File(C + "/PROG.NC", "0123456789");
            ShowIn("C:\\", "D:\\");
            FocusShown("PROG.NC");
            const ino_t listed = InodeOf(C + "/PROG.NC");
            unlink((C + "/PROG.NC").c_str());
            File(C + "/PROG.NC", "abcd");
            if (InodeOf(C + "/PROG.NC") == listed) return true;
            unlink((C + "/PROG.NC").c_str());
        }
        return false;
    }
};

TEST_F(EntryIdentityTest, AFileMadeAgainUnderTheSameInodeIsNotTheOneListed) {
    if (!ReplaceUnderTheSameInode()) GTEST_SKIP() << "the file system never reused the inode";
    const TreeDigest before = DigestTree(Base);

    Op(foDelete);
    std::string asked = AnswerAll();
    EXPECT_NE(asked.find("Cannot Delete"), std::string::npos) << asked;
    Op(foCopy);
    asked = AnswerAll();
    EXPECT_NE(asked.find("Cannot Open"), std::string::npos) << asked;
    EXPECT_EQ(DigestChanges(before, DigestTree(Base)), "");
    EXPECT_EQ(ReadHost(C + "/PROG.NC"), "abcd");
}

// The same file still is the one listed: what it took to tell them apart
// must not refuse what the operator sees.
TEST_F(EntryIdentityTest, TheFileListedIsStillReachedAfterItsBytesChanged) {
    File(C + "/PROG.NC", "0123456789");
    ShowIn("C:\\", "D:\\");
    FocusShown("PROG.NC");
    File(C + "/PROG.NC", "rewritten in place");
    Op(foCopy);
    AnswerAll();
    EXPECT_EQ(ReadHost(D + "/PROG.NC"), "rewritten in place");
}

} // namespace
