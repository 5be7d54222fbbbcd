// Host names the DOS view cannot show as they are: a copy keeps every one
// the host can hold (control characters included), and never lands on an
// unrelated entry that merely shows the same alias.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "tests/commander/commander_ops_fixture.h"

namespace {

using OddNamesTest = CommanderOpsTest;

TEST_F(OddNamesTest, CopiesKeepNamesWithControlCharacters) {
    const std::vector<std::string> names = {"cr\rx.nc", "esc\x1b.nc", "tab\tname.nc"};
    for (const std::string& n : names) File(C + "/" + n, "bytes of " + n);
    ShowIn("C:\\", "D:\\");
    for (int i = 0; i < int(names.size()); ++i) {
        ui->Call([&] { LeftPanel->FocusItem(i); });
        Op(foCopy);
        AnswerAll();
    }
    std::vector<std::string> expected = names;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Entries(D), expected);
    for (const std::string& n : names) EXPECT_EQ(ReadHost(D + "/" + n), "bytes of " + n);
}

// A tree copy with OverwriteAll: the target's real CR_X~1.NC is not the
// source's "cr\rx.nc", which only shows that alias.
TEST_F(OddNamesTest, ATreeCopyNeverReplacesAnEntryThatOnlySharesTheAlias) {
    Dir(C + "/T");
    File(C + "/T/cr\rx.nc", "the source");
    File(C + "/T/PROG.NC", "new prog");
    Dir(D + "/T");
    File(D + "/T/CR_X~1.NC", "an unrelated file of the target");
    File(D + "/T/PROG.NC", "old prog");
    ShowIn("C:\\", "D:\\");
    FocusShown("T");
    Op(foCopy);
    // Copy anyway, the tree question, then OverwriteAll (the second choice).
    for (int i = 0; i < 3 && !ended; ++i) {
        if (ui->Contains("OverwriteMethod")) ui->Key(kbDown);
        ui->Key(kbEnter);
    }
    AnswerAll();
    EXPECT_EQ(ReadHost(D + "/T/CR_X~1.NC"), "an unrelated file of the target");
    EXPECT_EQ(ReadHost(D + "/T/cr\rx.nc"), "the source");
    EXPECT_EQ(ReadHost(D + "/T/PROG.NC"), "new prog");
}

} // namespace

namespace {

// A folder copied or moved onto a file of its name is refused at once, with
// the reason, before any question; the file stays as it was.
TEST_F(OddNamesTest, AFolderOntoAFileOfItsNameIsRefusedAtOnce) {
    Dir(C + "/JOBS");
    File(C + "/JOBS/A.NC", "a");
    File(D + "/JOBS", "a file, not a folder");
    for (int op : {foCopy, foMove}) {
        ShowIn("C:\\", "D:\\");
        FocusShown("JOBS");
        Op(op);
        ASSERT_FALSE(ended);
        EXPECT_TRUE(ui->Contains("Cannot Create Directory")) << Screen();
        EXPECT_TRUE(ui->Contains("A file has that name.")) << Screen();
        const std::string asked = AnswerAll();
        EXPECT_EQ(asked.find("OverwriteMethod"), std::string::npos) << asked;
        EXPECT_EQ(asked.find("Anyway"), std::string::npos) << asked;
        EXPECT_EQ(ReadHost(D + "/JOBS"), "a file, not a folder");
        EXPECT_EQ(ReadHost(C + "/JOBS/A.NC"), "a");
    }
}

} // namespace

namespace {

// What the commander makes is listed under the name typed, or refused with
// "Invalid file name.": a leading dot would hide it, a name that is no 8.3
// name would show as an alias.
TEST_F(OddNamesTest, NamesTheListingCannotShowAsTypedAreRefused) {
    File(C + "/PROG.NC", "p");
    for (const std::string typed : {".JOBS", ".PART.NC", "LONGERNAME.N", "A.B.C"}) {
        for (int op : {foMakeDir, foRename}) {
            ShowIn("C:\\", "D:\\");
            FocusShown("PROG.NC");
            Op(op);
            ASSERT_FALSE(ended);
            ui->Type(typed);
            ui->Key(kbEnter);
            EXPECT_TRUE(ui->Contains("Invalid file name.")) << typed << "\n" << Screen();
            AnswerAll();
            EXPECT_EQ(Entries(C), std::vector<std::string>{"PROG.NC"}) << typed;
        }
    }
    // A save under a hidden name is refused too.
    ReplacingFile out;
    EXPECT_NE(out.Begin("C:\\.HIDDEN.NC"), deOk);
    EXPECT_NE(MkDir("C:\\.JOBS"), deOk);
    EXPECT_EQ(Entries(C), std::vector<std::string>{"PROG.NC"});
}

} // namespace
