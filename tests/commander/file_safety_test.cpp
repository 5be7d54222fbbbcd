// The commander on real temporary folders, in the forms operators met its
// faults: a name shown earlier that another program made ambiguous, copies
// of long names, one folder under two drive letters, odd entries inside a
// tree, a full disk, moves that keep their source. Every test takes the
// SHA-256 of every user file before and after: nothing changes but what the
// operator asked for.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "commander/hex_viewer.h"
#include "tests/commander/commander_ops_fixture.h"
#include "tests/support/tree_digest.h"

namespace {

class FileSafetyTest : public CommanderOpsTest {
protected:
    std::set<std::string> Folders(const std::string& root) {
        std::set<std::string> out;
        std::function<void(const std::string&)> walk = [&](const std::string& rel) {
            for (const std::string& e : Entries(root + rel)) {
                struct stat st {};
                if (lstat((root + rel + "/" + e).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
                    out.insert(rel + "/" + e);
                    walk(rel + "/" + e);
                }
            }
        };
        walk("");
        return out;
    }
};

// A folder holds only a long name, listed by its alias; another program then
// makes a second long name that sorts before it. The alias on the screen
// still means the file the operator saw: viewing shows its bytes, Delete
// erases it and nothing else.
TEST_F(FileSafetyTest, AStaleShortNameStillMeansTheEntryShown) {
    File(C + "/Long File Name.txt", "CHOSEN FILE");
    ShowIn("C:\\", "D:\\");
    ASSERT_EQ(Listing(LeftPanel), "LONGFI~1.TXT");
    FocusShown("LONGFI~1.TXT");
    File(C + "/Long File A.txt", "NEVER SEEN!");
    const TreeDigest before = DigestTree(Base);

    Run([] { ViewHex(); });
    EXPECT_TRUE(ui->Contains("CHOSEN FILE")) << Screen();
    EXPECT_FALSE(ui->Contains("NEVER SEEN!")) << Screen();
    ui->Key(kbEsc);
    ASSERT_TRUE(ended) << Screen();

    Op(foDelete);
    ASSERT_TRUE(ui->Contains("LONGFI~1.TXT?")) << Screen();
    AnswerAll();
    TreeDigest expected = before;
    expected.erase("c/Long File Name.txt");
    EXPECT_EQ(DigestChanges(expected, DigestTree(Base)), "");
}

// The name on the screen now leads to another file (the entry was replaced
// under the same name): the operation is refused and nothing is touched.
TEST_F(FileSafetyTest, AnEntryReplacedSinceItWasListedIsNotTouched) {
    File(C + "/PROG.NC", "listed");
    ShowIn("C:\\", "D:\\");
    FocusShown("PROG.NC");
    File(C + "/NEW.TMP", "replaced by another program");
    ASSERT_EQ(rename((C + "/NEW.TMP").c_str(), (C + "/PROG.NC").c_str()), 0);
    const TreeDigest before = DigestTree(Base);

    Op(foDelete);
    const std::string asked = AnswerAll();
    EXPECT_NE(asked.find("Cannot Delete"), std::string::npos) << asked;
    EXPECT_EQ(DigestChanges(before, DigestTree(Base)), "");

    Op(foCopy);
    const std::string copyAsked = AnswerAll();
    EXPECT_NE(copyAsked.find("Cannot Open"), std::string::npos) << copyAsked;
    EXPECT_EQ(DigestChanges(before, DigestTree(Base)), "");
}

// A copy keeps the source's long name; a target folder whose own long file
// shows the same alias as the source is never written over for it.
TEST_F(FileSafetyTest, CopiesKeepLongNamesAndNeverHitAnUnrelatedAlias) {
    File(C + "/Program 2024 final.nc", "G01 X1\r\nM30\r\n");
    File(C + "/Long File Name.txt", "the source");
    File(D + "/Long File Target.txt", "an unrelated file of the target");
    ShowIn("C:\\", "D:\\");
    ASSERT_EQ(Listing(RightPanel), "LONGFI~1.TXT");
    const TreeDigest before = DigestTree(Base);

    FocusShown("PROGRA~1.NC");
    Op(foCopy);
    AnswerAll();
    FocusShown("LONGFI~1.TXT");
    Op(foCopy);
    const std::string asked = AnswerAll();
    EXPECT_EQ(asked.find("File Exists"), std::string::npos) << "nothing of that name is there";

    TreeDigest expected = before;
    expected["d/Program 2024 final.nc"] = before.at("c/Program 2024 final.nc");
    expected["d/Long File Name.txt"] = before.at("c/Long File Name.txt");
    EXPECT_EQ(DigestChanges(expected, DigestTree(Base)), "");
}

// "File Exists" is about the entry of the source's own host name, and
// answering it replaces that entry only.
TEST_F(FileSafetyTest, OverwriteReplacesTheEntryOfTheSameHostName) {
    File(C + "/Long File Name.txt", "new");
    File(D + "/Long File Name.txt", "old");
    File(D + "/Long File Another.txt", "unrelated");
    ShowIn("C:\\", "D:\\");
    const TreeDigest before = DigestTree(Base);
    FocusShown("LONGFI~1.TXT");
    Op(foCopy);
    const std::string asked = AnswerAll();
    EXPECT_NE(asked.find("File Exists,Overwrite It?"), std::string::npos) << asked;
    TreeDigest expected = before;
    expected["d/Long File Name.txt"] = before.at("c/Long File Name.txt");
    EXPECT_EQ(DigestChanges(expected, DigestTree(Base)), "");
}

// With two letters over one folder, moving a tree "to the other drive" is a
// move onto itself: refused before anything is touched, folders included.
TEST_F(FileSafetyTest, ATreeMovedOntoItselfThroughASecondLetterIsRefused) {
    SetDriveTable({{'C', C}, {'D', D}, {'F', C}});
    Dir(C + "/TREE");
    Dir(C + "/TREE/EMPTY");
    Dir(C + "/TREE/SUB");
    Dir(C + "/TREE/SUB/DEEPER");
    Dir(C + "/ONLY");
    Dir(C + "/ONLY/FOLDERS");
    File(C + "/TREE/SUB/P.NC", "part");
    ShowIn("C:\\", "F:\\");
    const TreeDigest before = DigestTree(Base);
    const std::set<std::string> folders = Folders(C);

    for (const char* tree : {"TREE", "ONLY"}) {
        FocusShown(tree);
        Op(foMove);
        const std::string asked = AnswerAll();
        EXPECT_NE(asked.find("Cannot Copy or Move in The samne"), std::string::npos) << tree;
        EXPECT_EQ(Folders(C), folders) << tree;
        EXPECT_EQ(DigestChanges(before, DigestTree(Base)), "") << tree;
    }
    // And into a folder of its own tree, by whatever letter.
    ShowIn("C:\\", "F:\\TREE\\SUB\\");
    FocusShown("TREE");
    Op(foMove);
    const std::string asked = AnswerAll();
    EXPECT_NE(asked.find("Into Itself!"), std::string::npos) << asked;
    EXPECT_EQ(Folders(C), folders);
    EXPECT_EQ(DigestChanges(before, DigestTree(Base)), "");
}

// A dangling link and a FIFO inside a tree are no reason to stop: the rest
// of the tree is copied and the report counts what was left.
TEST_F(FileSafetyTest, OddEntriesInATreeAreSkippedAndCounted) {
    Dir(C + "/SRC");
    Dir(C + "/SRC/SUB");
    File(C + "/SRC/A.NC", "a");
    File(C + "/SRC/Z.NC", "z");
    File(C + "/SRC/SUB/B.NC", "b");
    ASSERT_EQ(symlink("nowhere", (C + "/SRC/DANGLE").c_str()), 0);
    ASSERT_EQ(mkfifo((C + "/SRC/PIPE").c_str(), 0644), 0);
    ShowIn("C:\\", "D:\\");
    const TreeDigest before = DigestTree(Base);
    FocusShown("SRC");
    Op(foCopy);
    const std::string asked = AnswerAll();
    EXPECT_NE(asked.find("2 special entries skipped"), std::string::npos) << asked;
    EXPECT_EQ(asked.find("Cannot Open"), std::string::npos) << asked;
    TreeDigest expected = before;
    for (const char* f : {"A.NC", "Z.NC", "SUB/B.NC"})
        expected[std::string("d/SRC/") + f] = before.at(std::string("c/SRC/") + f);
    EXPECT_EQ(DigestChanges(expected, DigestTree(Base)), "");
}

// Moves that leave their source behind say so, naming it: a read-only
// source, and a tree whose every file was kept because the target's were
// newer.
TEST_F(FileSafetyTest, MovesThatKeepTheirSourceSaySo) {
    File(C + "/LOCKED.NC", "read-only program");
    ReadOnly(C + "/LOCKED.NC");
    Dir(C + "/SRC");
    Dir(D + "/SRC");
    for (const char* n : {"A.NC", "B.NC"}) {
        File(C + "/SRC/" + n, "old source");
        File(D + "/SRC/" + n, "newer target");
        Stamp(D + "/SRC/" + n, 2000000000);
    }
    ShowIn("C:\\", "D:\\");
    FocusShown("LOCKED.NC");
    Op(foMove);
    std::string asked = AnswerAll();
    EXPECT_NE(asked.find("The Source Stays:"), std::string::npos) << asked;
    EXPECT_NE(asked.find("C:\\LOCKED.NC"), std::string::npos) << asked;
    EXPECT_NE(asked.find("It is read-only."), std::string::npos) << asked;
    EXPECT_TRUE(HostExists(C + "/LOCKED.NC"));

    const TreeDigest before = DigestTree(Base);
    FocusShown("SRC");
    Op(foMove);
    asked = AnswerAll(); // OverwriteAllOlder: the newer targets stay
    EXPECT_NE(asked.find("The Source Stays:"), std::string::npos) << asked;
    EXPECT_NE(asked.find("2 files not moved"), std::string::npos) << asked;
    EXPECT_EQ(DigestChanges(before, DigestTree(Base)), "");
}

// A source on a file system mounted read-only is copied but cannot be
// erased: the move says so rather than looking done.
TEST_F(FileSafetyTest, AMoveFromAReadOnlyFileSystemSaysTheSourceStays) {
    const std::string R = Base + "/r";
    ScopedTmpfs medium(R, "64k");
    if (!medium.Mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
    File(R + "/PROG.NC", "on a read-only medium");
    ASSERT_TRUE(medium.MakeReadOnly());
    SetDriveTable({{'C', C}, {'D', D}, {'R', R}});
    ShowIn("R:\\", "D:\\");
    FocusShown("PROG.NC");
    Op(foMove);
    const std::string asked = AnswerAll();
    EXPECT_NE(asked.find("The Source Stays:"), std::string::npos) << asked;
    EXPECT_NE(asked.find("Read-only file system"), std::string::npos) << asked;
    EXPECT_EQ(ReadHost(R + "/PROG.NC"), "on a read-only medium");
    EXPECT_EQ(ReadHost(D + "/PROG.NC"), "on a read-only medium");
}

// Overwriting on a full disk: the operator gets the box, the old target is
// whole, and no temporary is left in the folder.
TEST_F(FileSafetyTest, AnOverwriteOnAFullDiskKeepsTheOldTarget) {
    const std::string F = Base + "/f";
    ScopedTmpfs disk(F, "64k");
    if (!disk.Mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
    File(F + "/PROG.NC", "the old program, whole");
    File(C + "/PROG.NC", std::string(200 * 1024, 'N'));
    SetDriveTable({{'C', C}, {'D', D}, {'F', F}});
    ShowIn("C:\\", "F:\\");
    const TreeDigest before = DigestTree(Base);
    FocusShown("PROG.NC");
    Op(foCopy);
    const std::string asked = AnswerAll();
    EXPECT_NE(asked.find("Error Writing"), std::string::npos) << asked;
    EXPECT_NE(asked.find("F:\\PROG.NC"), std::string::npos) << asked;
    EXPECT_EQ(DigestChanges(before, DigestTree(Base)), "");
    EXPECT_EQ(Entries(F), std::vector<std::string>{"PROG.NC"});
}

} // namespace

namespace {

// Viewing an entry that was replaced since it was listed shows nothing of
// the other file: the commander's box, and no viewer.
TEST_F(FileSafetyTest, ViewingAReplacedEntryIsRefused) {
    File(C + "/PROG.NC", "listed");
    ShowIn("C:\\", "D:\\");
    FocusShown("PROG.NC");
    File(C + "/NEW.TMP", "ANOTHER FILE");
    ASSERT_EQ(rename((C + "/NEW.TMP").c_str(), (C + "/PROG.NC").c_str()), 0);
    Run([] { ViewHex(); });
    EXPECT_TRUE(ui->Contains("Cannot Open")) << Screen();
    EXPECT_FALSE(ui->Contains("ANOTHER FILE")) << Screen();
    AnswerAll();
}

} // namespace
