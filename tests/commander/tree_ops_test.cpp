// Operations on directory trees over real folders: the walk, the question,
// the overwrite policy, and copy, move and delete with what they must leave
// alone (hidden directories, links to directories, read-only files).
#include "commander/tree_operations.h"

#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/wait.h>

#include <csignal>
#include <string>

#include "platform/dos/replacing_file.h"
#include "platform/signals/end_signals.h"

#include "tests/commander/commander_ops_fixture.h"

namespace {

// The tests talk to the operation through its boxes: each Answer checks the box on the screen and
// then presses one key, so the calls in a test must follow the order in which the boxes appear. A
// box too many leaves ended false; one too few fails the next Answer.
class TreeOpsTest : public CommanderOpsTest {
protected:
    // The box on the screen says text; Enter answers it.
    void Answer(const std::string& text, uint16_t key = kbEnter) {
        // An ASSERT in a helper leaves only the helper, not the test. After a failure here no key
        // is pressed and the test runs on, which is why the tests check ended again before they
        // look at the disk.
        ASSERT_FALSE(ended) << "no box for " << text;
        ASSERT_TRUE(ui->Contains(text)) << Screen();
        ui->Key(key);
    }
    // Answers only the first box. What comes next depends on the target: the tree question when D:
    // has no such directory, OverwriteMethod before it when there is one.
    void StartCopy(const std::string& dir) {
        FocusLeft(dir);
        Op(foCopy);
        Answer("Is a Directory,Copy Anyway to");
    }
    // C:\SRC with A.NC, SUB\B.NC and SUB\DEEP\C.NC.
    void MakeSource() {
        Dir(C + "/SRC");
        Dir(C + "/SRC/SUB");
        Dir(C + "/SRC/SUB/DEEP");
        // The sizes differ on purpose of the sums: 3 + 5 + 1 = 9 bytes, in 3 directories and 3
        // files. The expected questions and TreeBytes rest on these numbers.
        File(C + "/SRC/A.NC", "aaa");
        File(C + "/SRC/SUB/B.NC", "bbbbb");
        File(C + "/SRC/SUB/DEEP/C.NC", "c");
    }
    // The items are joined in list order, so a comparison checks the order of the walk as well as
    // what it found. An empty collection gives an empty string.
    static std::string Items(TCollection* c) {
        std::string s;
        for (int i = 0; i < c->Count(); ++i) s += (i ? "|" : "") + *c->AtAs<std::string>(i);
        return s;
    }
};

TEST_F(TreeOpsTest, WalkRecordsEachDirectoryBeforeItsSubdirectories) {
    MakeSource();
    Dir(C + "/SRC/.HID"); // hidden: never entered
    File(C + "/SRC/.HID/X.NC");
    ASSERT_EQ(symlink(D.c_str(), (C + "/SRC/LINK").c_str()), 0); // never walked
    File(D + "/OUTSIDE.NC");
    // CollectTree returns only a result code; what it finds goes into these globals, so they have
    // to be set up before the call.
    TreeFiles = new TCollection(5, 1, true);
    TreeDirs = new TCollection(5, 1, true);
    TreeBytes = 0;
    EXPECT_EQ(CollectTree("C:\\SRC\\"), crDone);
    // The starting directory is an entry of its own, and each directory is written with "\." at
    // its end. A parent standing before its children matters to whoever makes the directories in
    // this order.
    EXPECT_EQ(Items(TreeDirs), "C:\\SRC\\.|C:\\SRC\\SUB\\.|C:\\SRC\\SUB\\DEEP\\.");
    EXPECT_EQ(Items(TreeFiles), "C:\\SRC\\A.NC|C:\\SRC\\SUB\\B.NC|C:\\SRC\\SUB\\DEEP\\C.NC");
    EXPECT_EQ(TreeBytes, 9);
}

TEST_F(TreeOpsTest, WalkStopsWhenMemoryRunsLow) {
    MakeSource();
    TreeFiles = new TCollection(5, 1, true);
    TreeDirs = new TCollection(5, 1, true);
    // The callback answers whether memory is low. Here it says yes from the first time it is
    // asked, so the walk must end with crLowMemory and not crDone.
    SetMemoryService({nullptr, [] { return true; }});
    EXPECT_EQ(CollectTree("C:\\SRC\\"), crLowMemory);
}

// The byte count is right-aligned in nine columns after the colon: 123456 gets three spaces before
// it, 0 gets eight. The ten digits of 1234567890 do not fit and are printed whole, straight after
// the colon. The plural stays even for 1.
TEST_F(TreeOpsTest, QuestionStatesBytesDirectoriesAndFiles) {
    struct Case {
        int op;
        int64_t bytes;
        int dirs, files;
        const char* text;
    } cases[] = {
        {foCopy, 123456, 3, 12, "Copy:   123456bytes\r\nin 3 directories and 12 files?"},
        {foMove, 0, 1, 0, "Move:        0bytes\r\nin 1 directories and 0 files?"},
        {foDelete, 1234567890, 2, 1, "Delete:1234567890bytes\r\nin 2 directories and 1 files?"},
    };
    for (const Case& c : cases) {
        // The collections are globals, so the counts of the case before must go before new ones
        // are filled.
        ResetTreeOperations();
        TreeFiles = new TCollection(5, 1, true);
        TreeDirs = new TCollection(5, 1, true);
        for (int i = 0; i < c.dirs; ++i) TreeDirs->Insert(new std::string("D"));
        for (int i = 0; i < c.files; ++i) TreeFiles->Insert(new std::string("F"));
        TreeBytes = c.bytes;
        EXPECT_EQ(TreeQuestion(c.op), c.text);
    }
}

TEST_F(TreeOpsTest, CopyMakesEveryDirectoryAndPutsFilesInTheSamePlaces) {
    MakeSource();
    Dir(D + "/BAK");
    ShowIn("C:\\", "D:\\BAK\\");
    StartCopy("SRC");
    Answer("in 3 directories and 3 files?");
    // The operation ends right after the tree question: nothing stood in the target's way and
    // nothing was left out, so there is neither a method box nor a closing report.
    ASSERT_TRUE(ended) << Screen();
    EXPECT_EQ(ReadHost(D + "/BAK/SRC/A.NC"), "aaa");
    EXPECT_EQ(ReadHost(D + "/BAK/SRC/SUB/B.NC"), "bbbbb");
    EXPECT_EQ(ReadHost(D + "/BAK/SRC/SUB/DEEP/C.NC"), "c");
    EXPECT_TRUE(HostExists(C + "/SRC/SUB/DEEP/C.NC"));
    EXPECT_EQ(Listing(RightPanel), "SRC");
    EXPECT_TRUE(LeftSelected());
    EXPECT_FALSE(ui->Contains("DavOzuridura"));
}

TEST_F(TreeOpsTest, DirectoryWithoutSubdirectoriesCountsAsOne) {
    Dir(C + "/ONE");
    File(C + "/ONE/A.NC", "12345");
    StartCopy("ONE");
    Answer("Copy:        5bytes");
    ASSERT_TRUE(ended);
    EXPECT_EQ(ReadHost(D + "/ONE/A.NC"), "12345");
}

TEST_F(TreeOpsTest, CancelledQuestionChangesNothing) {
    MakeSource();
    StartCopy("SRC");
    // Esc goes to the tree question, after the walk. That D:\SRC is missing afterwards shows that
    // no directory is made before the answer.
    Answer("in 3 directories and 3 files?", kbEsc);
    ASSERT_TRUE(ended);
    EXPECT_FALSE(HostExists(D + "/SRC"));
}

// Sources are stamped t0. SAME.NC has the same time and is replaced, so equal age counts as older;
// NEWER.NC is 3600 seconds later and stays. RO.NC is 3600 seconds earlier and would be replaced by
// its age, so only its read-only state can keep it.
TEST_F(TreeOpsTest, OverwriteOlderReplacesSameAgeKeepsNewerAndNeverReadOnly) {
    const time_t t0 = 1700000000;
    Dir(C + "/SRC");
    for (const char* n : {"SAME.NC", "NEWER.NC", "RO.NC"}) {
        File(C + "/SRC/" + n, "source");
        Stamp(C + "/SRC/" + n, t0);
    }
    Dir(D + "/SRC");
    for (const char* n : {"SAME.NC", "NEWER.NC", "RO.NC"}) File(D + "/SRC/" + n, "target");
    Stamp(D + "/SRC/SAME.NC", t0);
    Stamp(D + "/SRC/NEWER.NC", t0 + 3600);
    Stamp(D + "/SRC/RO.NC", t0 - 3600);
    ReadOnly(D + "/SRC/RO.NC");
    StartCopy("SRC");
    // The target directory exists: the method is asked before the tree question.
    ASSERT_TRUE(ui->Contains("OverwriteMethod")) << Screen();
    EXPECT_FALSE(ui->Contains("directories and"));
    EXPECT_TRUE(ui->Contains("OverwriteAllOlder"));
    // Enter takes the first choice, OverwriteAllOlder, whose label also contains the text looked
    // for here.
    Answer("OverwriteAll");
    // The question counts the files found in the source, not those the policy will let through: 3,
    // though only one is written.
    Answer("in 1 directories and 3 files?");
    ASSERT_TRUE(ended) << Screen();
    EXPECT_EQ(ReadHost(D + "/SRC/SAME.NC"), "source");
    EXPECT_EQ(ReadHost(D + "/SRC/NEWER.NC"), "target");
    EXPECT_EQ(ReadHost(D + "/SRC/RO.NC"), "target");
}

TEST_F(TreeOpsTest, MethodIsAskedOnceWhenTheFirstTargetFileExists) {
    Dir(C + "/SRC");
    Dir(D + "/SRC");
    for (const char* n : {"A.NC", "B.NC"}) {
        File(C + "/SRC/" + n, "source");
        File(D + "/SRC/" + n, "target");
        Stamp(D + "/SRC/" + n, 2000000000); // newer than the sources
    }
    // Calling TreeOperation directly with OverwriteUnset passes by the boxes that come before it.
    // The method is then still open when the files are copied, so it is asked after the tree
    // question.
    Run([] { TreeOperation(foCopy, "C:\\SRC", OverwriteUnset, LeftPanel, RightPanel); });
    Answer("in 1 directories and 2 files?");
    ASSERT_TRUE(ui->Contains("OverwriteMethod")) << Screen();
    ui->Key(kbDown); // Overwrite~A~ll
    ui->Key(kbEnter);
    // Ended after a single method box: the choice made for A.NC also served B.NC.
    ASSERT_TRUE(ended) << Screen();
    EXPECT_EQ(ReadHost(D + "/SRC/A.NC"), "source");
    EXPECT_EQ(ReadHost(D + "/SRC/B.NC"), "source");
}

TEST_F(TreeOpsTest, CancelledMethodStopsTheFilesButAMoveStillTidiesUp) {
    Dir(C + "/SRC");
    Dir(C + "/SRC/EMPTY");
    Dir(D + "/SRC");
    File(C + "/SRC/A.NC", "source");
    File(D + "/SRC/A.NC", "target");
    Run([] { TreeOperation(foMove, "C:\\SRC", OverwriteUnset, LeftPanel, RightPanel); });
    Answer("Move:");
    Answer("OverwriteMethod", kbEsc);
    // The source stays, and the operator is told so.
    EXPECT_TRUE(ui->Contains("C:\\SRC")) << Screen();
    Answer("1 files not moved");
    ASSERT_TRUE(ended) << Screen();
    EXPECT_EQ(ReadHost(D + "/SRC/A.NC"), "target");
    EXPECT_EQ(ReadHost(C + "/SRC/A.NC"), "source");
    // EMPTY was made in the target although the files were stopped, and its source is then
    // removed. C:\SRC itself stays because A.NC is still in it.
    EXPECT_TRUE(HostExists(D + "/SRC/EMPTY"));
    EXPECT_FALSE(HostExists(C + "/SRC/EMPTY")); // emptied directories go
    EXPECT_TRUE(HostExists(C + "/SRC"));
}

TEST_F(TreeOpsTest, MoveLeavesReadOnlyFilesAndTheirDirectories) {
    MakeSource();
    File(C + "/SRC/SUB/RO.NC", "ro");
    ReadOnly(C + "/SRC/SUB/RO.NC");
    FocusLeft("SRC");
    Op(foMove);
    Answer("Is a Directory,Move Anyway to");
    Answer("Move:");
    EXPECT_TRUE(ui->Contains("The Source Stays:")) << Screen();
    Answer("1 files not moved");
    ASSERT_TRUE(ended) << Screen();
    // The read-only file is copied, but its source is not removed; that is what "not moved"
    // counts. RO.NC holds SUB, and SUB holds SRC, while DEEP is emptied and goes.
    EXPECT_EQ(ReadHost(D + "/SRC/SUB/RO.NC"), "ro");
    EXPECT_EQ(ReadHost(D + "/SRC/SUB/DEEP/C.NC"), "c");
    EXPECT_TRUE(HostExists(C + "/SRC/SUB/RO.NC"));
    EXPECT_FALSE(HostExists(C + "/SRC/A.NC"));
    EXPECT_FALSE(HostExists(C + "/SRC/SUB/DEEP"));
    EXPECT_EQ(Listing(LeftPanel), "SRC");
    EXPECT_TRUE(LeftSelected());
}

TEST_F(TreeOpsTest, DeleteReportsWhatStayedAndLeavesThePanels) {
    MakeSource();
    File(C + "/SRC/SUB/DEEP/RO.NC", "ro");
    ReadOnly(C + "/SRC/SUB/DEEP/RO.NC");
    FocusLeft("SRC");
    Op(foDelete);
    Answer("Delete Anyway?");
    File(C + "/LATER.NC"); // would show if the panel were listed again
    Answer("in 3 directories and 4 files?");
    ASSERT_FALSE(ended);
    EXPECT_TRUE(ui->Contains(" Information ")) << Screen();
    EXPECT_TRUE(ui->Contains("Cannot delete:"));
    EXPECT_TRUE(ui->Contains("1 files"));
    // One file that stays keeps the whole chain above it: RO.NC holds DEEP, DEEP holds SUB and SUB
    // holds SRC, hence 3 directories for 1 file.
    EXPECT_TRUE(ui->Contains("3 directories!"));
    ui->Key(kbEnter);
    ASSERT_TRUE(ended);
    EXPECT_TRUE(HostExists(C + "/SRC/SUB/DEEP/RO.NC"));
    EXPECT_FALSE(HostExists(C + "/SRC/A.NC"));
    EXPECT_FALSE(HostExists(C + "/SRC/SUB/B.NC"));
    // LATER.NC is on the disk but not in the list, so the panel was not read again.
    EXPECT_EQ(Listing(LeftPanel), "SRC");
}

TEST_F(TreeOpsTest, DeleteMovesAPanelOutOfTheDeletedTree) {
    MakeSource();
    File(C + "/KEEP.NC");
    // The right panel stands two levels inside the tree to be deleted, so its own path is gone
    // afterwards and it must fall back to a directory that exists.
    ShowIn("C:\\", "C:\\SRC\\SUB\\");
    FocusLeft("SRC");
    Op(foDelete);
    Answer("Delete Anyway?");
    Answer("Delete:");
    ASSERT_TRUE(ended) << Screen();
    EXPECT_FALSE(HostExists(C + "/SRC"));
    EXPECT_EQ(PathOf(RightPanel), "C:\\");
    EXPECT_EQ(Listing(RightPanel), "KEEP.NC");
    EXPECT_EQ(Listing(LeftPanel), "KEEP.NC");
    EXPECT_TRUE(LeftSelected());
}

TEST_F(TreeOpsTest, HiddenDirectoriesAndLinksAreNeitherCopiedNorDeleted) {
    Dir(C + "/SRC");
    File(C + "/SRC/A.NC");
    Dir(C + "/SRC/.HID");
    File(C + "/SRC/.HID/X.NC");
    Dir(D + "/KEEP");
    File(D + "/KEEP/K.NC", "elsewhere");
    ASSERT_EQ(symlink((D + "/KEEP").c_str(), (C + "/SRC/LINK").c_str()), 0);
    Dir(D + "/BAK");
    ShowIn("C:\\", "D:\\BAK\\");
    StartCopy("SRC");
    Answer("in 1 directories and 1 files?");
    // The link (it leads out of the drive) is counted among what was left.
    Answer("1 special entries skipped");
    ASSERT_TRUE(ended) << Screen();
    EXPECT_TRUE(HostExists(D + "/BAK/SRC/A.NC"));
    EXPECT_FALSE(HostExists(D + "/BAK/SRC/.HID"));
    EXPECT_FALSE(HostExists(D + "/BAK/SRC/LINK"));

    // No new focus is needed: the left panel still stands on SRC after the copy.
    Op(foDelete);
    Answer("Delete Anyway?");
    Answer("in 1 directories and 1 files?");
    ASSERT_TRUE(ui->Contains("Cannot delete:")) << Screen();
    EXPECT_FALSE(ui->Contains(" files"));
    // The one listed file was deleted, so no files are reported. SRC cannot be removed while .HID
    // and LINK are in it, and counts as the 1 directory.
    EXPECT_TRUE(ui->Contains("1 directories!"));
    ui->Key(kbEnter);
    ASSERT_TRUE(ended);
    EXPECT_TRUE(HostExists(C + "/SRC/.HID/X.NC"));
    EXPECT_EQ(ReadHost(D + "/KEEP/K.NC"), "elsewhere");
    EXPECT_FALSE(HostExists(C + "/SRC/A.NC"));
}

TEST_F(TreeOpsTest, TargetThatIsALinkToADirectoryReceivesNothing) {
    Dir(C + "/SRC");
    File(C + "/SRC/A.NC", "new");
    Dir(D + "/ELSE");
    ASSERT_EQ(symlink((D + "/ELSE").c_str(), (D + "/SRC").c_str()), 0);
    // Refused before any question: nothing can go into it.
    FocusLeft("SRC");
    Op(foCopy);
    // Presses Enter through whatever boxes come first, at most three times, so a missing message
    // fails the check below instead of looping forever.
    for (int i = 0; i < 3 && !ui->Contains("Cannot Create Directory:"); ++i) ui->Key(kbEnter);
    ASSERT_TRUE(ui->Contains("Cannot Create Directory:")) << Screen();
    EXPECT_TRUE(ui->Contains("D:\\SRC"));
    ui->Key(kbEnter);
    ASSERT_TRUE(ended);
    EXPECT_FALSE(HostExists(D + "/ELSE/A.NC"));
}

TEST_F(TreeOpsTest, DirectoryThatCannotBeMadeStopsBeforeAnyFile) {
    MakeSource();
    Dir(D + "/SRC");
    File(D + "/SRC/SUB", "a file where a directory should go");
    StartCopy("SRC");
    Answer("OverwriteMethod");
    Answer("in 3 directories and 3 files?");
    ASSERT_TRUE(ui->Contains("Cannot Create Directory:")) << Screen();
    EXPECT_TRUE(ui->Contains("D:\\SRC\\SUB"));
    ui->Key(kbEnter);
    ASSERT_TRUE(ended);
    // D:\SRC was there already and could have taken A.NC. Its absence shows that the directories
    // are made before the first file is copied.
    EXPECT_FALSE(HostExists(D + "/SRC/A.NC"));
}

// A lost terminal (or a kill) during a long tree copy: the file being copied
// when the signal comes is finished, and the program then ends in order
// before the next one, with no temporary left behind (not at the grace
// alarm, which cuts it off wherever it is). A child process copies: the
// ending ends it.
TEST_F(TreeOpsTest, EndSignalDuringATreeCopyEndsItAfterTheFileInProgress) {
    MakeSource();
    for (bool named : {false, true}) {
        SCOPED_TRACE(named ? "named temporaries" : "unnamed temporaries");
        // The second round must not pass on files left by the first.
        RemoveTree(D + "/SRC");
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Only this thread is in the child: the panels are used directly.
            ReplacingFilesUseNamedTemporaries(named);
            EndSignalsInstall();
            // With deferring on, SIGTERM is only noted when it comes, which leaves the copy time
            // to finish its file.
            EndSignalsDefer(true);
            TreeFiles = new TCollection(5, 1, true);
            TreeDirs = new TCollection(5, 1, true);
            if (CollectTree("C:\\SRC\\", "SRC\\") != crDone) _exit(97);
            // The signal comes as the copy of the first file begins.
            bool raised = false;
            // The memory callback serves as a hook into the copy. It is set only after
            // CollectTree, because the walk asks it too and the signal would come too early. It
            // raises once, then keeps answering false, so low memory never stops the copy.
            SetMemoryService({nullptr, [&raised] {
                                  if (!raised) raise(SIGTERM);
                                  raised = true;
                                  return false;
                              }});
            int16_t policy = OverwriteUnset;
            CopyTree(false, policy, LeftPanel, RightPanel);
            // Reached only if CopyTree returns: 98 means the signal was noted but did not end the
            // program, 99 that it was not noted. _exit keeps the child from running on into the
            // parent's checks and the test runner.
            _exit(EndSignalPending() == SIGTERM ? 98 : 99);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // The child must die of the signal itself, not exit with a code; 97, 98 or 99 in the
        // message tells how far it got.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the copy ran to its end: exit " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), SIGTERM);
        EXPECT_EQ(ReadHost(D + "/SRC/A.NC"), "aaa");
        EXPECT_FALSE(HostExists(D + "/SRC/SUB/B.NC"));
        EXPECT_FALSE(HostExists(D + "/SRC/SUB/DEEP/C.NC"));
        // The directories exist even though the copy stopped after A.NC, as they are made before
        // the files. A temporary left in one of them shows up as a name outside the list below.
        for (const std::string& dir : {D + "/SRC", D + "/SRC/SUB", D + "/SRC/SUB/DEEP"}) {
            DIR* d = opendir(dir.c_str());
            ASSERT_NE(d, nullptr) << dir;
            while (const dirent* e = readdir(d)) {
                const std::string name = e->d_name;
                EXPECT_TRUE(name == "." || name == ".." || name == "A.NC" || name == "SUB" ||
                            name == "DEEP")
                    << "left in " << dir << ": " << name;
            }
            closedir(d);
        }
    }
}

} // namespace
