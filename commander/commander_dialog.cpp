/*
 * Builds the two-panel commander dialog and routes its command words. A click or typed letter is
 * looked up in one shared table by a word label and posted as a command event, which comes back to
 * the dialog's own handler. That handler opens panel options, a viewer or the help, and passes the
 * remaining commands to FileOperation. The constructor needs the drive list before it can place
 * the panels on a drive, and it creates the progress window last; the destructor takes down both
 * the window and the list.
 */
#include "commander/commander_dialog.h"

#include "program/commands.h"
#include "commander/commander_views.h"
#include "commander/drive_list.h"
#include "commander/entry_operations.h"
#include "commander/file_panel.h"
#include "commander/hex_viewer.h"
#include "commander/panel_options.h"
#include "commander/progress_dialog.h"
#include "platform/dos/dos.h"
#include "platform/ui/input_line.h"
#include "platform/ui/scroll_bar.h"

namespace {

// Text keeps the tildes of the label, because CommandOfWord compares whole label strings. Key is
// the upper-case form of the highlighted letter.
struct CommandWord {
    const char* Text;
    char Key;
    uint16_t Command;
};

// The constructor's labels must repeat these texts character for character: a label reading "Copy"
// instead of "~C~opy" would find no command and ignore clicks. Keys must stay unique, since the
// first match wins.
const CommandWord CommandWords[] = {
    {"~L~eft", 'L', cmLeftOptions},   {"~R~ight", 'R', cmRightOptions},
    {"~U~p", 'U', cmDirUp},           {"~C~opy", 'C', cmCopyEntry},
    {"~M~ove", 'M', cmMoveEntry},     {"Re~n~ame", 'N', cmRenameEntry},
    {"~D~elete", 'D', cmDeleteEntry}, {"M~k~Dir", 'K', cmMakeDir},
    {"View~T~ext", 'T', cmViewText},  {"ViewHe~x~", 'X', cmViewHex},
    {"~H~elp", 'H', cmCommanderHelp},
};

// Lets the dialog take just its own commands; others, such as those that close a dialog, go on to
// TDialog untouched.
bool IsCommanderCommand(uint16_t command) {
    for (const CommandWord& w : CommandWords)
        if (w.Command == command) return true;
    return false;
}

} // namespace

uint16_t CommandOfWord(const std::string& text) {
    for (const CommandWord& w : CommandWords)
        if (text == w.Text) return w.Command;
    return 0;
}

// Lower case is folded by hand before the search, so a typed 'c' (63h) becomes 'C' (43h) and finds
// cmCopyEntry. The table holds upper-case keys only.
uint16_t CommandOfKey(uint8_t charCode) {
    char c = static_cast<char>(charCode);
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    // Keys that produce no character carry code 0 and never give a command.
    if (charCode == 0) return 0;
    for (const CommandWord& w : CommandWords)
        if (w.Key == c) return w.Command;
    return 0;
}

TCommandLabel::TCommandLabel(const TRect& bounds, const std::string& text)
    : TLabel(bounds, text, nullptr) {}

// A click is resolved by this label's own text, but a key by the whole table: whichever label sees
// the letter first answers for the word it belongs to, even when that is another label.
void TCommandLabel::HandleEvent(TEvent& event) {
    // The label's own behaviour (focusing a linked control) is never wanted:
    // a word only ever posts its command.
    uint16_t command = 0;
    if (event.What == evMouseDown && event.Mouse.Buttons == mbLeftButton)
        command = CommandOfWord(Text);
    else if (event.What == evKeyDown)
        command = CommandOfKey(event.KeyDown.CharCode);
    // An event without a command is left uncleared, so that other views can still handle it.
    if (command == 0) return;
    ClearEvent(event);
    // Posted rather than handled here: the other words see nothing more of
    // this key, so one letter gives exactly one command.
    TEvent posted = TEvent::Command(command);
    PutEvent(posted);
}

TCommanderDialog::TCommanderDialog(const std::string& helpFile)
    : TDialog(TRect(0, 0, 80, 23), "Commander"), HelpFile(helpFile) {
    Options |= ofCentered;

    Insert(new TCommandLabel(TRect(1, 1, 6, 2), "~L~eft"));
    Insert(new TCommandLabel(TRect(38, 1, 41, 2), "~U~p"));
    Insert(new TCommandLabel(TRect(72, 1, 78, 2), "~R~ight"));
    // The path and info lines only show what the panels write into them.
    auto addLine = [this](const TRect& r) {
        auto* line = new TInputLine(r, 255);
        Insert(line);
        // Without option flags the line cannot be selected, so the focus never lands on it.
        line->Options = 0;
        return line;
    };
    // The lines and scroll bars are made before the panels because each panel's constructor is
    // handed its own.
    TInputLine* rightPath = addLine(TRect(40, 2, 79, 3));
    TInputLine* rightInfo = addLine(TRect(40, 20, 79, 21));
    TInputLine* leftPath = addLine(TRect(1, 2, 40, 3));
    TInputLine* leftInfo = addLine(TRect(1, 20, 40, 21));
    auto* rightBar = new TScrollBar(TRect(78, 3, 79, 20));
    Insert(rightBar);
    RightPanel = new TFilePanel(TRect(40, 3, 78, 20), 1, rightBar, rightPath, rightInfo);
    Insert(RightPanel);
    auto* leftBar = new TScrollBar(TRect(39, 3, 40, 20));
    Insert(leftBar);
    LeftPanel = new TFilePanel(TRect(1, 3, 39, 20), 1, leftBar, leftPath, leftInfo);
    Insert(LeftPanel);
    Insert(new TCommandLabel(TRect(1, 21, 6, 22), "~C~opy"));
    Insert(new TCommandLabel(TRect(6, 21, 13, 22), "Re~n~ame"));
    Insert(new TCommandLabel(TRect(13, 21, 18, 22), "~M~ove"));
    Insert(new TCommandLabel(TRect(18, 21, 24, 22), "M~k~Dir"));
    Insert(new TCommandLabel(TRect(24, 21, 31, 22), "~D~elete"));
    Insert(new TCommandLabel(TRect(31, 21, 39, 22), "ViewHe~x~"));
    Insert(new TCommandLabel(TRect(39, 21, 48, 22), "View~T~ext"));
    Insert(new TCommandLabel(TRect(48, 21, 53, 22), "~H~elp"));

    // Frees a list that may still be there; deleting null does nothing, so the first commander
    // needs no test.
    delete DriveList;
    DriveList = BuildDriveList();

    std::string dir;
    GetDir(0, dir);
    // Drive 0 asks GetDir for the current drive; if the answer is empty, C is assumed.
    char letter = dir.empty() ? 'C' : dir[0];
    int index = 0;
    if (DriveList && DriveList->Count() > 0) {
        // The last line is the fallback when the current letter is not listed: with C:, D: and F:
        // in the list and E current, the index becomes 2.
        index = DriveList->Count() - 1;
        for (int i = 0; i < DriveList->Count(); ++i) {
            const std::string* line = DriveList->StrAt(i);
            if (line && !line->empty() && (*line)[0] == letter) {
                index = i;
                break;
            }
        }
    }
    // Both panels start in the root of the current drive, not in its
    // current directory.
    for (TFilePanel* panel : {RightPanel, LeftPanel}) {
        panel->DriveLetter = letter;
        panel->DriveIndex = static_cast<int16_t>(index);
        panel->Path = std::string(1, letter) + ":\\";
        // ReadDirectory receives nothing but the panel, so the drive and path have to be set
        // before it.
        ReadDirectory(panel);
    }
    FocusPanel(LeftPanel);

    CreateProgressDialog();
}

TCommanderDialog::~TCommanderDialog() {
    // The progress window lives in the application, outside this dialog.
    DestroyProgressDialog();
    delete DriveList;
    // The pointer is program-wide and outlives the dialog. Left dangling, it would be deleted a
    // second time by the next commander's constructor.
    DriveList = nullptr;
    // The panels and lines go with the dialog's views; the panel pointers
    // are cleared by the panels themselves.
}

void TCommanderDialog::HandleEvent(TEvent& event) {
    if (event.What == evCommand && IsCommanderCommand(event.Message.Command)) {
        // Copied out first because ClearEvent wipes the event. The TDialog call at the end then
        // receives an empty event and cannot act on the command again.
        uint16_t command = event.Message.Command;
        ClearEvent(event);
        switch (command) {
        case cmLeftOptions:
            PanelOptions("LOpts", LeftPanel, 2, 2);
            break;
        case cmRightOptions:
            PanelOptions("ROpts", RightPanel, 61, 2);
            break;
        case cmViewText:
            ViewText();
            break;
        case cmViewHex:
            ViewHex();
            break;
        case cmCommanderHelp:
            ShowCommanderHelp(HelpFile);
            break;
        default:
            // Copy, move, rename, delete, make directory and up arrive here.
            FileOperation(FileOperationOf(command));
            break;
        }
    }
    TDialog::HandleEvent(event);
}
