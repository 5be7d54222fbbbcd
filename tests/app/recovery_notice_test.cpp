// The start after an end from outside names the recovery files that end
// wrote, once.
#include <gtest/gtest.h>

#include <memory>

#include "app/cnc_app.h"
#include "platform/dos/directories.h"
#include "program/program_state.h"
#include "tests/platform/dos/dos_fixture.h"
#include "tests/support/ui_harness.h"

namespace {

class RecoveryNoticeTest : public DosTempTest {
protected:
    std::unique_ptr<UiHarness> ui;
    void StartApp() {
        ui = std::make_unique<UiHarness>(80, 25);
        ui->Start([](Terminal& t) { return std::make_unique<TCncApp>(t); });
    }
    // The app goes first, while ProgramDir and the fixture's folders are still those it ran with.
    void TearDown() override {
        ui.reset();
        ProgramDir.clear();
        DosTempTest::TearDown();
    }
};

TEST_F(RecoveryNoticeTest, TheNextStartNamesTheRecoveryFilesStillThere) {
    ProgramDir = "D:\\";
    WriteHost(C + "/PROG.NC.save", "N99\r\n");
    // Two entries, but only PROG.NC.save was written above, so the notice must leave the second
    // out. The list lies in ProgramDir on D: while its entries point to C:.
    WriteHost(D + "/VARDLINK.rcv", "C:\\PROG.NC.save\r\nC:\\GONE.NC.save\r\n");
    StartApp();
    EXPECT_TRUE(ui->Contains("Unsaved edits were kept in recovery files:")) << ui->Text();
    EXPECT_TRUE(ui->Contains("C:\\PROG.NC.save"));
    EXPECT_FALSE(ui->Contains("GONE")) << "one no longer there is not named";
    ui->Key(kbEnter);
    EXPECT_FALSE(ui->Contains("Unsaved edits"));
    EXPECT_FALSE(HostExists(D + "/VARDLINK.rcv"));
    // Reset before StartApp, whose assignment would otherwise build the second harness while the
    // first still lives.
    ui.reset();
    StartApp();
    EXPECT_FALSE(ui->Contains("Unsaved edits")) << "named once";
}

} // namespace
