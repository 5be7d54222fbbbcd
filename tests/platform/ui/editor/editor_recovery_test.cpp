// The recovery written when the program is ended from outside: every
// modified editor's text in a new file beside its own, never over a file,
// the original untouched, and the names noted for the next start.
#include <gtest/gtest.h>

#include "platform/dos/directories.h"
#include "platform/ui/editor/editor_recovery.h"
#include "tests/platform/dos/dos_fixture.h"
#include "tests/platform/ui/editor/editor_fixture.h"

namespace {

// Runs WriteRecoveryFiles and TakeNotedRecoveryFiles on temporary drives and compares the files
// they leave on the host. SetUp makes C:\WORK the current directory, where the untitled text has
// to land, and puts the note file on D:, outside the listings of C: that are compared. The test
// opens four windows, writes twice and then takes the notes, each step building on the files the
// one before it left.
class EditorRecovery : public DosTempTest {
protected:
    UiHarness ui{80, 25};

    void SetUp() override {
        DosTempTest::SetUp();
        ui.Start();
        ASSERT_EQ(mkdir((C + "/WORK").c_str(), 0755), 0);
        ASSERT_EQ(ChDir("C:\\WORK"), 0);
        InstallEditorRecovery("D:\\VARDLINK.rcv");
    }
    // The note path, the dialog hook and the clipboard pointer are globals that outlive a test, so
    // they are put back here.
    void TearDown() override {
        InstallEditorRecovery("");
        EditorDialog = DefEditorDialog;
        Clipboard = nullptr;
        DosTempTest::TearDown();
    }

    TEditWindow* Open(const std::string& file, bool visible = true) {
        return OpenEditWindow(ui, file, visible);
    }
};

TEST_F(EditorRecovery, ModifiedEditorsGoToNewFilesBesideTheirsAndAreNotedOnce) {
    WriteHost(C + "/PROG.NC", "N10\r\n");
    // Occupies the first recovery name, so the text of PROG.NC has to go to PROG.NC.save.1.
    WriteHost(C + "/PROG.NC.save", "an older recovery");
    WriteHost(C + "/SAME.NC", "N10\r\n");
    TEditWindow* prog = Open("C:\\PROG.NC");
    TEditWindow* same = Open("C:\\SAME.NC");
    TEditWindow* untitled = Open("");
    TEditWindow* hidden = Open("", false);
    ASSERT_TRUE(prog && same && untitled && hidden);
    ui.Exec([&] {
        prog->Editor->InsertText("N5 ");
        untitled->Editor->InsertText("G0 X0\r\n");
        // Modified like the others, but its window is hidden, so no file is expected for it.
        hidden->Editor->InsertText("clipboard-like");
    });
    std::vector<std::string> written;
    ui.Call([&] { written = WriteRecoveryFiles(); });
    EXPECT_EQ(written, (std::vector<std::string>{"C:\\PROG.NC.save.1", "C:\\WORK\\UNTITLED.save"}));
    EXPECT_EQ(ReadHost(C + "/PROG.NC.save.1"), "N5 N10\r\n");
    EXPECT_EQ(ReadHost(C + "/PROG.NC.save"), "an older recovery") << "never over a file";
    EXPECT_EQ(ReadHost(C + "/PROG.NC"), "N10\r\n") << "the original untouched";
    EXPECT_EQ(ReadHost(C + "/WORK/UNTITLED.save"), "G0 X0\r\n");
    EXPECT_EQ(Entries(C), (std::vector<std::string>{"PROG.NC", "PROG.NC.save", "PROG.NC.save.1",
                                                    "SAME.NC", "WORK"}));
    EXPECT_EQ(Entries(C + "/WORK"), std::vector<std::string>{"UNTITLED.save"});

    // A second end writes the next free names.
    ui.Call([&] { written = WriteRecoveryFiles(); });
    EXPECT_EQ(written,
              (std::vector<std::string>{"C:\\PROG.NC.save.2", "C:\\WORK\\UNTITLED.save.1"}));

    // The next start: those still there, once.
    ASSERT_EQ(unlink((C + "/PROG.NC.save.2").c_str()), 0);
    std::vector<std::string> noted;
    ui.Call([&] { noted = TakeNotedRecoveryFiles(); });
    EXPECT_EQ(noted, (std::vector<std::string>{"C:\\PROG.NC.save.1", "C:\\WORK\\UNTITLED.save",
                                               "C:\\WORK\\UNTITLED.save.1"}));
    ui.Call([&] { noted = TakeNotedRecoveryFiles(); });
    EXPECT_TRUE(noted.empty());
    EXPECT_FALSE(HostExists(D + "/VARDLINK.rcv"));
}

} // namespace
