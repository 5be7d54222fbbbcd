// The file dialog on temporary drives: what it lists, how typed wildcards
// and directories change the list, and the full DOS path it gives back.
#include <gtest/gtest.h>
#include <utime.h>

#include <ctime>
#include <string>
#include <vector>

#include "platform/dos/directories.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/stddlg/file_list.h"
#include "tests/platform/ui/stddlg/stddlg_fixture.h"
#include "tests/support/local_time.h"
#include "tests/support/tree_digest.h"

namespace {

// Dialog-local places of the parts.
constexpr int ListX = 4, ListY = 6, ListRows = 9, ColWidth = 16;
constexpr int InputX = 4, InputY = 3;
// The pane has two rows: the directory with its mask here, and the focused entry with its details
// below.
constexpr int PaneX = 2, PaneY = 16;

class FileDialogTest : public StdDialogTest {
protected:
    // The dialog's data record: the wildcard goes in, the full path comes out. It is a member
    // because Run returns while the dialog is still open, and the dialog writes to it later.
    std::string name;

    void SetUp() override {
        StdDialogTest::SetUp();
        MakeDir("CNC");
        // Five bytes, which the pane test looks for as the size.
        MakeFile("CNC/PROG.NC", "12345");
        MakeFile("CNC/B.TXT");
        MakeFile("CNC/.profile"); // hidden: never offered
        MakeDir("CNC/SUB");
        MakeDir("CNC/ZDIR");
        MakeDir("CNC/.cache"); // hidden directory
        MakeFile("CNC/SUB/INNER.NC");
        MakeFile("CNC/SUB/NOTE.TXT");
        WriteHost(D + "/D.NC", "d");
        // Relative names in the tests are resolved from here, so the directory has to be made
        // first.
        ASSERT_EQ(ChDir("C:\\CNC"), 0);
    }

    TFileDialog* OpenDialog(uint16_t options = fdOpenButton, const std::string& wild = "*.*",
                            uint8_t histId = 100) {
        // Loaded into the name line when the dialog opens, and left as it is when the dialog is
        // cancelled.
        name = wild;
        return Run(new TFileDialog(wild, "Open file", "~N~ame", options, histId), &name);
    }

    // The list as shown, column after column, up to the first empty cell.
    std::vector<std::string> Listed() {
        // Two columns of nine rows give at most 18 entries; a longer list would have to be
        // scrolled to be seen whole.
        std::vector<std::string> items;
        for (int col = 0; col < 2; ++col)
            for (int row = 0; row < ListRows; ++row) {
                // Reads 14 of the column's 16 cells, so a longer name comes back cut.
                std::string s = TrimmedAt(ListX + col * ColWidth, ListY + row, ColWidth - 2);
                if (s.empty()) return items;
                items.push_back(s);
            }
        return items;
    }
    std::string Input() { return TrimmedAt(InputX, InputY, 26); }
    std::string PanePath() { return TrimmedAt(PaneX, PaneY, 45); }
    std::string PaneEntry() { return TrimmedAt(PaneX, PaneY + 1, 45); }
};

TEST_F(FileDialogTest, ListsFilesThenDirectoriesThenUpWithThePathInThePane) {
    OpenDialog();
    EXPECT_TRUE(ui->Contains("Open file"));
    EXPECT_TRUE(ui->Contains("Open"));
    EXPECT_TRUE(ui->Contains("Cancel"));
    EXPECT_FALSE(ui->Contains("Replace"));
    // Files and directories are each in order of name, with the way up last. The names with a
    // leading dot are missing although *.* is the mask.
    EXPECT_EQ(Listed(), (std::vector<std::string>{"B.TXT", "PROG.NC", "SUB\\", "ZDIR\\", "..\\"}))
        << DumpScreen(ui->Term());
    EXPECT_EQ(Input(), "*.*");
    EXPECT_EQ(PanePath(), "C:\\CNC\\*.*");
    // Only the name is compared, because the file was made just now and its date changes from run
    // to run.
    EXPECT_EQ(PaneEntry().substr(0, 5), "B.TXT");
}

TEST_F(FileDialogTest, FocusInTheListFillsTheNameAndThePane) {
    struct utimbuf when {};
    // Set before the dialog opens, so that the list reads this time, and given as local time
    // because that is what the pane shows.
    when.actime = when.modtime = LocalTime(2024, 1, 5, 14, 7).tv_sec;
    ASSERT_EQ(utime((C + "/CNC/PROG.NC").c_str(), &when), 0);
    OpenDialog();
    ui->Key(kbTab);
    EXPECT_EQ(Input(), "B.TXT") << "entering the list shows its focused entry";
    ui->Key(kbDown);
    EXPECT_EQ(Input(), "PROG.NC");
    std::string pane = PaneEntry();
    EXPECT_EQ(pane.substr(0, 7), "PROG.NC");
    // The blank before the 5 matters: without it a size of 15 would pass as well.
    EXPECT_NE(pane.find(" 5  Jan  5, 2024  14:07"), std::string::npos) << pane;
    ui->Key(kbDown);
    EXPECT_EQ(Input(), "SUB\\*.*") << "a directory is offered with the wildcard";
    EXPECT_NE(PaneEntry().find("Directory"), std::string::npos) << PaneEntry();
}

// What the user types, and where the dialog then looks.
struct Navigation {
    const char* typed;
    const char* panePath;
    const char* firstEntry;
};

TEST_F(FileDialogTest, TypedWildcardsAndDirectoriesChangeTheListAndKeepTheDialog) {
    const Navigation cases[] = {
        {"*.NC", "C:\\CNC\\*.NC", "PROG.NC"},
        {"SUB", "C:\\CNC\\SUB\\*.*", "INNER.NC"},
        {"SUB\\*.TXT", "C:\\CNC\\SUB\\*.TXT", "NOTE.TXT"},
        {"..", "C:\\*.*", "CNC\\"},
        {"C:\\CNC\\SUB\\", "C:\\CNC\\SUB\\*.*", "INNER.NC"},
        {"D:", "D:\\*.*", "D.NC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // A new dialog for each case, since SUB and the two dots depend on the directory the list
        // shows at that moment.
        OpenDialog();
        // The offered mask is selected when the dialog opens, so typing replaces it instead of
        // adding to it.
        ui->Type(c.typed);
        ui->Key(kbEnter);
        EXPECT_FALSE(ended) << "a wildcard or a directory does not end the dialog";
        EXPECT_EQ(PanePath(), c.panePath);
        std::vector<std::string> listed = Listed();
        ASSERT_FALSE(listed.empty()) << DumpScreen(ui->Term());
        EXPECT_EQ(listed.front(), c.firstEntry);
        ui->Key(kbEsc);
        EXPECT_TRUE(ended);
        EXPECT_EQ(result, cmCancel);
    }
}

TEST_F(FileDialogTest, WildcardFiltersFilesButKeepsDirectories) {
    OpenDialog();
    ui->Type("*.NC");
    ui->Key(kbEnter);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"PROG.NC", "SUB\\", "ZDIR\\", "..\\"}));
    EXPECT_EQ(Input(), "*.NC") << "the line offers the mask again";
}

struct Chosen {
    const char* typed;
    const char* full;
};

TEST_F(FileDialogTest, TypedNameEndsWithTheFullDosPath) {
    const Chosen cases[] = {
        {"PROG.NC", "C:\\CNC\\PROG.NC"},
        {"SUB\\INNER.NC", "C:\\CNC\\SUB\\INNER.NC"},
        {"..\\CNC\\B.TXT", "C:\\CNC\\B.TXT"},
        {"\\CNC\\PROG.NC", "C:\\CNC\\PROG.NC"},
        {"D:\\D.NC", "D:\\D.NC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        OpenDialog();
        ui->Type(c.typed);
        ui->Key(kbEnter);
        ASSERT_TRUE(ended) << DumpScreen(ui->Term());
        EXPECT_EQ(result, cmFileOpen);
        EXPECT_EQ(name, c.full);
    }
}

TEST_F(FileDialogTest, NameTypedAfterChangingDirectoryIsTakenThere) {
    OpenDialog();
    ui->Type("SUB");
    ui->Key(kbEnter);
    // Resolved against the directory in the list, SUB, and not against the DOS current directory,
    // which is still C:\CNC.
    ui->Type("INNER.NC");
    ui->Key(kbEnter);
    ASSERT_TRUE(ended);
    EXPECT_EQ(name, "C:\\CNC\\SUB\\INNER.NC");
    std::string cur;
    // Drive 0 stands for the current drive.
    GetDir(0, cur);
    EXPECT_EQ(cur, "C:\\CNC") << "browsing does not change the DOS current directory";
}

TEST_F(FileDialogTest, EnterInTheListOpensDirectoriesAndChoosesFiles) {
    OpenDialog();
    ui->Key(kbTab);
    // The focus starts on B.TXT, so one step reaches PROG.NC and the second SUB\.
    ui->Key(kbDown);
    ui->Key(kbDown); // SUB\ .
    ui->Key(kbEnter);
    EXPECT_FALSE(ended);
    EXPECT_EQ(PanePath(), "C:\\CNC\\SUB\\*.*");
    EXPECT_EQ(Listed(), (std::vector<std::string>{"INNER.NC", "NOTE.TXT", "..\\"}));
    ui->Key(kbEnd); // ..
    ui->Key(kbEnter);
    EXPECT_EQ(PanePath(), "C:\\CNC\\*.*");
    // Going up filled the list anew with the focus on its first entry, B.TXT, so a single step
    // down is enough.
    ui->Key(kbDown); // PROG.NC
    ui->Key(kbEnter);
    ASSERT_TRUE(ended);
    EXPECT_EQ(result, cmFileOpen);
    EXPECT_EQ(name, "C:\\CNC\\PROG.NC");
}

TEST_F(FileDialogTest, DoubleClickOpensADirectoryAndChoosesAFile) {
    OpenDialog();
    // Row 2 holds SUB\, after B.TXT and PROG.NC.
    TPoint sub = At(ListX, ListY + 2);
    ui->DoubleClick(sub.X, sub.Y);
    EXPECT_FALSE(ended);
    EXPECT_EQ(PanePath(), "C:\\CNC\\SUB\\*.*");
    // The list is that of SUB by now, so row 1 is NOTE.TXT, below INNER.NC.
    TPoint note = At(ListX, ListY + 1);
    ui->DoubleClick(note.X, note.Y);
    ASSERT_TRUE(ended);
    EXPECT_EQ(name, "C:\\CNC\\SUB\\NOTE.TXT");
}

TEST_F(FileDialogTest, OpenRefusesANameThatDoesNotExist) {
    OpenDialog();
    ui->Type("MISSING.NC");
    ui->Key(kbEnter);
    EXPECT_FALSE(ended);
    EXPECT_TRUE(ui->Contains("File not found.")) << DumpScreen(ui->Term());
    ui->Key(kbEnter); // the box's OK
    EXPECT_FALSE(ui->Contains("File not found."));
    EXPECT_FALSE(ended) << "the dialog stays for another try";
    // The refused name has to be replaced by what is typed, not continued, or the line would read
    // MISSING.NCPROG.NC.
    ui->Type("PROG.NC");
    ui->Key(kbEnter);
    ASSERT_TRUE(ended);
    EXPECT_EQ(name, "C:\\CNC\\PROG.NC");
}

TEST_F(FileDialogTest, OpenInAMissingFolderSaysThePathIsNotFound) {
    OpenDialog();
    // The folder is what is missing here, and the message has to say so rather than blame the
    // file.
    ui->Type("NOPE\\PROG.NC");
    ui->Key(kbEnter);
    EXPECT_FALSE(ended);
    EXPECT_TRUE(ui->Contains("Path not found.")) << DumpScreen(ui->Term());
    ui->Key(kbEnter);
    ui->Key(kbEsc);
}

TEST_F(FileDialogTest, WildcardInAMissingDirectoryIsRefused) {
    OpenDialog();
    ui->Type("NOPE\\*.NC");
    ui->Key(kbEnter);
    // A wildcard asks for a new list, not for a file, so the refusal is worded differently from
    // that of NOPE\PROG.NC.
    EXPECT_TRUE(ui->Contains("Invalid drive or directory.")) << DumpScreen(ui->Term());
    ui->Key(kbEnter);
    EXPECT_FALSE(ended);
    EXPECT_EQ(PanePath(), "C:\\CNC\\*.*") << "the list stays where it was";
}

TEST_F(FileDialogTest, SavingAcceptsANewNameAndAddsThePlainExtension) {
    name = "*.NC";
    Run(new TFileDialog("*.NC", "Save file as", "~N~ame", fdOKButton, 101), &name);
    EXPECT_TRUE(ui->Contains("OK"));
    // fdOKButton accepts a file that does not exist yet. The name has no extension, so it takes
    // .NC from the mask *.NC.
    ui->Type("NEWPROG");
    ui->Key(kbEnter);
    ASSERT_TRUE(ended) << DumpScreen(ui->Term());
    EXPECT_EQ(result, cmFileOpen);
    EXPECT_EQ(name, "C:\\CNC\\NEWPROG.NC");

    name = "*.*";
    Run(new TFileDialog("*.*", "Save file as", "~N~ame", fdOKButton, 101), &name);
    ui->Type("NOPE\\NEW.NC");
    ui->Key(kbEnter);
    EXPECT_TRUE(ui->Contains("Path not found.")) << "its directory must exist";
    ui->Key(kbEnter);
    ui->Key(kbEsc);
    EXPECT_EQ(result, cmCancel);
}

// A name longer than a DOS path may be is refused whole with the error
// box, never cut to 255 characters and saved under what is left.
TEST_F(FileDialogTest, SavingRefusesANameOverTheLengthOfAPath) {
    const std::string base(250, 'A');
    // The first name is one character over the limit: 3 for the drive and root, 250 letters and 3
    // for the extension make 256. The second has 13 letters more, 269 in all, so that a cut at 255
    // would lose its whole extension.
    for (const std::string& typed : {"C:\\" + base + ".NC", "C:\\" + base + "BCDEFGHIJKLMN.NC"}) {
        SCOPED_TRACE(typed.size());
        name = "*.*";
        Run(new TFileDialog("*.*", "Save file as", "~N~ame", fdOKButton, 101), &name);
        ui->Type(typed);
        ui->Key(kbEnter);
        EXPECT_FALSE(ended) << "saved as " << name;
        EXPECT_TRUE(ui->Contains("File name too long.")) << DumpScreen(ui->Term());
        ui->Key(kbEnter); // the box's OK
        EXPECT_FALSE(ended) << "the dialog stays for another try";
        ui->Key(kbEsc);
        EXPECT_EQ(result, cmCancel);
    }
    // 255 characters are a name still.
    name = "*.*";
    Run(new TFileDialog("*.*", "Save file as", "~N~ame", fdOKButton, 101), &name);
    // 3 + 249 + 3 characters, exactly 255.
    ui->Type("C:\\" + std::string(249, 'A') + ".NC");
    ui->Key(kbEnter);
    ASSERT_TRUE(ended) << DumpScreen(ui->Term());
    EXPECT_EQ(name, "C:\\" + std::string(249, 'A') + ".NC");
}

TEST_F(FileDialogTest, RunWithoutDataRecordGivesThePathThroughGetData) {
    // As the loader runs it: ExecView, then the dialog's data.
    std::string chosen = "*.NC";
    ui->Exec([&] {
        auto* d = new TFileDialog(chosen, "Open file", "~N~ame", fdOpenButton, 100);
        // Set before ExecView, which does not return until the dialog is closed, while the test
        // reads the screen in the meantime.
        dlg = d;
        result = Desktop->ExecView(d);
        // The path has to be fetched before the dialog is deleted, and only if it was not
        // cancelled, so that chosen keeps the wildcard otherwise.
        if (result != cmCancel) d->GetData(&chosen);
        delete d;
        dlg = nullptr;
        ended = true;
    });
    EXPECT_EQ(Listed().front(), "PROG.NC");
    ui->Type("PROG");
    ui->Key(kbEnter);
    ASSERT_TRUE(ended);
    EXPECT_EQ(result, cmFileOpen);
    EXPECT_EQ(chosen, "C:\\CNC\\PROG.NC") << "the wildcard's extension completes the name";
}

TEST_F(FileDialogTest, TypingLettersInTheListFindsAnEntry) {
    OpenDialog();
    ui->Key(kbTab);
    ui->Type("z");
    EXPECT_EQ(Input(), "ZDIR\\*.*");
    // Takes back the z. Without it the p would continue the search as "zp", which no entry begins
    // with.
    ui->Key(kbBack);
    ui->Type("p");
    EXPECT_EQ(Input(), "PROG.NC");
}

TEST_F(FileDialogTest, HistoryId100IsSharedBetweenDialogs) {
    OpenDialog();
    ui->Type("PROG.NC");
    ui->Key(kbEnter);
    ASSERT_TRUE(ended);
    ASSERT_EQ(HistoryCount(100), 1);
    // The history keeps the line as it was typed, not the full path that the dialog gave back.
    EXPECT_EQ(HistoryStr(100, 0), "PROG.NC");

    // Another dialog of the same id offers it under its line.
    OpenDialog();
    EXPECT_EQ(Input(), "*.*");
    // Down in the name line opens the history list. Its first entry is two rows below the line,
    // the row between being the list's frame.
    ui->Key(kbDown);
    EXPECT_EQ(TrimmedAt(InputX, InputY + 2, 12), "*.*")
        << "what stood in the line comes first" << DumpScreen(ui->Term());
    EXPECT_EQ(TrimmedAt(InputX, InputY + 3, 12), "PROG.NC");
    // No arrow key is needed: the list opens with the focus on its second entry, the one before
    // the text now in the line. The next Enter then accepts the dialog.
    ui->Key(kbEnter);
    EXPECT_EQ(Input(), "PROG.NC");
    ui->Key(kbEnter);
    ASSERT_TRUE(ended);
    EXPECT_EQ(name, "C:\\CNC\\PROG.NC");

    // A dialog of another id has none of it.
    OpenDialog(fdOpenButton, "*.*", 101);
    ui->Key(kbDown);
    EXPECT_EQ(TrimmedAt(InputX, InputY + 2, 12), "*.*") << DumpScreen(ui->Term());
    EXPECT_NE(TrimmedAt(InputX, InputY + 3, 12), "PROG.NC");
    // Opening the list stores the text of the line first, so the count is one even for an id not
    // used before.
    EXPECT_EQ(HistoryCount(101), 1) << "only its own line's text";
}

} // namespace

namespace {

// A link inside the drive to a folder outside it: the Open dialog does not
// list it, a name typed through it is not found, and nothing outside is read
// or written.
TEST_F(FileDialogTest, ALinkOutOfTheDriveIsNotListedAndNotFollowed) {
    WriteHost(D + "/SECRET.NC", "outside the drive");
    ASSERT_EQ(symlink(D.c_str(), (C + "/CNC/OUT").c_str()), 0);
    ASSERT_EQ(symlink((D + "/SECRET.NC").c_str(), (C + "/CNC/LINKED.NC").c_str()), 0);
    // Taken after the file and the links are in place, so that only what the dialog does can make
    // a difference.
    const TreeDigest before = DigestTree(D);
    OpenDialog();
    EXPECT_EQ(Listed(), (std::vector<std::string>{"B.TXT", "PROG.NC", "SUB\\", "ZDIR\\", "..\\"}))
        << DumpScreen(ui->Term());
    for (const char* typed : {"OUT\\SECRET.NC", "C:\\CNC\\OUT\\SECRET.NC", "LINKED.NC"}) {
        // The same dialog serves all three names, so the line is emptied before each one.
        ui->Key(kbCtrlY);
        ui->Type(typed);
        ui->Key(kbEnter);
        EXPECT_FALSE(ended) << typed;
        // Which message appears depends on the form of the name; any of the three counts as a
        // refusal.
        EXPECT_TRUE(ui->Contains("File not found.") || ui->Contains("Path not found.") ||
                    ui->Contains("Invalid drive or directory."))
            << typed << DumpScreen(ui->Term());
        ui->Key(kbEnter);
    }
    ui->Key(kbEsc);
    ASSERT_TRUE(ended);
    // Cancelled, so the record still holds the mask it was opened with and no path from the
    // refused names.
    EXPECT_EQ(name, "*.*");
    EXPECT_EQ(DigestChanges(before, DigestTree(D)), "");
}

} // namespace
