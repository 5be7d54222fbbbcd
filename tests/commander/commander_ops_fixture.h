#pragma once
// Two file panels over temporary folders mapped as drives C and D, in a
// plain dialog on the desktop of a running application, with the progress
// window in the application: what the copy, move, delete and directory
// operations need, without the rest of the commander.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>

#include "commander/entry_operations.h"
#include "commander/file_panel.h"
#include "commander/progress_dialog.h"
#include "commander/tree_operations.h"
#include "platform/dos/memory.h"
#include "platform/ui/desktop.h"
#include "platform/ui/dialog.h"
#include "platform/ui/program.h"
#include "platform/ui/scroll_bar.h"
#include "tests/platform/dos/dos_fixture.h"
#include "tests/support/screen_compare.h"
#include "tests/support/ui_harness.h"

class CommanderOpsTest : public DosTempTest {
protected:
    std::unique_ptr<UiHarness> ui;
    TDialog* dlg = nullptr;
    bool ended = false; // the operation started by Run has returned

    void SetUp() override {
        DosTempTest::SetUp();
        ui = std::make_unique<UiHarness>(80, 25);
        ui->Start();
        ui->Call([this] {
            dlg = new TDialog(TRect(0, 0, 80, 23), "Commander");
            auto* rPath = new TInputLine(TRect(40, 2, 79, 3), 255);
            auto* rInfo = new TInputLine(TRect(40, 20, 79, 21), 255);
            auto* lPath = new TInputLine(TRect(1, 2, 40, 3), 255);
            auto* lInfo = new TInputLine(TRect(1, 20, 40, 21), 255);
            for (TInputLine* l : {rPath, rInfo, lPath, lInfo}) {
                dlg->Insert(l);
                l->Options = 0;
            }
            auto* rBar = new TScrollBar(TRect(78, 3, 79, 20));
            dlg->Insert(rBar);
            RightPanel = new TFilePanel(TRect(40, 3, 78, 20), 1, rBar, rPath, rInfo);
            dlg->Insert(RightPanel);
            auto* lBar = new TScrollBar(TRect(39, 3, 40, 20));
            dlg->Insert(lBar);
            LeftPanel = new TFilePanel(TRect(1, 3, 39, 20), 1, lBar, lPath, lInfo);
            dlg->Insert(LeftPanel);
            Desktop->Insert(dlg);
            CreateProgressDialog();
        });
        ShowIn("C:\\", "D:\\");
    }

    void TearDown() override {
        ui->Call([this] {
            DestroyProgressDialog();
            Desktop->Remove(dlg);
            delete dlg;
            ResetFilePanels();
            ResetTreeOperations();
        });
        ui.reset();
        ResetMemoryService();
        DosTempTest::TearDown();
    }

    // Lists both panels again; the left one ends up selected.
    void ShowIn(const std::string& left, const std::string& right) {
        ui->Call([&] {
            RightPanel->Path = right;
            ReadDirectory(RightPanel);
            LeftPanel->Path = left;
            ReadDirectory(LeftPanel);
        });
    }
    // Lists both panels again (the test laid out its files after they were
    // first listed) and moves the focus bar of the left panel to the entry
    // of that full name.
    void FocusLeft(const std::string& name) {
        bool found = false;
        ui->Call([&] {
            ReadDirectory(RightPanel);
            ReadDirectory(LeftPanel);
            for (int i = 0; i < LeftPanel->Entries->Count(); ++i)
                if (EntryFullName(*LeftPanel->Entries->ItemAt(i)) == name) {
                    LeftPanel->FocusItem(i);
                    found = true;
                }
        });
        ASSERT_TRUE(found) << name;
    }
    // Starts an operation on the program's thread; it may stop in a box.
    void Run(std::function<void()> fn) {
        ended = false;
        ui->Exec([this, fn] {
            fn();
            ended = true;
        });
    }
    void Op(int op) {
        Run([op] { FileOperation(op); });
    }
    // The full names the panel lists, in order.
    std::string Listing(TFilePanel* const& panel) {
        std::string s;
        ui->Call([&] {
            for (int i = 0; i < panel->Entries->Count(); ++i) {
                if (!s.empty()) s += ' ';
                s += EntryFullName(*panel->Entries->ItemAt(i));
            }
        });
        return s;
    }
    std::string PathOf(TFilePanel* const& panel) {
        std::string s;
        ui->Call([&] { s = panel->Path; });
        return s;
    }
    bool LeftSelected() {
        bool left = false;
        ui->Call([&] { left = SelectedPanel() == LeftPanel; });
        return left;
    }

    void Dir(const std::string& hostPath) {
        ASSERT_EQ(mkdir(hostPath.c_str(), 0755), 0) << hostPath;
    }
    void File(const std::string& hostPath, const std::string& content = "x") {
        WriteHost(hostPath, content);
    }
    void ReadOnly(const std::string& hostPath) {
        ASSERT_EQ(chmod(hostPath.c_str(), 0444), 0) << hostPath;
    }
    // The file's last change, seconds since the epoch.
    void Stamp(const std::string& hostPath, time_t when) {
        struct timespec times[2] = {{when, 0}, {when, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, hostPath.c_str(), times, 0), 0) << hostPath;
    }
    std::string Screen() { return DumpScreen(ui->Term()); }

    // Answers every box the operation asks with Enter, as an operator who
    // trusts it would, and gives what the boxes said; stops when it has ended.
    std::string AnswerAll(int limit = 8) {
        std::string seen;
        for (int i = 0; i < limit && !ended; ++i) {
            seen += Screen();
            ui->Key(kbEnter);
        }
        EXPECT_TRUE(ended) << "still asking after " << limit << " answers\n" << Screen();
        return seen;
    }
    // Focuses the left panel's entry shown under that name, without listing
    // again: the operator acts on what is on the screen.
    void FocusShown(const std::string& name) {
        bool found = false;
        ui->Call([&] {
            for (int i = 0; i < LeftPanel->Entries->Count(); ++i)
                if (EntryFullName(*LeftPanel->Entries->ItemAt(i)) == name) {
                    LeftPanel->FocusItem(i);
                    found = true;
                }
        });
        ASSERT_TRUE(found) << name << " in " << Listing(LeftPanel);
    }
};
