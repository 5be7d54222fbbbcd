// DOS names are blind to case and the host is not: one DOS name must stay
// one host entry. A copy, move, save or new folder onto a name that another
// entry of the folder already shows is an operation on that entry; twins
// that other programs made each keep the name the panel shows, and a typed
// name reaches the entry listed under it or none.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "tests/commander/commander_ops_fixture.h"

namespace {

class CaseTwinsTest : public CommanderOpsTest {
protected:
    // What the DOS services read under a typed name, or "(code N)".
    static std::string ReadDos(const std::string& dosPath) {
        DosFile f;
        const int rc = f.Open(dosPath, fmRead);
        if (rc != deOk) return "(code " + std::to_string(rc) + ")";
        char buf[256];
        uint32_t done = 0;
        f.BlockRead(buf, sizeof buf, done);
        return std::string(buf, done);
    }
};

// Copying C:\a.nc into a D: that holds A.NC: the copy asks, replaces A.NC
// under its own host name, and D:\A.NC then holds what was copied.
TEST_F(CaseTwinsTest, ACopyOntoTheSameNameInOtherCaseAsksAndReplacesThatEntry) {
    File(C + "/a.nc", "G01 NEW\r\n");
    File(D + "/A.NC", "G01 OLD\r\n");
    ShowIn("C:\\", "D:\\");
    FocusShown("a.nc");
    Op(foCopy);
    const std::string asked = AnswerAll();
    EXPECT_NE(asked.find("File Exists,Overwrite It?"), std::string::npos) << asked;
    EXPECT_EQ(Entries(D), std::vector<std::string>{"A.NC"});
    EXPECT_EQ(ReadHost(D + "/A.NC"), "G01 NEW\r\n");
    EXPECT_EQ(Listing(RightPanel), "A.NC");
    EXPECT_EQ(ReadDos("D:\\A.NC"), "G01 NEW\r\n");
}

// The same for a move and for a tree copy.
TEST_F(CaseTwinsTest, MovesAndTreeCopiesReplaceTheEntryOfTheSameDosName) {
    File(C + "/Prog.nc", "moved");
    File(D + "/PROG.NC", "old");
    Dir(C + "/jobs");
    File(C + "/jobs/x.nc", "tree copy");
    Dir(D + "/JOBS");
    File(D + "/JOBS/X.NC", "old x");
    Stamp(D + "/JOBS/X.NC", 1000000000); // older: OverwriteAllOlder replaces it
    ShowIn("C:\\", "D:\\");

    FocusShown("Prog.nc");
    Op(foMove);
    std::string asked = AnswerAll();
    EXPECT_NE(asked.find("File Exists,Overwrite It?"), std::string::npos) << asked;
    FocusShown("jobs");
    Op(foCopy);
    asked = AnswerAll();
    EXPECT_NE(asked.find("OverwriteMethod"), std::string::npos) << asked;

    EXPECT_EQ(Entries(D), (std::vector<std::string>{"JOBS", "PROG.NC"}));
    EXPECT_EQ(ReadHost(D + "/PROG.NC"), "moved");
    EXPECT_FALSE(HostExists(C + "/Prog.nc"));
    EXPECT_EQ(Entries(D + "/JOBS"), std::vector<std::string>{"X.NC"});
    EXPECT_EQ(ReadHost(D + "/JOBS/X.NC"), "tree copy");
}

// A tree whose source holds twins made elsewhere goes into a new folder as
// one entry per DOS name: the second asks about the first.
TEST_F(CaseTwinsTest, TwinsOfASourceTreeBecomeOneEntryInTheTarget) {
    Dir(C + "/set");
    File(C + "/set/A.NC", "upper");
    File(C + "/set/a.nc", "lower");
    ShowIn("C:\\", "D:\\");
    FocusShown("set");
    Op(foCopy);
    const std::string asked = AnswerAll();
    EXPECT_NE(asked.find("OverwriteMethod"), std::string::npos) << asked;
    EXPECT_EQ(Entries(D + "/set").size(), 1u) << Entries(D + "/set").front();
}

// Twin folders in a source tree are one DOS name in a folder the copy has
// just made: the second is never made beside the first (the copy says it
// cannot make it and takes back the folders it made).
TEST_F(CaseTwinsTest, TwinFoldersOfASourceTreeNeverBecomeTwoFoldersInTheTarget) {
    Dir(C + "/set");
    Dir(C + "/set/sub");
    Dir(C + "/set/SUB");
    File(C + "/set/sub/A.NC", "lower");
    File(C + "/set/SUB/B.NC", "upper");
    ShowIn("C:\\", "D:\\");
    FocusShown("set");
    Op(foCopy);
    const std::string asked = AnswerAll();
    EXPECT_NE(asked.find("Cannot Create Directory:"), std::string::npos) << asked;
    EXPECT_TRUE(Entries(D).empty()) << Entries(D).front();
}

// Twins that another program made: each has its alias, each alias reaches
// its own entry, and the plain name, which the panel shows for neither,
// reaches none of them.
TEST_F(CaseTwinsTest, TypedNamesReachOnlyTheEntryListedUnderThem) {
    File(D + "/A.NC", "upper");
    File(D + "/a.nc", "lower");
    ShowIn("D:\\", "C:\\");
    ASSERT_EQ(Listing(LeftPanel), "A~1.NC A~2.NC");
    EXPECT_EQ(ReadDos("D:\\A~1.NC"), "upper");
    EXPECT_EQ(ReadDos("D:\\A~2.NC"), "lower");
    EXPECT_EQ(ReadDos("D:\\A.NC"), "(code 2)");
    EXPECT_EQ(ReadDos("D:\\a.nc"), "(code 2)");
    SearchRec rec;
    EXPECT_EQ(FindFirst("D:\\A.NC", faArchive, rec), deNoMoreFiles);
    FindClose(rec);

    // Neither a save nor a new folder makes a third spelling; a save under
    // the name typed by neither twin's alias is refused and changes nothing.
    ReplacingFile out;
    EXPECT_NE(out.Begin("D:\\A.NC"), deOk);
    EXPECT_NE(out.Begin("D:\\a.Nc"), deOk);
    EXPECT_NE(MkDir("D:\\A.nc"), deOk);
    EXPECT_EQ(Entries(D), (std::vector<std::string>{"A.NC", "a.nc"}));
}

// A name listed under an alias after its twin went away keeps the alias; a
// save or new folder under its plain spelling in another case makes no
// second entry.
TEST_F(CaseTwinsTest, ANameInOtherCaseIsNeverASecondEntry) {
    File(D + "/B.NC", "upper");
    File(D + "/b.nc", "lower");
    Dir(D + "/jobs");
    ShowIn("D:\\", "C:\\");
    ASSERT_EQ(unlink((D + "/b.nc").c_str()), 0);
    ShowIn("D:\\", "C:\\");
    ASSERT_EQ(Listing(LeftPanel), "jobs B~1.NC");

    ReplacingFile out;
    EXPECT_NE(out.Begin("D:\\b.nc"), deOk);
    EXPECT_NE(MkDir("D:\\JOBS"), deOk);
    EXPECT_NE(MkDir("D:\\Jobs"), deOk);
    DosFile f;
    EXPECT_NE(f.Create("D:\\b.Nc"), deOk);
    EXPECT_NE(Rename("D:\\jobs", "D:\\B.nc"), deOk);
    EXPECT_EQ(Entries(D), (std::vector<std::string>{"B.NC", "jobs"}));
    EXPECT_EQ(ReadHost(D + "/B.NC"), "upper");

    // The entry itself may take another spelling.
    EXPECT_EQ(Rename("D:\\jobs", "D:\\JOBS"), deOk);
    EXPECT_EQ(Entries(D), (std::vector<std::string>{"B.NC", "JOBS"}));
}

} // namespace
