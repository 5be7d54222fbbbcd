// Loading a part program through the directory and file dialogs into a
// buffer: the limit, what stays untouched when a file is refused, and a
// file that cannot be read in full.
#include "dialogs/file_loading.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/dialogs/dialog_screen.h"
#include "tests/platform/dos/dos_fixture.h"
#include "tests/support/screen_compare.h"
#include "tests/support/ui_harness.h"

namespace {

// The limit lies below 65535, so both it and the size one byte over it, 65521, still fit in 16
// bits.
constexpr uint16_t BufferSize = 65520;

class FileLoadingTest : public DosTempTest {
protected:
    std::unique_ptr<UiHarness> ui;
    // The fill byte marks cells no load has written. The files loaded here hold only plain text,
    // so a single changed cell shows that something was copied. The old name and the size 3 serve
    // the same way for the other two results.
    std::vector<uint8_t> buffer = std::vector<uint8_t>(BufferSize, 0xA5);
    std::string name = "C:\\OLD.NC";
    int32_t size = 3;
    bool loaded = false, ended = false;

    void SetUp() override {
        DosTempTest::SetUp();
        ui = std::make_unique<UiHarness>(80, 25);
        ui->Start();
    }
    void TearDown() override {
        // The screen is torn down while the temporary drive still exists, in the reverse order of
        // SetUp.
        ui.reset();
        DosTempTest::TearDown();
    }

    void StartLoad() {
        // Cleared for each load, since a test may load twice and would otherwise see the end of
        // the first. Exec comes back while a dialog still waits for keys, so false afterwards
        // means that a box is open.
        ended = false;
        ui->Exec([this] {
            loaded = LoadFileToBuffer(buffer.data(), BufferSize, name, size);
            ended = true;
        });
    }
    // Confirms the directory dialog on C:\, then types the file's name.
    void Load(const std::string& file) {
        StartLoad();
        ui->Type("C:\\");
        ui->Key(kbEnter);
        ui->Type(file);
        ui->Key(kbEnter);
    }
    bool ErrorShown(const std::string& text) {
        // On the 80 x 25 screen a 40 x 9 box starts at (20, 8): (80 - 40) / 2 across and 1 + (23 -
        // 9) / 2 down. Only the title is tied to that row; the text may stand anywhere on the
        // screen.
        const auto box = CentredOrigin(ui->Term(), 40, 9);
        return ui->Term().RowText(box.Y, box.X, 40).find(" Error ") != std::string::npos &&
               ui->Contains(text);
    }
    bool BufferUntouched() const {
        for (uint8_t b : buffer)
            if (b != 0xA5) return false;
        return true;
    }
};

TEST_F(FileLoadingTest, ReadsTheChosenFileAndNamesIt) {
    WriteHost(C + "/PROG.NC", "G01 X1\r\nM30\r\n");
    Load("PROG.NC");
    ASSERT_TRUE(ended);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(name, "C:\\PROG.NC");
    // 8 bytes for the first line and 5 for the second: each CR LF is counted and kept as it is.
    EXPECT_EQ(size, 13);
    EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + 13), "G01 X1\r\nM30\r\n");
    EXPECT_EQ(buffer[13], 0xA5) << "bytes past the file are left alone";
}

TEST_F(FileLoadingTest, EscInTheDirectoryDialogEndsAtOnce) {
    StartLoad();
    ui->Key(kbEsc);
    ASSERT_TRUE(ended) << "no file dialog after a cancelled directory";
    EXPECT_FALSE(loaded);
    EXPECT_EQ(name, "C:\\OLD.NC");
    EXPECT_EQ(size, 3);
    EXPECT_TRUE(BufferUntouched());
}

TEST_F(FileLoadingTest, CancelInTheFileDialogChangesNothing) {
    StartLoad();
    ui->Type("C:\\");
    ui->Key(kbEnter);
    EXPECT_TRUE(ui->Contains("Open file"));
    ui->Key(kbEsc);
    ASSERT_TRUE(ended);
    EXPECT_FALSE(loaded);
    EXPECT_EQ(name, "C:\\OLD.NC");
    EXPECT_TRUE(BufferUntouched());
}

TEST_F(FileLoadingTest, FileOfExactlyTheBufferSizeLoads) {
    WriteHost(C + "/BIG.NC", std::string(BufferSize, 'X'));
    Load("BIG.NC");
    ASSERT_TRUE(ended);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(size, BufferSize);
    EXPECT_EQ(buffer.back(), 'X');
}

TEST_F(FileLoadingTest, FileLongerThanTheBufferIsRefusedAndTheBufferKept) {
    WriteHost(C + "/HUGE.NC", std::string(BufferSize + 1, 'X'));
    Load("HUGE.NC");
    EXPECT_FALSE(ended) << "the error box is up";
    EXPECT_TRUE(ErrorShown("File longer then buffer(65520)!")) << DumpScreen(ui->Term());
    ui->Key(kbEnter);
    ASSERT_TRUE(ended);
    EXPECT_FALSE(loaded);
    EXPECT_EQ(name, "C:\\HUGE.NC") << "the refused file is the one named";
    // Name and size are already replaced when the load is refused, so only the returned false
    // tells a caller that the buffer does not hold this file.
    EXPECT_EQ(size, BufferSize + 1);
    EXPECT_TRUE(BufferUntouched());
}

// A kernel file claims a size it never delivers: the read comes up short.
TEST_F(FileLoadingTest, FileThatCannotBeReadInFullIsToldAndTheBufferKept) {
    const char* shortFile = "/sys/kernel/uevent_seqnum";
    struct stat st {};
    // The test needs a claimed size well above the few digits the file really yields.
    if (stat(shortFile, &st) != 0 || st.st_size < 100) GTEST_SKIP() << "no such kernel file";
    // C stays in the table because the second load below reads from it.
    SetDriveTable({{'C', C}, {'K', "/sys/kernel"}});
    StartLoad();
    ui->Type("K:\\");
    ui->Key(kbEnter);
    ui->Type("uevent_seqnum");
    ui->Key(kbEnter);
    EXPECT_TRUE(ErrorShown("Cannot read file")) << DumpScreen(ui->Term());
    EXPECT_TRUE(ui->Contains("K:\\"));
    ui->Key(kbEnter);
    ASSERT_TRUE(ended);
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(BufferUntouched()) << "no half-read file in the buffer";

    // Nothing is left behind that trips the next load.
    WriteHost(C + "/PROG.NC", "M30\r\n");
    Load("PROG.NC");
    ASSERT_TRUE(ended);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(size, 5);
}

TEST_F(FileLoadingTest, ChooseOpenFileGivesTheFullName) {
    ASSERT_EQ(mkdir((C + "/CNC").c_str(), 0755), 0);
    WriteHost(C + "/CNC/PART.NC", "x");
    std::string chosen = "*.NC";
    // Both locals are captured by reference and written only after the last key, so they must
    // outlive the Exec call.
    uint16_t result = 0;
    ui->Exec([&] { result = ChooseOpenFile(chosen); });
    ui->Type("C:\\CNC");
    ui->Key(kbEnter);
    ui->Type("PART");
    ui->Key(kbEnter);
    EXPECT_NE(result, cmCancel);
    // The mask passed in is replaced by the full path, and the name typed without an extension
    // comes back with .NC.
    EXPECT_EQ(chosen, "C:\\CNC\\PART.NC");
}

} // namespace
