#pragma once
// A running application on the headless terminal over temporary folders
// mapped as drives C and D, for the file and directory dialogs.
#include <sys/stat.h>

#include <memory>
#include <string>

#include "platform/dos/drives.h"
#include "platform/ui/desktop.h"
#include "platform/ui/program.h"
#include "platform/ui/stddlg/history.h"
#include "tests/platform/dos/dos_fixture.h"
#include "tests/support/screen_compare.h"
#include "tests/support/ui_harness.h"

class StdDialogTest : public DosTempTest {
protected:
    std::unique_ptr<UiHarness> ui;
    TView* dlg = nullptr;     // the dialog running, while it runs
    uint16_t result = 0xFFFF; // what it ended with
    bool ended = false;

    void SetUp() override {
        DosTempTest::SetUp();
        ClearHistory();
        ui = std::make_unique<UiHarness>(80, 25);
        ui->Start();
    }

    void TearDown() override {
        ui.reset(); // the program stops before its folders go away
        ClearHistory();
        DosTempTest::TearDown();
    }

    void MakeDir(const std::string& hostRel) {
        ASSERT_EQ(mkdir((C + "/" + hostRel).c_str(), 0755), 0) << hostRel;
    }
    void MakeFile(const std::string& hostRel, const std::string& content = "x") {
        WriteHost(C + "/" + hostRel, content);
    }

    // Runs the dialog with the application's execute-dialog operation and
    // the given data record (or none), as the program does.
    template <typename D> D* Run(D* d, void* data) {
        dlg = d;
        ended = false;
        ui->Exec([this, d, data] {
            result = Application->ExecuteDialog(d, data);
            dlg = nullptr;
            ended = true;
        });
        return d;
    }

    // The screen cell of the dialog's local point (x, y).
    TPoint At(int x, int y) {
        TPoint p;
        ui->Call([&] { p = dlg ? dlg->MakeGlobal(TPoint(x, y)) : TPoint(); });
        return p;
    }
    // Text on the screen at the dialog's local point.
    std::string TextAt(int x, int y, int len) {
        TPoint p = At(x, y);
        return ui->Term().RowText(p.Y, p.X, len);
    }
    // Trailing blanks cut.
    std::string TrimmedAt(int x, int y, int len) {
        std::string s = TextAt(x, y, len);
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }
};
