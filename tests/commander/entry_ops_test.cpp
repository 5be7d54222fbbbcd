// Operations on the focused entry through FileOperation, on real folders:
// what each asks, what it changes on disk, which panels it lists again and
// where the focus ends.
#include "commander/entry_operations.h"

#include <gtest/gtest.h>

#include <string>

#include "program/commands.h"
#include "tests/commander/commander_ops_fixture.h"

namespace {

// Each test lays out host files, lists the panels, starts one operation with Op and then plays the
// operator. Op returns either when the operation is over or when it waits in a box, and the
// inherited flag ended tells the two apart. Answer and ExpectErrorThenDone both need an open box,
// so their calls must follow the order in which the operation asks. The outcome is then read
// twice, from the host folders and from the panels. FocusLeft lists both panels again, so files
// made before it are seen and files made after it are not.
class EntryOpsTest : public CommanderOpsTest {
protected:
    // The text is looked for on the whole screen, not just in the box. A failed ASSERT leaves only
    // this helper, so the calling test goes on without the key having been sent.
    void Answer(const std::string& text, uint16_t key = kbEnter) {
        ASSERT_FALSE(ended) << "no box for " << text;
        ASSERT_TRUE(ui->Contains(text)) << Screen();
        ui->Key(key);
    }
    // The error box has to be the last one: a single Enter must close it and let the operation
    // return.
    void ExpectErrorThenDone(const std::vector<std::string>& texts) {
        ASSERT_FALSE(ended);
        EXPECT_TRUE(ui->Contains(" Error ")) << Screen();
        for (const std::string& t : texts) EXPECT_TRUE(ui->Contains(t)) << t << "\n" << Screen();
        ui->Key(kbEnter);
        EXPECT_TRUE(ended);
    }
};

// A command that is no file operation gives 0, as cmViewHex and cmLeftOptions do.
TEST(FileOperationOfTest, CommandsMapToOperations) {
    struct Case {
        uint16_t command;
        int op;
    } cases[] = {{cmCopyEntry, foCopy},  {cmMoveEntry, foMove},     {cmDeleteEntry, foDelete},
                 {cmMakeDir, foMakeDir}, {cmRenameEntry, foRename}, {cmDirUp, foUp},
                 {cmViewHex, 0},         {cmLeftOptions, 0}};
    for (const Case& c : cases) EXPECT_EQ(FileOperationOf(c.command), c.op) << c.command;
}

TEST_F(EntryOpsTest, CopyAndMoveWithinOneDirectoryAreRefusedFirst) {
    Dir(C + "/PROGS");
    Dir(C + "/PROGS/OLD");
    File(C + "/PROGS/A.NC");
    ShowIn("C:\\PROGS\\", "C:\\PROGS\\");
    // A directory and a file are each tried with both operations. The error must be the very first
    // box, since nothing is answered before it.
    for (const char* name : {"OLD", "A.NC"})
        for (int op : {foCopy, foMove}) {
            FocusLeft(name);
            Op(op);
            ExpectErrorThenDone({"Cannot Copy or Move in The samne", "Path!"});
        }
    EXPECT_TRUE(HostExists(C + "/PROGS/A.NC"));
}

TEST_F(EntryOpsTest, CopyAsksThenCopiesListsTheTargetAndKeepsTheSourceFocused) {
    File(C + "/README.TXT", "hello");
    FocusLeft("README.TXT");
    Op(foCopy);
    ASSERT_TRUE(ui->Contains(" Confirm ")) << Screen();
    EXPECT_TRUE(ui->Contains("Copy"));
    EXPECT_TRUE(ui->Contains("C:\\README.TXT"));
    EXPECT_TRUE(ui->Contains("to"));
    Answer("D:\\");
    ASSERT_TRUE(ended) << Screen();
    EXPECT_EQ(ReadHost(D + "/README.TXT"), "hello");
    EXPECT_EQ(Listing(RightPanel), "README.TXT");
    EXPECT_TRUE(LeftSelected());
    EXPECT_FALSE(ui->Contains("DavOzuridura"));
}

TEST_F(EntryOpsTest, OverwriteIsAskedAndCancelLeavesBothFiles) {
    File(C + "/README.TXT", "new");
    File(D + "/README.TXT", "old");
    FocusLeft("README.TXT");
    // Esc has to come first: it leaves "old" in place, so the second pass still finds a file to
    // overwrite. The other way round, the target would already hold "new" when the cancel is
    // checked.
    for (uint16_t answer : {kbEsc, kbEnter}) {
        Op(foCopy);
        Answer("C:\\README.TXT");
        Answer("File Exists,Overwrite It?", answer);
        ASSERT_TRUE(ended);
        EXPECT_EQ(ReadHost(D + "/README.TXT"), answer == kbEsc ? "old" : "new");
    }
}

TEST_F(EntryOpsTest, CancelOfTheFirstQuestionChangesNothing) {
    File(C + "/A.NC");
    FocusLeft("A.NC");
    // Every pass works on the same A.NC, which is there for the next one only because the
    // cancelled one left it alone.
    for (int op : {foCopy, foMove, foDelete}) {
        Op(op);
        ASSERT_TRUE(ui->Contains(" Confirm ")) << Screen();
        ui->Key(kbEsc);
        ASSERT_TRUE(ended);
        EXPECT_TRUE(HostExists(C + "/A.NC"));
        EXPECT_FALSE(HostExists(D + "/A.NC"));
    }
}

TEST_F(EntryOpsTest, MoveListsBothPanelsAndErasesTheSource) {
    File(C + "/A.NC", "data");
    FocusLeft("A.NC");
    Op(foMove);
    Answer("Move");
    ASSERT_TRUE(ended);
    EXPECT_FALSE(HostExists(C + "/A.NC"));
    EXPECT_EQ(ReadHost(D + "/A.NC"), "data");
    EXPECT_EQ(Listing(LeftPanel), "");
    EXPECT_EQ(Listing(RightPanel), "A.NC");
    EXPECT_TRUE(LeftSelected());
}

TEST_F(EntryOpsTest, FailedMoveStillListsTheSourceAgain) {
    File(C + "/A.NC", "new");
    File(D + "/A.NC", "old");
    // The read-only target makes the move fail after the overwrite has been accepted, so both
    // files must keep their content.
    ReadOnly(D + "/A.NC");
    FocusLeft("A.NC");
    Op(foMove);
    Answer("Move");
    File(C + "/LATER.NC"); // shows only if the source is listed again
    Answer("File Exists,Overwrite It?");
    ExpectErrorThenDone({"Cannot Create", "D:\\A.NC"});
    EXPECT_EQ(ReadHost(C + "/A.NC"), "new");
    EXPECT_EQ(ReadHost(D + "/A.NC"), "old");
    EXPECT_EQ(Listing(LeftPanel), "A.NC LATER.NC");
    EXPECT_FALSE(ui->Contains("DavOzuridura"));
}

TEST_F(EntryOpsTest, DeleteOfAReadOnlyFileIsRefusedWithoutAsking) {
    File(C + "/LOCKED.NC");
    ReadOnly(C + "/LOCKED.NC");
    FocusLeft("LOCKED.NC");
    Op(foDelete);
    EXPECT_FALSE(ui->Contains(" Confirm "));
    ExpectErrorThenDone({"Cannot delete", "LOCKED.NC"});
    // The refusal gives the bare name, without drive and path.
    EXPECT_FALSE(ui->Contains("C:\\LOCKED.NC"));
    EXPECT_TRUE(HostExists(C + "/LOCKED.NC"));
}

TEST_F(EntryOpsTest, DeleteAsksAndListsBothPanelsInTheSameDirectory) {
    File(C + "/A.NC");
    File(C + "/B.NC");
    // With one directory in both panels, the right one would go on showing A.NC if only the left
    // were listed again.
    ShowIn("C:\\", "C:\\");
    FocusLeft("A.NC");
    Op(foDelete);
    Answer("A.NC?");
    ASSERT_TRUE(ended) << Screen();
    EXPECT_FALSE(HostExists(C + "/A.NC"));
    EXPECT_EQ(Listing(LeftPanel), "B.NC");
    EXPECT_EQ(Listing(RightPanel), "B.NC");
    EXPECT_TRUE(LeftSelected());
}

TEST_F(EntryOpsTest, DeleteOfADirectoryAsksTwice) {
    Dir(C + "/OLD");
    File(C + "/OLD/A.NC");
    FocusLeft("OLD");
    Op(foDelete);
    ASSERT_TRUE(ui->Contains("C:\\OLD")) << Screen();
    EXPECT_TRUE(ui->Contains("Is a Directory"));
    Answer("Delete Anyway?");
    // The counts include the directory itself: OLD has no subfolders, yet it gives 1 directory,
    // plus A.NC as 1 file.
    Answer("in 1 directories and 1 files?");
    ASSERT_TRUE(ended);
    EXPECT_FALSE(HostExists(C + "/OLD"));
}

TEST_F(EntryOpsTest, MakeDirectoryInCapitalsAndNotTwice) {
    Op(foMakeDir);
    ASSERT_TRUE(ui->Contains("DirName")) << Screen();
    ui->Type("work");
    ui->Key(kbEnter);
    ASSERT_TRUE(ended) << Screen();
    EXPECT_TRUE(HostExists(C + "/WORK"));
    EXPECT_EQ(Listing(LeftPanel), "WORK");

    // WORK is on disk by now, so the same typed name must be refused.
    Op(foMakeDir);
    ui->Type("work");
    ui->Key(kbEnter);
    ExpectErrorThenDone({"A File Or Directory With Name", "WORK", "Exists!"});
}

TEST_F(EntryOpsTest, MakeDirectoryNeedsANameAndReportsAFailure) {
    Op(foMakeDir);
    ui->Key(kbEnter);
    ExpectErrorThenDone({"New Directory Must Has A Name!"});

    Op(foMakeDir);
    // Esc leaves the name box without an error, unlike Enter on an empty name.
    ui->Key(kbEsc);
    EXPECT_TRUE(ended);

    Op(foMakeDir);
    // An asterisk is a DOS wildcard and cannot be part of a name, so the creation itself fails.
    ui->Type("A*B");
    ui->Key(kbEnter);
    ExpectErrorThenDone({"Fail To Create Directory:A*B"});
}

TEST_F(EntryOpsTest, RenameNeedsANameAndKeepsTheFocusedPlace) {
    File(C + "/A.NC");
    File(C + "/B.NC");
    FocusLeft("B.NC");
    Op(foRename);
    ASSERT_TRUE(ui->Contains("RenameFile")) << Screen();
    // Enter without typing gives an empty name, so the box does not start out with the old one.
    Answer("B.NC to:");
    ExpectErrorThenDone({"File Must Has A Name!"});

    Op(foRename);
    ui->Type("01234567.ABCDEF"); // the box takes 12 characters
    ui->Key(kbEnter);
    ASSERT_TRUE(ended) << Screen();
    // Of the 15 characters typed, the first 12 remain: 8 for the name, the dot and 3 for the
    // extension.
    EXPECT_TRUE(HostExists(C + "/01234567.ABC"));
    int focused = -1;
    ui->Call([&] { focused = LeftPanel->Focused; });
    // It is the position that is kept: B.NC stood second, at index 1, and the focus is still at 1
    // under the new listing.
    EXPECT_EQ(focused, 1);
    EXPECT_TRUE(LeftSelected());
}

TEST_F(EntryOpsTest, RenameOntoAnExistingNameIsReported) {
    File(C + "/A.NC", "a");
    File(C + "/B.NC", "b");
    FocusLeft("A.NC");
    Op(foRename);
    ui->Type("B.NC");
    ui->Key(kbEnter);
    ExpectErrorThenDone({"Cannot Rename", "A.NC"});
    // The different contents show that neither file was replaced by the other.
    EXPECT_EQ(ReadHost(C + "/A.NC"), "a");
    EXPECT_EQ(ReadHost(C + "/B.NC"), "b");
}

TEST_F(EntryOpsTest, UpGoesToTheParentAndStopsAtTheRoot) {
    Dir(C + "/PROGS");
    Dir(C + "/PROGS/OLD");
    ShowIn("C:\\PROGS\\OLD\\", "D:\\");
    Op(foUp);
    EXPECT_EQ(PathOf(LeftPanel), "C:\\PROGS\\");
    Op(foUp);
    // The second step has already reached C:\, so this third one must change nothing and open no
    // box.
    Op(foUp);
    EXPECT_EQ(PathOf(LeftPanel), "C:\\");
    EXPECT_TRUE(ended);
}

// The drives start out empty, so no entry has the focus. Making a directory is not in the list
// because it needs no entry and works in an empty panel.
TEST_F(EntryOpsTest, EmptyListingDoesNothing) {
    for (int op : {foCopy, foMove, foDelete, foRename}) {
        Op(op);
        EXPECT_TRUE(ended) << op;
    }
}

} // namespace
