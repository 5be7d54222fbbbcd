#pragma once
// The commander running on the headless terminal over temporary folders
// mapped as drives C and D: lay out files on the host, open the commander,
// read its panels from the screen.
#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <string>
#include <vector>

#include "commander/commander_dialog.h"
#include "commander/file_panel.h"
#include "platform/dos/dos.h"
#include "platform/ui/desktop.h"
#include "tests/platform/ui/stddlg/stddlg_fixture.h"
#include "tests/support/local_time.h"

class CommanderUiTest : public StdDialogTest {
protected:
    // Columns of the panels' first text cell and the rows of their lines,
    // in the commander's own coordinates.
    static constexpr int LeftX = 2, RightX = 41, FirstRow = 3, PanelRows = 17;
    static constexpr int PathRow = 2, InfoRow = 20;

    std::string HelpFile = "C:\\NOHELP.HLP";

    void SetUp() override {
        StdDialogTest::SetUp();
        ASSERT_EQ(ChDir("C:\\"), 0);
    }

    void Open() { Run(new TCommanderDialog(HelpFile), nullptr); }

    // Host side: a file with content and, when year is given, that local
    // time of last change.
    void File(const std::string& hostRel, const std::string& content, int year = 0, int month = 1,
              int day = 1, int hour = 0, int minute = 0) {
        MakeFile(hostRel, content);
        if (year) SetTime(hostRel, year, month, day, hour, minute);
    }
    void SetTime(const std::string& hostRel, int year, int month, int day, int hour, int minute) {
        const timespec when = LocalTime(year, month, day, hour, minute);
        timespec times[2] = {when, when};
        ASSERT_EQ(utimensat(AT_FDCWD, (C + "/" + hostRel).c_str(), times, 0), 0) << hostRel;
    }

    // The texts of a panel's lines as shown, trailing blanks cut, up to the
    // first empty line.
    std::vector<std::string> Lines(int x) {
        std::vector<std::string> rows;
        for (int i = 0; i < PanelRows; ++i) {
            std::string s = TrimmedAt(x, FirstRow + i, 36);
            if (s.empty()) break;
            rows.push_back(s);
        }
        return rows;
    }
    std::vector<std::string> LeftLines() { return Lines(LeftX); }
    std::vector<std::string> RightLines() { return Lines(RightX); }
    // Path and info lines of the two panels (inside the field's arrows).
    std::string LeftPath() { return TrimmedAt(2, PathRow, 37); }
    std::string RightPath() { return TrimmedAt(41, PathRow, 37); }
    std::string LeftInfo() { return TrimmedAt(2, InfoRow, 37); }
    std::string RightInfo() { return TrimmedAt(41, InfoRow, 37); }

    // Which panel the commander works in, asked on the program's thread.
    TFilePanel* Selected() {
        TFilePanel* p = nullptr;
        ui->Call([&] { p = SelectedPanel(); });
        return p;
    }
    TFilePanel* Left() {
        TFilePanel* p = nullptr;
        ui->Call([&] { p = LeftPanel; });
        return p;
    }
    TFilePanel* Right() {
        TFilePanel* p = nullptr;
        ui->Call([&] { p = RightPanel; });
        return p;
    }
    std::string PathOf(bool left) {
        std::string s;
        ui->Call([&] {
            TFilePanel* p = left ? LeftPanel : RightPanel;
            s = p ? p->Path : "<none>";
        });
        return s;
    }
    // Text at a point of the desktop, for the views that stand there
    // rather than in the commander.
    std::string DesktopText(int x, int y, int len) {
        TPoint p;
        ui->Call([&] { p = Desktop->MakeGlobal(TPoint(x, y)); });
        return ui->Term().RowText(p.Y, p.X, len);
    }
    // The command letter typed as the terminal delivers a plain character.
    void Letter(char c) { ui->Type(std::string(1, c)); }
};
