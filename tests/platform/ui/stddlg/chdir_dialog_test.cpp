// The change-directory dialog on temporary drives: the tree it shows, how
// Chdir and Revert move it, and that OK changes the DOS current directory.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/dos/directories.h"
#include "platform/ui/stddlg/chdir_dialog.h"
#include "tests/platform/ui/stddlg/stddlg_fixture.h"

namespace {

// Drives a running dialog with keys and mouse clicks, then checks the painted text, the command it
// ended with and the resulting directories. SetUp builds the folders and enters one of them before
// a test opens the dialog, because the dialog starts from the current directory. Run leaves the
// dialog executing, so a test can look at the screen between keystrokes through Tree and Input,
// while ended and result are set when the dialog closes. CurrentDir asks the DOS layer rather than
// the screen, which separates moving the tree from really changing directory.
constexpr int TreeX = 4, TreeY = 6, TreeRows = 10;
constexpr int InputX = 4, InputY = 3;

class ChDirDialogTest : public StdDialogTest {
protected:
    void SetUp() override {
        StdDialogTest::SetUp();
        MakeDir("CNC");
        MakeDir("CNC/PROGS");
        MakeDir("CNC/PROGS/A");
        MakeDir("CNC/PROGS/B");
        MakeDir("CNC/PROGS/.hidden");
        MakeDir("CNC/PROGS/A/DEEP");
        MakeDir("OTHER");
        // MakeDir prefixes C's host folder, so the path climbs out of it into the sibling folder
        // d, which stands for drive D.
        MakeDir(std::string("../d/") + "DDIR");
        // Comes last because the directory must exist first; names typed without a drive are
        // resolved from here.
        ASSERT_EQ(ChDir("C:\\CNC\\PROGS"), 0);
    }

    void Open(uint16_t options = cdNormal) { Run(new TChDirDialog(options, 0), nullptr); }

    // Reads down to the first blank row, at most TreeRows lines. TrimmedAt cuts trailing blanks
    // only, so the indentation that shows the depth stays in the result.
    std::vector<std::string> Tree() {
        std::vector<std::string> rows;
        for (int i = 0; i < TreeRows; ++i) {
            std::string s = TrimmedAt(TreeX, TreeY + i, 26);
            if (s.empty()) break;
            rows.push_back(s);
        }
        return rows;
    }
    std::string Input() { return TrimmedAt(InputX, InputY, 36); }
    static std::string CurrentDir() {
        std::string d;
        // Drive 0 means the current drive, so after a change to D: this gives D's directory.
        GetDir(0, d);
        return d;
    }
};

TEST_F(ChDirDialogTest, ShowsTheTreeFromTheRootToTheCurrentDirectoryAndItsSubdirectories) {
    Open();
    EXPECT_TRUE(ui->Contains("Change Directory"));
    EXPECT_TRUE(ui->Contains("Directory name"));
    EXPECT_TRUE(ui->Contains("Directory tree"));
    for (const char* b : {"OK", "Chdir", "Revert"}) EXPECT_TRUE(ui->Contains(b)) << b;
    // Above the current directory the tree shows just the path to it, so OTHER is missing beside
    // CNC; .hidden is left out among the subdirectories.
    EXPECT_EQ(Tree(),
              (std::vector<std::string>{"C:\\", "└─┬CNC", "  └─┬PROGS", "    ├──A", "    └──B"}))
        << DumpScreen(ui->Term());
    EXPECT_EQ(Input(), "C:\\CNC\\PROGS");
}

TEST_F(ChDirDialogTest, AtTheRootTheSubdirectoriesHangFromTheDrive) {
    ASSERT_EQ(ChDir("C:\\"), 0);
    Open();
    EXPECT_EQ(Tree(), (std::vector<std::string>{"C:\\", "├──CNC", "└──OTHER"}));
}

TEST_F(ChDirDialogTest, OkChangesTheDosCurrentDirectoryAndTheWorkingFolder) {
    Open();
    // Typing replaces the path already in the line: appended, it would read C:\CNC\PROGSA. The
    // bare A is then taken relative to C:\CNC\PROGS.
    ui->Type("A");
    ui->Key(kbEnter);
    ASSERT_TRUE(ended) << DumpScreen(ui->Term());
    EXPECT_EQ(result, cmOK);
    EXPECT_EQ(CurrentDir(), "C:\\CNC\\PROGS\\A");
    EXPECT_EQ(Cwd(), C + "/CNC/PROGS/A");
}

TEST_F(ChDirDialogTest, OkOnAnotherDriveMakesItCurrent) {
    Open();
    ui->Type("D:\\DDIR");
    ui->Key(kbEnter);
    ASSERT_TRUE(ended);
    // Drives count from 0 for A, so 3 is D.
    EXPECT_EQ(GetCurrentDrive(), 3);
    EXPECT_EQ(CurrentDir(), "D:\\DDIR");
    EXPECT_EQ(Cwd(), D + "/DDIR");
}

TEST_F(ChDirDialogTest, InvalidDirectoryIsRefusedAndNothingChanges) {
    Open();
    ui->Type("NOPE");
    ui->Key(kbEnter);
    EXPECT_FALSE(ended);
    EXPECT_TRUE(ui->Contains("Invalid directory.")) << DumpScreen(ui->Term());
    // This Enter answers the message box; the dialog below it is still running and needs its own
    // Esc.
    ui->Key(kbEnter);
    EXPECT_FALSE(ended) << "the dialog stays";
    ui->Key(kbEsc);
    ASSERT_TRUE(ended);
    EXPECT_EQ(result, cmCancel);
    EXPECT_EQ(CurrentDir(), "C:\\CNC\\PROGS");
}

TEST_F(ChDirDialogTest, EnterInTheTreeChangesTheTreeAndOkTakesIt) {
    Open();
    ui->Key(kbTab); // into the tree, on the current directory's line
    EXPECT_EQ(Input(), "C:\\CNC\\PROGS");
    ui->Key(kbDown);
    EXPECT_EQ(Input(), "C:\\CNC\\PROGS\\A") << "the focused line goes into the name line";
    ui->Key(kbEnter);
    EXPECT_FALSE(ended) << "Enter in the tree is Chdir, not OK";
    // A is now on the path, so its sibling B disappears and its own subdirectory DEEP appears.
    EXPECT_EQ(Tree(), (std::vector<std::string>{"C:\\", "└─┬CNC", "  └─┬PROGS", "    └─┬A",
                                                "      └──DEEP"}))
        << DumpScreen(ui->Term());
    EXPECT_EQ(CurrentDir(), "C:\\CNC\\PROGS") << "only OK changes directory";
    // Enter would act on the tree while it has the focus, so OK is pressed by its hot key.
    ui->Key(GetAltCode('K'));
    ASSERT_TRUE(ended);
    EXPECT_EQ(result, cmOK);
    EXPECT_EQ(CurrentDir(), "C:\\CNC\\PROGS\\A");
}

TEST_F(ChDirDialogTest, ChdirFollowsTheNameLineAndRevertGoesBack) {
    Open();
    // From C:\CNC\PROGS the two steps up reach C:\, and OTHER is entered from there.
    ui->Type("..\\..\\OTHER");
    ui->Key(GetAltCode('C'));
    EXPECT_EQ(Tree(), (std::vector<std::string>{"C:\\", "└──OTHER"})) << DumpScreen(ui->Term());
    EXPECT_EQ(Input(), "C:\\OTHER");
    // Chdir moved the tree but not the DOS current directory, so Revert can still return to it.
    ui->Key(GetAltCode('R'));
    EXPECT_EQ(Tree(),
              (std::vector<std::string>{"C:\\", "└─┬CNC", "  └─┬PROGS", "    ├──A", "    └──B"}));
    EXPECT_EQ(Input(), "C:\\CNC\\PROGS");
    ui->Type("NOPE");
    ui->Key(GetAltCode('C'));
    EXPECT_TRUE(ui->Contains("Invalid directory."));
    ui->Key(kbEnter);
    EXPECT_EQ(Tree().size(), 5u) << "a bad name leaves the tree";
}

TEST_F(ChDirDialogTest, DoubleClickOnATreeLineShowsThatDirectory) {
    Open();
    TPoint cnc = At(TreeX, TreeY + 1);
    ui->DoubleClick(cnc.X, cnc.Y);
    // PROGS is drawn as a leaf although it has subdirectories, since the tree goes one level below
    // the chosen directory.
    EXPECT_EQ(Tree(), (std::vector<std::string>{"C:\\", "└─┬CNC", "  └──PROGS"}))
        << DumpScreen(ui->Term());
}

TEST_F(ChDirDialogTest, HasNoDataRecord) {
    // Never executed, so the test owns and deletes it. The zero data size is why Open passes no
    // record.
    auto* d = new TChDirDialog(cdNoLoadDir, 0);
    EXPECT_EQ(d->DataSize(), 0u);
    EXPECT_TRUE(d->StartDir.empty()) << "cdNoLoadDir leaves the tree for later";
    delete d;
}

} // namespace

namespace {

// A drive holding a link to a folder outside it, and one to a folder inside:
// the tree shows neither, and a typed path through the outside one is not a
// directory; the working folder never leaves the drive.
TEST_F(ChDirDialogTest, LinksToFoldersAreNeitherShownNorEntered) {
    ASSERT_EQ(symlink(D.c_str(), (C + "/CNC/PROGS/OUT").c_str()), 0);
    ASSERT_EQ(symlink((C + "/OTHER").c_str(), (C + "/CNC/PROGS/IN").c_str()), 0);
    Open();
    EXPECT_EQ(Tree(),
              (std::vector<std::string>{"C:\\", "└─┬CNC", "  └─┬PROGS", "    ├──A", "    └──B"}))
        << DumpScreen(ui->Term());
    // DDIR exists in D's folder and OTHER on C, so each refusal is due to the link and not to a
    // missing target.
    for (const char* typed : {"C:\\CNC\\PROGS\\OUT", "OUT\\DDIR", "C:\\CNC\\PROGS\\IN"}) {
        ui->Key(kbCtrlY);
        ui->Type(typed);
        ui->Key(kbEnter);
        EXPECT_TRUE(ui->Contains("Invalid directory.")) << typed << DumpScreen(ui->Term());
        ui->Key(kbEnter);
        EXPECT_FALSE(ended) << typed;
    }
    ui->Key(kbEsc);
    ASSERT_TRUE(ended);
    EXPECT_EQ(CurrentDir(), "C:\\CNC\\PROGS");
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    // rfind from position 0 can match only at the start, so this checks that the working folder
    // begins with C's host folder.
    EXPECT_EQ(std::string(cwd).rfind(C, 0), 0u) << cwd;
}

} // namespace
