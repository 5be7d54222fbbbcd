// The commander dialog: its layout, the words and letters that give its
// commands, and how it ends.
#include <gtest/gtest.h>

#include <string>

#include "program/commands.h"
#include "commander/commander_dialog.h"
#include "platform/terminal/keys.h"
#include "tests/commander/commander_ui_fixture.h"

namespace {

// Looks first at the two lookup functions alone, then at the commander as a running dialog.
// CommandOfWord and CommandOfKey need no application, so the first test has no fixture. The others
// call Open, send keys or clicks through ui, and read the screen or the fixture's ended and
// result. Files and folders a panel has to show are laid out on the host before Open.
TEST(CommandWordTest, WordsAndLettersGiveTheirCommands) {
    const struct {
        const char* Word;
        char Lower, Upper;
        uint16_t Command;
    } cases[] = {
        {"~L~eft", 'l', 'L', cmLeftOptions},   {"~R~ight", 'r', 'R', cmRightOptions},
        {"~U~p", 'u', 'U', cmDirUp},           {"~C~opy", 'c', 'C', cmCopyEntry},
        {"~M~ove", 'm', 'M', cmMoveEntry},     {"Re~n~ame", 'n', 'N', cmRenameEntry},
        {"~D~elete", 'd', 'D', cmDeleteEntry}, {"M~k~Dir", 'k', 'K', cmMakeDir},
        {"View~T~ext", 't', 'T', cmViewText},  {"ViewHe~x~", 'x', 'X', cmViewHex},
        {"~H~elp", 'h', 'H', cmCommanderHelp},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CommandOfWord(c.Word), c.Command) << c.Word;
        EXPECT_EQ(CommandOfKey(static_cast<uint8_t>(c.Lower)), c.Command) << c.Lower;
        EXPECT_EQ(CommandOfKey(static_cast<uint8_t>(c.Upper)), c.Command) << c.Upper;
    }
    // A result of 0 means no command. The list takes letters outside the table, a blank, a digit
    // and two control characters; int(c) keeps the failure text readable for those.
    for (char c : {'a', 'Z', ' ', '1', '\0', '\r'})
        EXPECT_EQ(CommandOfKey(static_cast<uint8_t>(c)), 0) << int(c);
    EXPECT_EQ(CommandOfWord("Delete"), 0) << "the texts are compared with their tildes";
}

class CommanderDialogTest : public CommanderUiTest {};

TEST_F(CommanderDialogTest, ShowsTheElevenWordsAndTheTwoPanels) {
    Open();
    // A label draws its text one column in.
    EXPECT_EQ(TrimmedAt(2, 1, 4), "Left");
    EXPECT_EQ(TrimmedAt(39, 1, 2), "Up");
    EXPECT_EQ(TrimmedAt(73, 1, 5), "Right");
    EXPECT_EQ(TrimmedAt(2, 21, 51), "Copy Rename Move MkDir Delete ViewHex ViewText Help");
    EXPECT_EQ(LeftPath(), "C:\\");
    EXPECT_EQ(RightPath(), "C:\\");
    // The commander fills the desktop's 80 x 23 at its centre.
    TPoint origin = At(0, 0);
    // Half of what the desktop has over 80 x 23 goes before the commander: a 100 x 33 desktop
    // would put it at (10, 5). Desktop belongs to the program's thread, so it is read inside Call.
    TPoint expected;
    ui->Call([&] {
        expected =
            Desktop->MakeGlobal(TPoint((Desktop->Size.X - 80) / 2, (Desktop->Size.Y - 23) / 2));
    });
    EXPECT_EQ(origin.X, expected.X);
    EXPECT_EQ(origin.Y, expected.Y);
}

TEST_F(CommanderDialogTest, EnterDoesNothingAndEscClosesTheCommander) {
    Open();
    ui->Key(kbEnter);
    EXPECT_FALSE(ended);
    ui->Key(kbEsc);
    ASSERT_TRUE(ended);
    EXPECT_EQ(result, cmCancel);
    EXPECT_EQ(Left(), nullptr) << "the panels go with the commander";
}

TEST_F(CommanderDialogTest, ALetterInEitherCaseGivesItsCommandWhicheverPanelHasTheFocus) {
    File("A.TXT", "a");
    Open();
    // Esc declines the question, so the file is still there for the second letter. Tab then
    // changes panels, and since both list C:\, "d" is tried in one panel and "D" in the other on
    // the same entry.
    for (const char* letter : {"d", "D"}) {
        ui->Type(letter);
        EXPECT_TRUE(ui->Contains("A.TXT?")) << letter << DumpScreen(ui->Term());
        ui->Key(kbEsc);
        EXPECT_FALSE(ui->Contains("A.TXT?"));
        ui->Key(kbTab);
    }
    EXPECT_FALSE(ended);
    EXPECT_TRUE(HostExists(C + "/A.TXT"));
}

TEST_F(CommanderDialogTest, AltLetterDoesNothing) {
    File("A.TXT", "a");
    Open();
    // Comparing the whole screen catches any box or moved focus bar, not just the delete question.
    std::string before = ui->Text();
    ui->Key(kbAltD);
    EXPECT_EQ(ui->Text(), before);
    EXPECT_FALSE(ended);
}

TEST_F(CommanderDialogTest, OnlyALeftClickOnAWordGivesItsCommand) {
    File("A.TXT", "a");
    Open();
    // The words start at column 2, and "Copy " and "Rename " take 5 + 7 cells, so column 14 is the
    // first letter of Move.
    TPoint move = At(14, 21);
    ui->Click(move.X, move.Y, mbRightButton);
    EXPECT_FALSE(ui->Contains("Cannot Copy or Move in The samne"));
    // Both panels show C:\, so the move that starts is refused at once.
    ui->Click(move.X, move.Y, mbLeftButton);
    EXPECT_TRUE(ui->Contains("Cannot Copy or Move in The samne")) << DumpScreen(ui->Term());
    ui->Key(kbEnter);
    EXPECT_FALSE(ended);
}

TEST_F(CommanderDialogTest, UpLetterMovesTheSelectedPanelUp) {
    MakeDir("PROGS");
    Open();
    // Tab goes to the right panel and the blank enters PROGS there. The left path has to stay at
    // the root throughout, which shows that both keys acted on the selected panel alone.
    ui->Key(kbTab);
    ui->Type(" ");
    EXPECT_EQ(RightPath(), "C:\\PROGS\\");
    ui->Type("u");
    EXPECT_EQ(RightPath(), "C:\\");
    EXPECT_EQ(LeftPath(), "C:\\");
}

TEST_F(CommanderDialogTest, HelpWithoutItsFileSaysSo) {
    // Has to be set before Open, which hands the name to the dialog's constructor. No such file is
    // laid out, so the command ends in a box.
    HelpFile = "C:\\VivEvuz.hlp";
    Open();
    ui->Type("h");
    EXPECT_TRUE(ui->Contains("Help File Not Founded!")) << DumpScreen(ui->Term());
    ui->Key(kbEnter);
    EXPECT_FALSE(ui->Contains("Help File Not Founded!"));
    EXPECT_FALSE(ended);
}

TEST_F(CommanderDialogTest, HelpShowsTheHelpFileInTheViewer) {
    File("VivEvuz.hlp", "Commander help first line\r\nsecond line\r\n");
    HelpFile = "C:\\VivEvuz.hlp";
    Open();
    ui->Type("H");
    EXPECT_TRUE(ui->Contains("Commander help first line")) << DumpScreen(ui->Term());
    ui->Key(kbEsc);
    EXPECT_FALSE(ui->Contains("Commander help first line"));
    EXPECT_FALSE(ended) << "the viewer returns to the commander";
}

} // namespace
