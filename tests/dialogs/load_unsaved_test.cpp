// LoadFile of a program that has unsaved changes in an editor window: the
// operator chooses what is sent, never the file on disk without a word.
#include "dialogs/file_loading.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/desktop.h"
#include "platform/ui/editor/edit_window.h"
#include "platform/ui/editor/editor_dialog.h"
#include "platform/ui/editor/std_editor_dialog.h"
#include "tests/platform/dos/dos_fixture.h"
#include "tests/support/ui_harness.h"

namespace {

constexpr uint16_t BufferSize = 65520;

class LoadUnsavedTest : public DosTempTest {
protected:
    std::unique_ptr<UiHarness> ui;
    // The 0xA5 fill marks bytes that no load has written, so a cancelled load can be told from one
    // that touched the buffer.
    std::vector<uint8_t> buffer = std::vector<uint8_t>(BufferSize, 0xA5);
    std::string name = "C:\\OLD.NC";
    int32_t size = 3;
    bool loaded = false, ended = false;
    TEditWindow* window = nullptr;

    void SetUp() override {
        DosTempTest::SetUp();
        WriteHost(C + "/PROG.NC", "N10\r\n");
        EditorDialog = StdEditorDialog;
        ui = std::make_unique<UiHarness>(80, 25);
        ui->Start();
        ui->Exec([this] {
            // The test keeps this pointer only to reach the editor and never deletes the window
            // itself.
            window = static_cast<TEditWindow*>(
                Application->InsertWindow(new TEditWindow(Desktop->GetExtent(), "C:\\PROG.NC", 0)));
        });
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override {
        // Undoes SetUp in reverse: the UI goes while StdEditorDialog and the temporary drive are
        // still in place.
        ui.reset();
        EditorDialog = DefEditorDialog;
        DosTempTest::TearDown();
    }

    // Exec comes back while the load still waits for keys, so the results go into members, and
    // ended turns true only once LoadFileToBuffer has returned.
    void Load(const std::string& file) {
        ended = false;
        ui->Exec([this] {
            loaded = LoadFileToBuffer(buffer.data(), BufferSize, name, size);
            ended = true;
        });
        ui->Type("C:\\");
        ui->Key(kbEnter);
        ui->Type(file);
        ui->Key(kbEnter);
    }
    // Takes size as the count of loaded bytes, so it means something only after a load that
    // succeeded.
    std::string Loaded() const { return std::string(buffer.begin(), buffer.begin() + size); }
};

TEST_F(LoadUnsavedTest, EachAnswerSendsWhatItSays) {
    struct Case {
        const char* Name;
        std::string Answer; // typed into the question; empty: Esc
        bool Loads;
        std::string Sent, OnDisk;
        bool StillModified;
    } cases[] = {
        {"save and send", "s", true, "N5 N10\r\n", "N5 N10\r\n", false},
        {"the file on disk", "d", true, "N10\r\n", "N10\r\n", true},
        {"cancel", "", false, "", "N10\r\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The "save and send" case leaves "N5 N10" on disk, so each case writes the file afresh.
        WriteHost(C + "/PROG.NC", "N10\r\n");
        ui->Exec([&] {
            // Reading the file again drops the edit of the case before; otherwise the second
            // insertion would give "N5 N5 N10". The insertion then makes editor and disk differ.
            window->Editor->LoadFile();
            window->Editor->InsertText("N5 ");
        });
        name = "C:\\OLD.NC";
        size = 3;
        buffer.assign(BufferSize, 0xA5);
        Load("PROG.NC");
        ASSERT_TRUE(ui->Contains("has unsaved changes in an editor window.")) << ui->Text();
        EXPECT_TRUE(ui->Contains("Save and send"));
        EXPECT_TRUE(ui->Contains("Send the file on disk"));
        if (c.Answer.empty())
            ui->Key(kbEsc);
        else
            ui->Type(c.Answer);
        ASSERT_TRUE(ended);
        EXPECT_EQ(loaded, c.Loads);
        if (c.Loads) {
            EXPECT_EQ(name, "C:\\PROG.NC");
            EXPECT_EQ(Loaded(), c.Sent);
        } else {
            EXPECT_EQ(name, "C:\\OLD.NC") << "a cancelled load changes nothing";
            EXPECT_EQ(buffer[0], 0xA5);
        }
        EXPECT_EQ(ReadHost(C + "/PROG.NC"), c.OnDisk);
        // Only saving clears Modified; after sending the disk's copy or cancelling, the edit is
        // still pending in the window.
        EXPECT_EQ(window->Editor->Modified, c.StillModified);
    }
}

TEST_F(LoadUnsavedTest, AnUnmodifiedEditorAsksNothing) {
    // No key follows the file name, so ended could not be true here if a question had come up. The
    // lower-case name must still find PROG.NC.
    Load("prog.nc");
    ASSERT_TRUE(ended);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(Loaded(), "N10\r\n");
}

} // namespace
