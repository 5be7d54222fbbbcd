#include "platform/ui/stddlg/file_dialog.h"

#include "platform/dos/dos_path.h"
#include "platform/dos/names.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/message_box.h"
#include "platform/ui/scroll_bar.h"
#include "platform/ui/stddlg/dialog_paths.h"
#include "platform/ui/stddlg/file_list.h"
#include "platform/ui/stddlg/history.h"

namespace {

std::string Trim(const std::string& s) {
    auto b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    auto e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}

void Refuse(const std::string& msg) {
    MessageBox(msg, mfError | mfOKButton);
}

} // namespace

TFileDialog::TFileDialog(const std::string& wildCard, const std::string& title,
                         const std::string& inputName, uint16_t options, uint8_t histId)
    : TDialog(TRect(0, 0, 49, 19), title), DialogOptions(options) {
    Options |= ofCentered;

    // The wildcard may name where to look ("C:\CNC\*.NC"), or be only a
    // directory; without either, the list starts in the current directory.
    std::string start = Trim(wildCard).empty() ? std::string("*.*") : Trim(wildCard);
    std::string full = FExpand(start);
    if (!HasWildcards(start) && IsDirectory(full)) {
        Directory = AddBackslash(full);
        WildCard = "*.*";
    } else {
        SplitFullPath(full, Directory, WildCard);
        if (WildCard.empty()) WildCard = "*.*";
    }

    FileName = new TFileInputLine(TRect(3, 3, 31, 4), kNameLineLength, &WildCard);
    FileName->Data = WildCard;
    Insert(FileName);
    Insert(new TLabel(TRect(2, 2, 3 + CStrLen(inputName), 3), inputName, FileName));
    Insert(new THistory(TRect(31, 3, 34, 4), FileName, histId));

    auto* bar = new TScrollBar(TRect(3, 15, 34, 16));
    Insert(bar);
    FileList = new TFileList(TRect(3, 6, 34, 15), bar);
    Insert(FileList);
    Insert(new TLabel(TRect(2, 5, 8, 6), "~F~iles", FileList));

    struct ButtonDef {
        uint16_t Flag;
        const char* Title;
        uint16_t Command;
    };
    const ButtonDef defs[] = {
        {fdOKButton, "~O~K", cmFileOpen},
        {fdOpenButton, "~O~pen", cmFileOpen},
        {fdReplaceButton, "~R~eplace", cmFileReplace},
        {fdClearButton, "~C~lear", cmFileClear},
        {0, "Cancel", cmCancel},
        {fdHelpButton, "Help", cmFileHelp},
    };
    int count = 0;
    for (const auto& s : defs)
        if (s.Flag == 0 || (options & s.Flag)) ++count;
    // Three rows apart as usual; a long column of buttons packs closer so
    // that it stays clear of the information pane.
    const int step = count <= 4 ? 3 : 2;
    int y = 3;
    bool first = true;
    for (const auto& s : defs) {
        if (s.Flag != 0 && !(options & s.Flag)) continue;
        uint16_t flags = first ? bfDefault : bfNormal;
        Insert(new TButton(TRect(35, y, 46, y + 2), s.Title, s.Command, flags));
        first = false;
        y += step;
    }

    InfoPane = new TFileInfoPane(TRect(1, 16, 48, 18), &Directory, &WildCard);
    Insert(InfoPane);

    SelectNext(false);
    if (!(options & fdNoLoadDir)) ReadDirectory();
}

void TFileDialog::ReadDirectory() {
    Loaded = true;
    // A directory that went away meanwhile leaves an empty list; Valid will
    // tell the user when they try to use it.
    FileList->ReadDirectory(Directory, WildCard);
    InfoPane->DrawView();
}

bool TFileDialog::ChangeDirectory(const std::string& dir, const std::string& wildCard) {
    std::string oldDir = Directory, oldWild = WildCard;
    // Set first: the list tells the pane and the line of its new focus
    // while it is read, and they show these.
    Directory = AddBackslash(dir);
    WildCard = wildCard.empty() ? std::string("*.*") : wildCard;
    if (FileList->ReadDirectory(Directory, WildCard) != 0) {
        Directory = oldDir;
        WildCard = oldWild;
        return false;
    }
    Loaded = true;
    // The user typed the change: the line now offers the mask again, ready
    // for the next name. When they chose it in the list, the line already
    // follows the list.
    if (FileName->State & sfSelected) FileName->SetText(WildCard);
    InfoPane->DrawView();
    if (FileList->Truncated) Refuse("Too many entries: only the first ones are listed.");
    return true;
}

std::string TFileDialog::Typed() const {
    return Trim(FileName->Data);
}

std::string TFileDialog::WithDefaultExt(const std::string& full) const {
    std::string dir, name;
    SplitFullPath(full, dir, name);
    if (name.empty() || name.find('.') != std::string::npos) return full;
    auto dot = WildCard.rfind('.');
    if (dot == std::string::npos) return full;
    std::string ext = WildCard.substr(dot + 1);
    if (ext.empty() || HasWildcards(ext)) return full;
    return full + "." + ext;
}

void TFileDialog::RetypeName() {
    // After a refusal the user types the name again: the line takes the
    // focus with all its text selected, so typing replaces it.
    FileName->Select();
    FileName->SelectAll(true);
}

bool TFileDialog::NameMustExist() const {
    return (DialogOptions & fdOpenButton) && !(DialogOptions & (fdOKButton | fdNewFileOk));
}

void TFileDialog::GetFileName(std::string& s) {
    std::string full = ExpandInDir(Directory, Typed());
    if (full.empty() || HasWildcards(full) || IsDirectory(full)) {
        s = full;
        return;
    }
    s = WithDefaultExt(full);
}

void TFileDialog::HandleEvent(TEvent& event) {
    TDialog::HandleEvent(event);
    if (event.What == evCommand) {
        switch (event.Message.Command) {
        case cmFileOpen:
        case cmFileReplace:
        case cmFileClear:
            EndModalOn(event);
            break;
        default:
            break;
        }
    } else if (event.What == evBroadcast && event.Message.Command == cmFileDoubleClicked) {
        // The entry chosen in the list is in the name line already; it is
        // handled as if the first button was pressed.
        TEvent e = TEvent::Command(cmFileOpen);
        PutEvent(e);
        ClearEvent(event);
    }
}

bool TFileDialog::Valid(uint16_t command) {
    if (command == cmValid) return true;
    if (!TDialog::Valid(command)) return false;
    if (command == cmCancel || command == cmFileClear) return true;
    // Other commands (closing the program, for one) do not look at the name.
    if (command != cmFileOpen && command != cmFileReplace && command != cmOK) return true;

    std::string typed = Typed();
    std::string full = typed.empty() ? std::string() : ExpandInDir(Directory, typed);
    if (full.empty()) {
        Refuse(typed.size() > kMaxDosPath ? "File name too long." : "Invalid file name.");
        RetypeName();
        return false;
    }
    if (HasWildcards(full)) {
        std::string dir, mask;
        SplitFullPath(full, dir, mask);
        if (HasWildcards(dir) || !ChangeDirectory(dir, mask)) {
            Refuse("Invalid drive or directory.");
            RetypeName();
        }
        return false;
    }
    if (IsDirectory(full)) {
        if (!ChangeDirectory(full, WildCard)) {
            Refuse("Invalid drive or directory.");
            RetypeName();
        }
        return false;
    }
    full = WithDefaultExt(full);
    std::string dir, name;
    SplitFullPath(full, dir, name);
    // A folder on the way that is not there is said as such, not blamed on
    // the name.
    const bool inFolder = IsDirectory(dir);
    if (NameMustExist()) {
        if (IsPlainFile(full)) return true;
        Refuse(inFolder ? "File not found." : "Path not found.");
        RetypeName();
        return false;
    }
    // Saving: the name may be new, but its directory must be there and the
    // name one that can be created.
    if (IsPlainFile(full) || (inFolder && IsCreatableName(name))) return true;
    Refuse(inFolder ? "Invalid file name." : "Path not found.");
    RetypeName();
    return false;
}

void TFileDialog::GetData(void* rec) {
    GetFileName(*static_cast<std::string*>(rec));
}

void TFileDialog::SetData(void* rec) {
    const std::string& s = *static_cast<const std::string*>(rec);
    FileName->SetData(const_cast<std::string*>(&s));
    std::string full = Trim(s).empty() ? std::string() : ExpandInDir(Directory, Trim(s));
    if (!full.empty() && HasWildcards(full)) {
        std::string dir, mask;
        SplitFullPath(full, dir, mask);
        if (!HasWildcards(dir) && ChangeDirectory(dir, mask)) {
            FileName->SetText(mask);
            FileName->SelectAll(true);
            return;
        }
    }
    if (!Loaded) ReadDirectory();
}
