// What happens to an editor's file behind its back: another program appends
// to it, replaces it or removes it; the same file reached by a second name;
// a file with several hard links.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <vector>

#include "platform/dos/editor_files.h"
#include "tests/platform/dos/dos_fixture.h"
#include "tests/platform/ui/editor/editor_fixture.h"

namespace {

class EditorDiskChanges : public DosTempTest {
protected:
    UiHarness ui{80, 25};
    std::vector<int> asked;
    uint16_t changedAnswer = cmCancel;

    void SetUp() override {
        DosTempTest::SetUp();
        EditorDialog = [this](int dialog, void*) -> uint16_t {
            asked.push_back(dialog);
            return dialog == edFileChanged ? changedAnswer : cmCancel;
        };
        ui.Start();
    }

    void TearDown() override {
        EditorDialog = DefEditorDialog;
        Clipboard = nullptr;
        DosTempTest::TearDown();
    }

    TEditWindow* Open(const std::string& file, bool visible = true) {
        return OpenEditWindow(ui, file, visible);
    }

    static void AppendHost(const std::string& path, const std::string& more) {
        FILE* f = fopen(path.c_str(), "ab");
        ASSERT_NE(f, nullptr);
        fputs(more.c_str(), f);
        fclose(f);
    }

    // As copy tools do: a new file under the name, with a new inode.
    static void ReplaceHost(const std::string& path, const std::string& content) {
        WriteHost(path + ".new", content);
        ASSERT_EQ(rename((path + ".new").c_str(), path.c_str()), 0);
    }
};

// Each way another program changes the file while the operator edits it:
// the save asks; Cancel leaves the file as the other program left it and the
// edit in the window; Overwrite writes the editor's text.
TEST_F(EditorDiskChanges, ASaveOverAFileChangedOnDiskAsksFirst) {
    const std::string path = C + "/EXT.NC";
    struct Case {
        const char* Name;
        std::function<void()> Change;
        bool ThereAfter;
    } cases[] = {
        {"appended", [&] { AppendHost(path, "N30 M30\r\n"); }, true},
        {"replaced", [&] { ReplaceHost(path, "N10\r\nN20 OTHER\r\n"); }, true},
        {"removed", [&] { ASSERT_EQ(unlink(path.c_str()), 0); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteHost(path, "N10\r\nN20\r\n");
        TEditWindow* w = Open("C:\\EXT.NC");
        ASSERT_NE(w, nullptr);
        c.Change();
        const std::string theirs = ReadHost(path);
        ui.Type("N99");
        asked.clear();
        changedAnswer = cmCancel;
        ui.Command(cmSave);
        EXPECT_EQ(asked, std::vector<int>{edFileChanged});
        EXPECT_EQ(HostExists(path), c.ThereAfter);
        EXPECT_EQ(Visible(ReadHost(path)), Visible(theirs)) << "Cancel writes nothing";
        EXPECT_TRUE(w->Editor->Modified) << "the edit is still there to save";

        asked.clear();
        changedAnswer = cmYes;
        ui.Command(cmSave);
        EXPECT_EQ(asked, std::vector<int>{edFileChanged});
        EXPECT_EQ(Visible(ReadHost(path)), Visible("N99N10\r\nN20\r\n"));
        EXPECT_FALSE(w->Editor->Modified);

        // Saved: the file is the editor's again, and the next save just saves.
        asked.clear();
        ui.Type("X");
        ui.Command(cmSave);
        EXPECT_TRUE(asked.empty());
        EXPECT_EQ(Visible(ReadHost(path)), Visible("N99XN10\r\nN20\r\n"));
        ui.Exec([&] { w->Close(); });
        unlink(path.c_str());
    }
}

TEST_F(EditorDiskChanges, AnUnmodifiedEditorLoadsTheChangedFileInsteadOfAsking) {
    WriteHost(C + "/EXT.NC", "N10\r\n");
    TEditWindow* w = Open("C:\\EXT.NC");
    ASSERT_NE(w, nullptr);
    AppendHost(C + "/EXT.NC", "N30 M30\r\n");
    ui.Command(cmSave);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(Visible(w->Editor->Text()), Visible("N10\r\nN30 M30\r\n"));
    EXPECT_EQ(Visible(ReadHost(C + "/EXT.NC")), Visible("N10\r\nN30 M30\r\n"));
    EXPECT_EQ(ui.Term().RowText(3, 1, 7), "N30 M30");
}

TEST_F(EditorDiskChanges, SaveAsOntoItsOwnFileByAnotherNameAsksAsASaveDoes) {
    WriteHost(C + "/EXT.NC", "N10\r\n");
    TEditWindow* w = Open("C:\\EXT.NC");
    ASSERT_NE(w, nullptr);
    AppendHost(C + "/EXT.NC", "N30 M30\r\n");
    ui.Type("N99");
    EditorDialog = [this](int dialog, void* info) -> uint16_t {
        asked.push_back(dialog);
        if (dialog == edSaveAs) {
            *static_cast<std::string*>(info) = "c:\\ext.nc";
            return cmOK;
        }
        return cmCancel;
    };
    ui.Command(cmSaveAs);
    EXPECT_EQ(asked, (std::vector<int>{edSaveAs, edFileChanged}));
    EXPECT_EQ(Visible(ReadHost(C + "/EXT.NC")), Visible("N10\r\nN30 M30\r\n"));
    EXPECT_TRUE(w->Editor->Modified);
}

// The same entry however it is named: its long host name, its alias, a
// hard link; a new name not yet on disk by its name alone.
TEST_F(EditorDiskChanges, TheEditorOfAFileIsFoundByAnyNameThatReachesIt) {
    WriteHost(C + "/long-program.nc", "N10\r\n");
    ASSERT_EQ(link((C + "/long-program.nc").c_str(), (C + "/TWIN.NC").c_str()), 0);
    WriteHost(C + "/OTHER.NC", "N10\r\n");
    TEditWindow* w = Open("C:\\long-program.nc");
    TEditWindow* n = Open("C:\\NEW.NC");
    ASSERT_NE(w, nullptr);
    ASSERT_NE(n, nullptr);
    ui.Call([&] {
        EXPECT_EQ(FindFileEditor("C:\\LONG-P~1.NC"), w->Editor);
        EXPECT_EQ(FindFileEditor("C:\\LONG-PROGRAM.NC"), w->Editor);
        EXPECT_EQ(FindFileEditor("C:\\TWIN.NC"), w->Editor);
        EXPECT_EQ(FindFileEditor("C:\\new.nc"), n->Editor);
        EXPECT_EQ(FindFileEditor("C:\\OTHER.NC"), nullptr);
    });
    // Replaced behind the editor's back: still the file it shows.
    ReplaceHost(C + "/long-program.nc", "N20\r\n");
    ui.Call([&] { EXPECT_EQ(FindFileEditor("C:\\LONG-P~1.NC"), w->Editor); });
}

// A save through one name of a hard-linked file reaches every name, and no
// backup is left once it is done.
TEST_F(EditorDiskChanges, ASaveThroughOneNameOfAHardLinkedFileKeepsTheLink) {
    WriteHost(C + "/HARD1.NC", "N10\r\n");
    ASSERT_EQ(link((C + "/HARD1.NC").c_str(), (C + "/HARD2.NC").c_str()), 0);
    struct stat before {};
    ASSERT_EQ(stat((C + "/HARD1.NC").c_str(), &before), 0);
    TEditWindow* w = Open("C:\\HARD1.NC");
    ASSERT_NE(w, nullptr);
    ui.Type("N5 ");
    ui.Command(cmSave);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(ReadHost(C + "/HARD1.NC"), "N5 N10\r\n");
    EXPECT_EQ(ReadHost(C + "/HARD2.NC"), "N5 N10\r\n");
    struct stat after {};
    ASSERT_EQ(stat((C + "/HARD2.NC").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_nlink, 2u);
    EXPECT_EQ(Entries(C), (std::vector<std::string>{"HARD1.NC", "HARD2.NC"}));
    // A shorter text leaves nothing of the longer one behind.
    ui.Key(kbCtrlY);
    ui.Type("M30");
    ui.Command(cmSave);
    EXPECT_EQ(ReadHost(C + "/HARD2.NC"), "M30");
}

// The in-place save on a full disk: the old text stays whole and no backup
// is left.
TEST_F(EditorDiskChanges, AnInPlaceSaveOnAFullDiskKeepsTheOldText) {
    ScopedTmpfs small(D + "/small", "64k");
    if (!small.Mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
    WriteHost(D + "/small/HARD1.NC", "N10\r\n");
    ASSERT_EQ(link((D + "/small/HARD1.NC").c_str(), (D + "/small/HARD2.NC").c_str()), 0);
    const std::string big(200 * 1024, 'X');
    std::string reason;
    EXPECT_NE(SaveFileInPlace("D:\\SMALL\\HARD1.NC", big.data(), big.size(), reason), 0);
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(ReadHost(D + "/small/HARD2.NC"), "N10\r\n");
    EXPECT_EQ(Entries(D + "/small"), (std::vector<std::string>{"HARD1.NC", "HARD2.NC"}));
}

} // namespace
