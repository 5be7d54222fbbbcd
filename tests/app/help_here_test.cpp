// F1 from wherever the operator is: the help file opens over it at the
// section about what is in front, and the status line of a tool dialog
// offers only what works there.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>

#include "app/cnc_app.h"
#include "program/commands.h"
#include "program/program_state.h"
#include "tests/cnclink/link_fixture.h"
#include "tests/platform/dos/dos_fixture.h"
#include "tests/support/screen_compare.h"
#include "tests/support/ui_harness.h"

namespace {

std::string ShippedHelp() {
    std::string source = __FILE__;
    std::ifstream in(source.substr(0, source.rfind("/tests/")) + "/data/VARDLINK.hlp",
                     std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class HelpHere : public DosTempTest, public LinkFixture {
protected:
    std::string savedDir;
    std::unique_ptr<UiHarness> ui;

    void SetUp() override {
        DosTempTest::SetUp();
        savedDir = ProgramDir;
        ProgramDir = "C:\\";
        WriteHost(C + "/VARDLINK.hlp", ShippedHelp());
    }
    void TearDown() override {
        ui.reset();
        ProgramDir = savedDir;
        DosTempTest::TearDown();
    }
    void Start(int width = 80, int height = 25) {
        ui = std::make_unique<UiHarness>(width, height);
        ui->Start([](Terminal& t) { return std::make_unique<TCncApp>(t); });
    }
    bool HelpOpen() { return ui->Contains("VARDLINK.hlp"); }
};

TEST_F(HelpHere, F1OpensTheHelpAtTheSectionOfWhatIsInFront) {
    struct Case {
        const char* Where;
        uint16_t Open; // the command that brings it to the front; 0: the bare desktop
        const char* FirstText; // on the viewer's second row
        const char* BackText;  // on the screen again after Esc
    };
    const Case cases[] = {
        {"desktop", 0, "VARDLINK - HELP FOR THE OPERATOR", "F10 Menu"},
        {"editor", cmNew, "11. EDITOR WINDOWS", "Untitled"},
        {"transfer dialog", cmCncDialog, "5. SENDING A PROGRAM TO THE MACHINE", "Dialog with VARDEN"},
        {"calculator", cmCalculator, "9. THE CALCULATOR", "Calculator"},
        {"date and time", cmDateTime, "10. DATE AND TIME", "Change Date and Time"},
        {"setup", cmSetup, "6. THE TRANSMITTER DELAYS", "SetUp Dialog"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Where);
        Start();
        if (c.Open) ui->Command(c.Open);
        ASSERT_FALSE(HelpOpen());
        ui->Key(kbF1);
        ASSERT_TRUE(HelpOpen()) << DumpScreen(ui->Term());
        // Row 1 is the frame, row 2 the section's rule, row 3 its title.
        const int row = c.Open ? 3 : 2;
        EXPECT_NE(ui->Row(row).find(c.FirstText), std::string::npos) << DumpScreen(ui->Term());
        ui->Key(kbEsc);
        EXPECT_FALSE(HelpOpen());
        EXPECT_TRUE(ui->Contains(c.BackText)) << "back where F1 was pressed\n"
                                              << DumpScreen(ui->Term());
        ui.reset();
    }
}

// The tool dialogs would drop the desktop's commands: F2, F3, F6, F10 and
// Alt-D are not offered there (Alt-D is the calculator's GRD).
TEST_F(HelpHere, ADialogsStatusLineOffersOnlyWhatWorksThere) {
    Start();
    EXPECT_EQ(ui->Row(24).substr(0, 20), " F2 Save  F3 Open  A");
    const std::pair<uint16_t, const char*> tools[] = {
        {cmCalculator, " F1 Help  Del Clear"},
        {cmCncDialog, " F1 Help"},
        {cmCommander, " F1 Help"},
        {cmDateTime, " F1 Help"},
    };
    for (const auto& [tool, keys] : tools) {
        SCOPED_TRACE(tool);
        ui->Command(tool);
        std::string line = ui->Row(24);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        EXPECT_EQ(line, keys) << DumpScreen(ui->Term());
        ui->Key(kbEsc);
    }
    // F1 inside the help has nothing more to open.
    ui->Key(kbF1);
    ASSERT_TRUE(HelpOpen());
    ui->Key(kbF1);
    ui->Key(kbEsc);
    EXPECT_FALSE(HelpOpen()) << "a second help opened over the first\n" << DumpScreen(ui->Term());
}

// Once a click has moved the focus onto a digit, Space presses that digit
// again; Del clears whatever has the focus.
TEST_F(HelpHere, TheCalculatorClearsFromTheKeyboardWhateverHasTheFocus) {
    Start();
    ui->Command(cmCalculator);
    int x = 0, y = 0;
    ASSERT_TRUE(ui->Term().Find(" 7 ", x, y)) << DumpScreen(ui->Term());
    ui->Click(x + 1, y);
    ui->Type(" ");
    ASSERT_TRUE(ui->Contains("77")) << DumpScreen(ui->Term());
    ui->Key(kbDel);
    EXPECT_FALSE(ui->Contains("77")) << DumpScreen(ui->Term());
}

// The help viewer is as large as the screen lets it be, its scroll bars in
// view, whether it opens on a small screen or the screen shrinks under it.
TEST_F(HelpHere, TheHelpFitsASmallScreen) {
    Start();
    for (bool openFirst : {true, false}) {
        SCOPED_TRACE(openFirst);
        if (openFirst) ui->Key(kbF1);
        ui->Input([](HeadlessTerminal& t) { t.Resize(40, 12); });
        if (!openFirst) ui->Key(kbF1);
        ASSERT_TRUE(HelpOpen()) << DumpScreen(ui->Term());
        EXPECT_EQ(ui->Term().RowText(1, 39, 1), "\xE2\x95\x97") << DumpScreen(ui->Term());
        // The resize corner: it can be made smaller still, or larger again.
        EXPECT_EQ(ui->Term().RowText(10, 39, 1), "\xE2\x94\x98") << DumpScreen(ui->Term());
        ui->Key(kbEsc);
        ui->Input([](HeadlessTerminal& t) { t.Resize(80, 25); });
    }
}

// At 80 columns the desktop's line is full; a wider screen shows F1 too.
TEST_F(HelpHere, TheDesktopsLineShowsF1WhereItFitsWhole) {
    Start(90, 25);
    EXPECT_EQ(ui->Row(24).substr(0, 86),
              " F2 Save  F3 Open  Alt-F3 Close  F5 Zoom  F6 Next  Alt-D CNCDialog  F10 Menu  F1 "
              "Help ");
}

} // namespace
