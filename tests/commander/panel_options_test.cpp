// The drive list and the options dialog of a panel: where it stands, what
// it offers, and what OK and Cancel do to the panel.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "commander/drive_list.h"
#include "commander/panel_options.h"
#include "platform/terminal/keys.h"
#include "platform/ui/desktop.h"
#include "tests/commander/commander_ui_fixture.h"

namespace {

// Tests the list of drives first and then the options dialog that offers it. The drive list is
// built straight from a drive table and a mount table written for the test. The dialog is worked
// by keys on a running commander: l or r opens it for one panel, Tab goes from the drives to the
// sort order, Enter accepts and Esc drops the choice. The checks then look at the path, the lines,
// the drive index and the focus of the panel.
class DriveListTest : public DosTempTest {
protected:
    void TearDown() override {
        // The mount table path belongs to the whole program and not to the fixture object.
        // TearDown runs even after a failed ASSERT, so a path set by one test does not reach the
        // next.
        SetMountTablePath("");
        DosTempTest::TearDown();
    }
};

TEST_F(DriveListTest, ListsTheDrivesInOrderWithTheRemoteNameOfARedirectedOne) {
    std::string f = Base + "/f";
    ASSERT_EQ(mkdir(f.c_str(), 0755), 0);
    // The letters are given out of order, so the expected C, D, F shows that the list is sorted by
    // letter.
    SetDriveTable({{'F', f}, {'C', C}, {'D', D}});
    std::string table = Base + "/mounts";
    // The stream is a temporary that closes at the end of this statement, so the table is complete
    // on disk before the list is built. Only the cifs line names a network share; it is shown
    // without its leading slashes and with a backslash between server and share.
    std::ofstream(table) << "/dev/sda1 " << C << " ext4 rw 0 0\n//server/share " << f
                         << " cifs rw 0 0\n";
    SetMountTablePath(table);
    TStringCollection* list = BuildDriveList();
    ASSERT_NE(list, nullptr);
    std::vector<std::string> lines;
    for (int i = 0; i < list->Count(); ++i) lines.push_back(*list->StrAt(i));
    EXPECT_EQ(lines, (std::vector<std::string>{"C:", "D:", "F:  server\\share"}));
    // The caller owns the list it was given and has to delete it.
    delete list;
}

TEST_F(DriveListTest, WithoutRedirectionsNoDriveHasARemoteName) {
    SetMountTablePath(Base + "/absent");
    // With no mount table to read there is no network list at all, only a null pointer;
    // BuildDriveList must still return the plain letters.
    EXPECT_EQ(BuildNetworkList(), nullptr);
    TStringCollection* list = BuildDriveList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Count(), 2);
    EXPECT_EQ(*list->StrAt(0), "C:");
    EXPECT_EQ(*list->StrAt(1), "D:");
    delete list;
}

class PanelOptionsTest : public CommanderUiTest {
protected:
    void SetUp() override {
        CommanderUiTest::SetUp();
        MakeDir("SUB");
        // The two files sort in opposite ways: A.ZZ comes first by name and B.AA first by
        // extension, so one look at the names tells which mode is in force.
        File("SUB/B.AA", std::string(10, 'b'));
        File("SUB/A.ZZ", std::string(10, 'a'));
        MakeDir("SUB/DIR2");
        MakeDir("SUB/DIR1");
        Open();
        ui->Type(" "); // into C:\SUB on the left
        ASSERT_EQ(LeftPath(), "C:\\SUB\\");
    }
    // Twelve columns hold the name, a blank and the extension, and leave out the date, which these
    // tests do not set.
    std::vector<std::string> Names() {
        std::vector<std::string> out;
        for (const std::string& l : LeftLines()) out.push_back(l.substr(0, 12));
        return out;
    }
};

TEST_F(PanelOptionsTest, TheDialogsStandAtTheirPlacesAndListTheDrives) {
    ui->Type("l");
    EXPECT_EQ(DesktopText(2, 2, 1), "╔") << DumpScreen(ui->Term());
    EXPECT_EQ(DesktopText(18, 18, 1), "╝");
    EXPECT_TRUE(ui->Contains("LOpts"));
    EXPECT_EQ(DesktopText(5, 4, 2), "C:");
    EXPECT_EQ(DesktopText(5, 5, 2), "D:");
    for (const char* s : {"Drive", "SortBy", "Name", "Ext", "Size", "Time", "OK", "Cancel"})
        EXPECT_TRUE(ui->Contains(s)) << s;
    ui->Key(kbEsc);
    EXPECT_FALSE(ui->Contains("LOpts"));
    ui->Type("R");
    // The right dialog has the size of the left one, moved 59 columns: from 2 to 61 and from 18 to
    // 77.
    EXPECT_EQ(DesktopText(61, 2, 1), "╔") << DumpScreen(ui->Term());
    EXPECT_EQ(DesktopText(77, 18, 1), "╝");
    EXPECT_TRUE(ui->Contains("ROpts"));
    ui->Key(kbEsc);
    // Esc closed the dialogs only; the commander itself must still be running.
    EXPECT_FALSE(ended);
}

TEST_F(PanelOptionsTest, CancelChangesNothing) {
    // MakeDir takes paths relative to the folder of C:, so this one steps over to the folder of
    // D:.
    MakeDir("../d/DDIR");
    ui->Type("l");
    ui->Key(kbDown); // D: in the drive list
    ui->Key(kbTab);  // to the sort order
    ui->Key(kbDown); // Ext
    ui->Key(kbEsc);
    EXPECT_EQ(LeftPath(), "C:\\SUB\\");
    EXPECT_EQ(Names(), (std::vector<std::string>{"DIR1        ", "DIR2        ", "a        zz ",
                                                 "b        aa "}));
}

TEST_F(PanelOptionsTest, OkWithTheSameChoiceKeepsTheSubdirectory) {
    ui->Type("l");
    ui->Key(kbEnter);
    EXPECT_EQ(LeftPath(), "C:\\SUB\\");
    EXPECT_EQ(Selected(), Left());
}

TEST_F(PanelOptionsTest, ANewSortModeReordersOnlyTheFiles) {
    ui->Key(kbTab); // work in the right panel, then change the left one
    ui->Type("L");
    ui->Key(kbTab);
    ui->Key(kbDown); // Ext
    ui->Key(kbEnter);
    EXPECT_EQ(Names(), (std::vector<std::string>{"DIR1        ", "DIR2        ", "b        aa ",
                                                 "a        zz "}));
    EXPECT_EQ(LeftPath(), "C:\\SUB\\");
    EXPECT_EQ(Selected(), Left()) << "the panel whose options changed gets the focus";
}

TEST_F(PanelOptionsTest, AnotherDriveMovesThePanelToItsRoot) {
    MakeDir("../d/DDIR");
    MakeDir("../d/DDIR/DEEP");
    ASSERT_EQ(ChDir("D:\\DDIR\\DEEP"), 0);
    ui->Type("l");
    ui->Key(kbDown);
    ui->Key(kbEnter);
    EXPECT_EQ(LeftPath(), "D:\\") << "the root, not the drive's current directory";
    ASSERT_EQ(LeftLines().size(), 1u);
    EXPECT_EQ(LeftLines()[0].substr(0, 4), "DDIR");
    int index = -1;
    char letter = 0;
    ui->Call([&] {
        index = LeftPanel->DriveIndex;
        letter = LeftPanel->DriveLetter;
    });
    EXPECT_EQ(index, 1);
    EXPECT_EQ(letter, 'D');
}

TEST_F(PanelOptionsTest, AnEmptyRootIsShownAsAnEmptyPanelAndCanBeCopiedOnto) {
    // D: is an empty stick: it used to be refused, so nothing could ever be
    // copied onto it.
    ui->Type("r");
    ui->Key(kbDown);
    ui->Key(kbEnter);
    EXPECT_EQ(RightPath(), "D:\\") << DumpScreen(ui->Term());
    EXPECT_TRUE(RightLines().empty() || RightLines()[0] == "<empty>") << DumpScreen(ui->Term());
    int index = -1;
    ui->Call([&] { index = RightPanel->DriveIndex; });
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(ui->Contains("Error"));
    // OK gave the focus to the right panel, so Tab is needed before the copy can start from the
    // left one.
    ui->Key(kbTab); // back to C:\SUB
    // The left panel lists DIR1, DIR2 and then the files, so two steps down from the first entry
    // reach a.zz.
    ui->Key(kbDown);
    ui->Key(kbDown); // a.zz
    ui->Type("c");
    ASSERT_TRUE(ui->Contains("to")) << DumpScreen(ui->Term());
    ui->Key(kbEnter);
    std::ifstream copied(D + "/A.ZZ", std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(copied)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, std::string(10, 'a')) << DumpScreen(ui->Term());
    EXPECT_EQ(RightLines().size(), 1u);
}

TEST_F(PanelOptionsTest, ADriveThatCannotBeReadIsNotTaken) {
    ASSERT_EQ(rmdir(D.c_str()), 0); // listed when the commander opened, gone now
    ui->Type("l");
    ui->Key(kbDown);
    ui->Key(kbEnter);
    // Path and drive index must stay together: a refused drive changes neither, or the dialog
    // would next open on a drive the panel does not show.
    EXPECT_EQ(LeftPath(), "C:\\SUB\\");
    int index = -1;
    ui->Call([&] { index = LeftPanel->DriveIndex; });
    EXPECT_EQ(index, 0);
    EXPECT_FALSE(ui->Contains("Error"));
    // The folder is put back, so D: leads to a real place again when the test ends.
    ASSERT_EQ(mkdir(D.c_str(), 0755), 0);
}

} // namespace
