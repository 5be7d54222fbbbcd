// The setup dialog through RunSetup, as the desktop runs it: the fields,
// editing each delay in the number dialog, the defaults, and when the
// settings file is written.
#include "cnclink/setup_dialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "program/program_state.h"
#include "tests/dialogs/dialog_screen.h"
#include "tests/platform/dos/dos_fixture.h"
#include "tests/support/screen_compare.h"
#include "tests/support/ui_harness.h"

namespace {

// Drives RunSetup on a headless 80 x 25 screen and checks three places a delay can live: the field
// on the screen, the global Settings, and the settings file on the host. Tests change Settings if
// they need other starting values, call Run, then send keys or clicks while the dialog waits for
// input. An accepted number reaches Settings at once, but the file is written only when the dialog
// closes with SettingsModified set. SetUp and TearDown reset the program state, because Settings
// and SettingsModified are globals that would otherwise carry over into the next test.
class SetupDialogTest : public DosTempTest {
protected:
    std::unique_ptr<UiHarness> ui;
    // Set only after RunSetup has returned, so false while a test runs means that a dialog or
    // message box is still open.
    bool ended = false;
    // Top left corners of the 34 x 11 setup dialog and the 25 x 7 number dialog; the rows and
    // columns used below count from these.
    ScreenOrigin o{}, num{};

    void SetUp() override {
        DosTempTest::SetUp();
        ResetProgramState();
        ProgramDir = "C:\\";
        ui = std::make_unique<UiHarness>(80, 25);
        ui->Start();
        o = CentredOrigin(ui->Term(), 34, 11);
        num = CentredOrigin(ui->Term(), 25, 7);
    }
    void TearDown() override {
        ui.reset();
        ResetSetupDialog();
        ResetProgramState();
        DosTempTest::TearDown();
    }

    // RunSetup returns only when its dialog closes, so it runs through Exec, which hands control
    // back to the test while the dialog waits for input.
    void Run() {
        ended = false;
        ui->Exec([this] {
            RunSetup();
            ended = true;
        });
    }
    // The 3 columns of a value field, after its leading blank.
    std::string Field(int y) { return ui->Term().RowText(o.Y + y, o.X + 21, 3); }
    std::string NumberShown() { return ui->Term().RowText(num.Y + 2, num.X + 3, 5); }
    std::string NumberTitle() { return ui->Term().RowText(num.Y, num.X, 25); }
    std::string SettingsFile() { return C + "/VARDLINK.ini"; }
    TTransferSettings FileSettings() {
        TTransferSettings s{};
        const std::string bytes = ReadHost(SettingsFile());
        // Six 16-bit words make 12 bytes. The copy is guarded by the same size, so a short file
        // fails the test and leaves zeros instead of reading past the end of the string.
        EXPECT_EQ(bytes.size(), 12u);
        if (bytes.size() == 12) std::memcpy(&s, bytes.data(), 12);
        return s;
    }
};

TEST_F(SetupDialogTest, LayoutWithTheDefaultsAndFocusOnTheFirstButton) {
    Run();
    EXPECT_TRUE(
        RegionMatches(ui->Term(), o.X, o.Y,
                      {"╔═[■]═════ SetUp Dialog ═════════╗", "║                                ║",
                       "║ Delay for Strobe     1     1 ▄ ║", "║                            ▀▀▀ ║",
                       "║ Delay for chr<>LF:   9     2 ▄ ║", "║                            ▀▀▀ ║",
                       "║ Delay for chr=LF :  35     3 ▄ ║", "║                            ▀▀▀ ║",
                       "║            Default   ▄         ║", "║           ▀▀▀▀▀▀▀▀▀▀▀▀         ║",
                       "╚════════════════════════════════╝"}))
        << DumpScreen(ui->Term());
    EXPECT_EQ(Field(2), "  1");
    EXPECT_EQ(Field(4), "  9");
    EXPECT_EQ(Field(6), " 35");
    EXPECT_EQ(ButtonFace(ui->Term(), o.X + 27, o.Y + 2), FocusedButtonAttr);
    ui->Key(kbTab);
    EXPECT_EQ(ButtonFace(ui->Term(), o.X + 27, o.Y + 4), FocusedButtonAttr)
        << "the value fields are never focused";
    ui->Key(kbEsc);
    EXPECT_TRUE(ended);
    EXPECT_FALSE(HostExists(SettingsFile())) << "nothing changed, nothing written";
}

struct ValueButton {
    const char* key;
    const char* title;
    int row;
    uint16_t TTransferSettings::*word;
};
// Pairs each hot key with the title, the field row and the Settings word it edits, so that one
// loop can cover the three delays.
const ValueButton Buttons[] = {{"1", "StrobeDelay", 2, &TTransferSettings::StrobeDelay},
                               {"2", "NotLFDelay", 4, &TTransferSettings::NotLFDelay},
                               {"3", "IsLFDelay", 6, &TTransferSettings::IsLFDelay}};

// Whatever the number dialog showed, Cancel, Esc and its close icon leave
// the setting, the field and the modified mark as they were.
TEST_F(SetupDialogTest, CancellingTheNumberDialogChangesNothing) {
    Run();
    for (const ValueButton& b : Buttons) {
        // The ways are 0 for the Cancel button, 1 for Esc and 2 for the close icon.
        for (int way = 0; way < 3; ++way) {
            const uint16_t before = Settings.*b.word;
            const std::string field = Field(b.row);
            ui->Type(b.key);
            EXPECT_NE(NumberTitle().find(std::string(" ") + b.title + " "), std::string::npos)
                << DumpScreen(ui->Term());
            // Two steps up make the number on show differ from the stored one, so a value leaking
            // out on cancel would be noticed.
            ui->Type(">");
            ui->Type(">");
            if (way == 0) ui->Type("c");
            if (way == 1) ui->Key(kbEsc);
            if (way == 2) ui->Click(num.X + 3, num.Y);
            EXPECT_EQ(Settings.*b.word, before) << b.title << " way " << way;
            EXPECT_EQ(Field(b.row), field);
            EXPECT_FALSE(SettingsModified);
            EXPECT_FALSE(ended) << "the setup dialog is still open";
        }
    }
    ui->Key(kbEsc);
    EXPECT_TRUE(ended);
    EXPECT_FALSE(HostExists(SettingsFile()));
}

TEST_F(SetupDialogTest, OkOnTheUnchangedValueWritesNoFile) {
    Run();
    ui->Type("2");
    // One step up and one back, 9 to 10 to 9: OK then returns the stored value, and the modified
    // mark must depend on the value, not on the keys pressed.
    ui->Type(">");
    ui->Type("<");
    ui->Type("o");
    EXPECT_EQ(Field(4), "  9");
    EXPECT_FALSE(SettingsModified);
    ui->Key(kbEsc);
    EXPECT_TRUE(ended);
    EXPECT_FALSE(HostExists(SettingsFile()));
}

TEST_F(SetupDialogTest, AcceptedValueGoesLiveAndIsSavedOnClose) {
    Run();
    // Each delay goes up by one step: 1 to 2, 9 to 10 and 35 to 36.
    for (const ValueButton& b : Buttons) {
        ui->Type(b.key);
        ui->Type(">");
        ui->Type("o");
    }
    EXPECT_EQ(Field(2), "  2");
    EXPECT_EQ(Field(4), " 10");
    EXPECT_EQ(Field(6), " 36");
    EXPECT_EQ(Settings.StrobeDelay, 2) << "live at once, before the dialog closes";
    EXPECT_TRUE(SettingsModified);
    EXPECT_FALSE(HostExists(SettingsFile()));
    ui->Click(o.X + 3, o.Y); // the close icon ends it as Esc does
    ASSERT_TRUE(ended);
    const TTransferSettings s = FileSettings();
    // The reserved words have no field in the dialog, yet they must reach the file with their
    // values intact.
    EXPECT_EQ(s.Reserved1, 1);
    EXPECT_EQ(s.StrobeDelay, 2);
    EXPECT_EQ(s.NotLFDelay, 10);
    EXPECT_EQ(s.IsLFDelay, 36);
    EXPECT_EQ(s.Reserved5, 1);
    EXPECT_EQ(s.Reserved6, 100);
    EXPECT_FALSE(SettingsModified);
}

TEST_F(SetupDialogTest, DefaultWritesTheFileEvenWhenNothingDifferedAndResetsAllSixWords) {
    Run();
    ui->Type("d");
    // Default sets the mark even though the values already equal the defaults, unlike OK on an
    // unchanged number.
    EXPECT_TRUE(SettingsModified);
    ui->Key(kbEsc);
    ASSERT_TRUE(ended);
    ASSERT_TRUE(HostExists(SettingsFile()));

    // Each of the six words differs from its default, so the loop below would catch one that
    // Default left alone.
    Settings = {7, 500, 600, 700, 8, 9};
    Run();
    EXPECT_EQ(Field(2), "500");
    ui->Type("d");
    EXPECT_EQ(Field(2), "  1");
    EXPECT_EQ(Field(4), "  9");
    EXPECT_EQ(Field(6), " 35");
    ui->Key(kbEsc);
    const TTransferSettings s = FileSettings();
    for (auto w : {&TTransferSettings::Reserved1, &TTransferSettings::StrobeDelay,
                   &TTransferSettings::NotLFDelay, &TTransferSettings::IsLFDelay,
                   &TTransferSettings::Reserved5, &TTransferSettings::Reserved6})
        EXPECT_EQ(s.*w, DefaultSettings.*w);
    EXPECT_EQ(Settings.Reserved6, 100);
}

TEST_F(SetupDialogTest, StoredZeroOpensTheNumberDialogAtOne) {
    Settings.NotLFDelay = 0;
    Run();
    EXPECT_EQ(Field(4), "  0");
    // The number dialog starts at 1 for a stored 0, so a plain OK already changes the setting.
    ui->Type("2");
    EXPECT_EQ(NumberShown(), "    1");
    ui->Type("o");
    EXPECT_EQ(Settings.NotLFDelay, 1);
    EXPECT_EQ(Field(4), "  1");
    EXPECT_TRUE(SettingsModified) << "1 differs from the 0 stored";
    ui->Key(kbEsc);
    EXPECT_EQ(FileSettings().NotLFDelay, 1);
}

// A stored delay the 3-column field cannot hold is never shown as another
// number: the dialog says first what is stored; Cancel leaves it in use
// and opens nothing, OK stores what the fields then show.
TEST_F(SetupDialogTest, AStoredValueTheFieldCannotHoldIsToldFirst) {
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        // Both values need more than three columns, while NotLFDelay keeps its default of 9, which
        // fits.
        Settings.StrobeDelay = 51558;
        Settings.IsLFDelay = 1234;
        // Both passes share the globals, so the starting state is set afresh for each.
        SettingsModified = false;
        Run();
        EXPECT_TRUE(ui->Contains("The stored strobe delay is 51558 ms;")) << DumpScreen(ui->Term());
        EXPECT_TRUE(ui->Contains("The stored delay for chr=LF is 1234 ms;"));
        EXPECT_TRUE(ui->Contains("OK will store what the fields show"));
        EXPECT_FALSE(ui->Contains("SetUp Dialog")) << "nothing shown but the stored values";
        if (!ok) {
            ui->Key(kbEsc);
            EXPECT_TRUE(ended) << "Cancel opens nothing";
            EXPECT_EQ(Settings.StrobeDelay, 51558) << "the stored value stays in use";
            EXPECT_EQ(Settings.IsLFDelay, 1234);
            EXPECT_FALSE(HostExists(SettingsFile()));
            continue;
        }
        ui->Key(kbEnter);
        // 51558 and 1234 are both cut to 999, the largest number three columns can show; the 9
        // stays as it is.
        EXPECT_EQ(Field(2), "999") << DumpScreen(ui->Term());
        EXPECT_EQ(Field(4), "  9");
        EXPECT_EQ(Field(6), "999");
        EXPECT_EQ(Settings.StrobeDelay, 999) << "what the field shows is what is in use";
        EXPECT_EQ(Settings.IsLFDelay, 999);
        ui->Key(kbEsc);
        EXPECT_TRUE(ended);
        // No delay was edited in this pass: accepting the cut values is enough to have the file
        // written on close.
        EXPECT_EQ(FileSettings().StrobeDelay, 999);
    }
}

// A settings file that cannot be written must not end the program: open
// editors would lose their text. The operator is told, the new values stay.
TEST_F(SetupDialogTest, FailedSaveIsToldAndTheLiveSettingsStay) {
    // This directory does not exist, so the save on closing fails.
    ProgramDir = "C:\\MISSING\\";
    Run();
    ui->Type("1");
    ui->Type(">");
    // Without an accepted change closing would write nothing, and the failing save would never be
    // tried.
    ui->Type("o");
    ui->Key(kbEsc);
    EXPECT_FALSE(ended) << "the error box is up";
    const auto box = CentredOrigin(ui->Term(), 40, 9);
    EXPECT_NE(ui->Term().RowText(box.Y, box.X, 40).find(" Error "), std::string::npos)
        << DumpScreen(ui->Term());
    EXPECT_TRUE(ui->Contains("C:\\MISSING\\VARDLINK.ini")) << DumpScreen(ui->Term());
    EXPECT_TRUE(ui->Contains("Path not found")) << DumpScreen(ui->Term());
    // Enter dismisses the error box, and only then does RunSetup return.
    ui->Key(kbEnter);
    EXPECT_TRUE(ended);
    EXPECT_EQ(Settings.StrobeDelay, 2);
    EXPECT_FALSE(SettingsModified);
}

} // namespace
