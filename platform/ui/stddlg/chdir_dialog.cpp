/*
 * Lets the user choose a directory by typing it or by walking a tree. TDirListBox rebuilds its
 * lines for one directory at a time; moving its focus broadcasts the entry, which the dialog
 * copies into the name line, and selecting a line sends the same command as the Chdir button,
 * which makes the dialog rebuild the tree. Browsing changes only what is shown: the DOS current
 * directory is set in Valid, when OK closes the dialog. Messages carry pointers into Entries,
 * which hold only until the next rebuild.
 */
#include "platform/ui/stddlg/chdir_dialog.h"

#include <algorithm>

#include "platform/dos/dos_error.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/drives.h"
#include "platform/dos/find.h"
#include "platform/dos/names.h"
#include "platform/ui/button.h"
#include "platform/ui/input_line.h"
#include "platform/ui/label.h"
#include "platform/ui/message_box.h"
#include "platform/ui/scroll_bar.h"
#include "platform/ui/stddlg/dialog_paths.h"
#include "platform/ui/stddlg/history.h"

namespace {

// Code page 437 tree lines.
const std::string LastChild = "\xC0\xC4\xC4"; // └──
const std::string MidChild = "\xC3\xC4\xC4";  // ├──
// The pieces are three columns wide but a level indents by two, so a child's corner falls right
// under the downward branch at the end of this one.
const std::string PathChild = "\xC0\xC4\xC2"; // └─┬

// Strips blanks at both ends only; a text of nothing but blanks becomes empty.
std::string Trim(const std::string& s) {
    auto b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    auto e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}

// "C:\CNC\" and "C:\CNC" are one directory; the root keeps its backslash.
std::string WithoutBackslash(std::string dir) {
    while (dir.size() > 3 && dir.back() == '\\') dir.pop_back();
    return dir;
}

// A DOS search with faDirectory returns ordinary files as well, so each record's attributes are
// tested. Hidden and system directories and links are left out. A search that fails gives an empty
// list, the same as a directory without subdirectories.
std::vector<std::string> Subdirectories(const std::string& dir) {
    std::vector<std::string> names;
    SearchRec r;
    for (int rc = FindFirst(AddBackslash(dir) + "*.*", faDirectory, r); rc == deOk;
         rc = FindNext(r))
        if ((r.Attr & faDirectory) && !(r.Attr & (faHidden | faSysFile | faDirLink)) &&
            r.Name != "." && r.Name != "..")
            names.push_back(r.Name);
    FindClose(r);
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        // Case is ignored first; names that differ only in case are then compared as they are, so
        // their order is fixed.
        int c = DosUpper(a).compare(DosUpper(b));
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

void Refuse(const std::string& msg) {
    MessageBox(msg, mfError | mfOKButton);
}

} // namespace

// --- TDirListBox ---------------------------------------------------------------

TDirListBox::TDirListBox(const TRect& bounds, TScrollBar* vScrollBar)
    : TListViewer(bounds, 1, nullptr, vScrollBar) {}

// Null when item is out of range. The pointer is good until NewDirectory replaces the entries.
const TDirEntry* TDirListBox::EntryAt(int item) const {
    if (item < 0 || item >= static_cast<int>(Entries.size())) return nullptr;
    return &Entries[static_cast<std::size_t>(item)];
}

// Compares addresses and never reads through the pointer, so null or a pointer to some other
// object simply gives -1.
int TDirListBox::IndexOfEntry(const void* entry) const {
    for (std::size_t i = 0; i < Entries.size(); ++i)
        if (&Entries[i] == entry) return static_cast<int>(i);
    return -1;
}

// Checks the path and builds the new lines in local variables before it touches any member, so a
// refused directory leaves the old tree whole. The length test also catches an empty result of
// FExpand.
int TDirListBox::NewDirectory(const std::string& dir) {
    std::string full = WithoutBackslash(FExpand(dir));
    if (full.size() < 3 || !IsDirectory(full)) return dePathNotFound;

    std::vector<std::string> comps;
    // Starts behind the drive and root: "C:\CNC\PROG" gives "CNC" and "PROG", and the root itself
    // gives no parts.
    for (std::size_t i = 3; i < full.size();) {
        std::size_t j = full.find('\\', i);
        if (j == std::string::npos) j = full.size();
        comps.push_back(full.substr(i, j - i));
        i = j + 1;
    }
    std::vector<std::string> subs = Subdirectories(full);

    std::vector<TDirEntry> entries;
    std::string path = full.substr(0, 3);
    entries.push_back({path, path});
    for (std::size_t k = 0; k < comps.size(); ++k) {
        path = AddBackslash(path) + comps[k];
        bool last = k + 1 == comps.size();
        // The last directory on the way gets a plain corner when nothing hangs below it; the
        // others lead on to the next level.
        const std::string& lines = last && subs.empty() ? LastChild : PathChild;
        entries.push_back({std::string(2 * k, ' ') + lines + comps[k], path});
    }
    // Subdirectories stand one level below the directory shown: for "C:\CNC\PROG" they are
    // indented by four.
    const std::string indent(2 * comps.size(), ' ');
    for (std::size_t i = 0; i < subs.size(); ++i)
        entries.push_back({indent + (i + 1 == subs.size() ? LastChild : MidChild) + subs[i],
                           AddBackslash(full) + subs[i]});

    Entries = std::move(entries);
    Dir = full;
    Cur = static_cast<int>(comps.size());
    // The old focus and top line may lie beyond the new, shorter list, so they go back to 0 before
    // the range is set.
    Focused = 0;
    TopItem = 0;
    SetRange(static_cast<int>(Entries.size()));
    // This broadcasts the focused entry, so it must come after Entries and Dir are in place.
    FocusItem(Cur);
    return deOk;
}

std::string TDirListBox::GetText(int item, int) {
    const TDirEntry* e = EntryAt(item);
    return e ? e->Text : std::string();
}

void TDirListBox::FocusItem(int item) {
    TListViewer::FocusItem(item);
    // The list may be focused before it has an owner or any entries; then there is nothing to
    // tell.
    if (Owner && EntryAt(item))
        Message(Owner, evBroadcast, cmDirFocused, const_cast<TDirEntry*>(EntryAt(item)));
}

void TDirListBox::SelectItem(int item) {
    // The owner answers by rebuilding the tree, which destroys this entry, so nothing after the
    // call may use it.
    if (Owner && EntryAt(item))
        Message(Owner, evCommand, cmChangeDirButton, const_cast<TDirEntry*>(EntryAt(item)));
}

// --- TChDirDialog ----------------------------------------------------------------

TChDirDialog::TChDirDialog(uint16_t options, uint8_t histId)
    : TDialog(TRect(0, 0, 48, 17), "Change Directory") {
    Options |= ofCentered;

    DirInput = new TInputLine(TRect(3, 3, 42, 4), kNameLineLength);
    Insert(DirInput);
    Insert(new TLabel(TRect(2, 2, 17, 3), "Directory ~n~ame", DirInput));
    Insert(new THistory(TRect(42, 3, 45, 4), DirInput, histId));

    // The bar is made first because the list takes it in its constructor.
    auto* bar = new TScrollBar(TRect(32, 6, 33, 16));
    Insert(bar);
    DirList = new TDirListBox(TRect(3, 6, 32, 16), bar);
    Insert(DirList);
    Insert(new TLabel(TRect(2, 5, 17, 6), "Directory ~t~ree", DirList));

    const bool help = (options & cdHelpButton) != 0;
    // Four buttons at rows 6, 8, 10 and 12 fill the same height as three at 6, 9 and 12.
    const int step = help ? 2 : 3;
    int y = 6;
    OkButton = new TButton(TRect(35, y, 45, y + 2), "O~K~", cmOK, bfDefault);
    Insert(OkButton);
    y += step;
    ChDirButton = new TButton(TRect(35, y, 45, y + 2), "~C~hdir", cmChangeDirButton, bfNormal);
    Insert(ChDirButton);
    y += step;
    RevertButton = new TButton(TRect(35, y, 45, y + 2), "~R~evert", cmRevert, bfNormal);
    Insert(RevertButton);
    y += step;
    if (help) Insert(new TButton(TRect(35, y, 45, y + 2), "Help", cmChDirHelp, bfNormal));

    SelectNext(false);
    // With cdNoLoadDir the tree and StartDir stay empty until SetUpDialog is called, and Revert
    // does nothing until then.
    if (!(options & cdNoLoadDir)) SetUpDialog();
}

void TChDirDialog::SetUpDialog() {
    std::string cur;
    // Drive 0 means the current drive. If its directory cannot be read, the tree, the line and
    // StartDir stay as they are.
    if (GetDir(0, cur) != deOk) return;
    StartDir = cur;
    ChangeTree(cur);
    // Set explicitly, so the line names the current directory even when its tree could not be
    // built.
    DirInput->SetText(cur);
}

bool TChDirDialog::ChangeTree(const std::string& dir) {
    if (DirList->NewDirectory(dir) != deOk) return false;
    // The tree's focus put its line into the name line unless the user is
    // typing there; then the line gets the new directory explicitly.
    if (DirInput->State & sfSelected) DirInput->SetText(DirList->Dir);
    return true;
}

void TChDirDialog::HandleEvent(TEvent& event) {
    TDialog::HandleEvent(event);
    switch (event.What) {
    case evCommand:
        switch (event.Message.Command) {
        // Only the display goes back; browsing has not changed the DOS directory, so there is
        // nothing to restore there.
        case cmRevert:
            if (!StartDir.empty()) {
                ChangeTree(StartDir);
                DirInput->SetText(StartDir);
            }
            ClearEvent(event);
            break;
        case cmChangeDirButton: {
            // A selected tree line sends its entry; with any other InfoPtr the typed name counts.
            // With C:\CNC shown, "PROG" leads to C:\CNC\PROG, and an empty line to C:\CNC again.
            // The path is copied into target because ChangeTree replaces the entries.
            int item = DirList->IndexOfEntry(event.Message.InfoPtr);
            std::string target = item >= 0
                                     ? DirList->EntryAt(item)->Directory
                                     : ExpandInDir(DirList->Dir.empty() ? StartDir : DirList->Dir,
                                                   Trim(DirInput->Data));
            if (target.empty() || !ChangeTree(target)) {
                Refuse("Invalid directory.");
                if (DirInput->State & sfSelected) DirInput->SelectAll(true);
            }
            ClearEvent(event);
            break;
        }
        default:
            break;
        }
        break;
    case evBroadcast:
        switch (event.Message.Command) {
        case cmDirFocused:
            // While the name line has the focus, a move in the tree must not overwrite what is
            // being typed.
            if (!(DirInput->State & sfSelected) && event.Message.InfoPtr)
                DirInput->SetText(static_cast<TDirEntry*>(event.Message.InfoPtr)->Directory);
            break;
        case cmReceivedFocus:
        case cmReleasedFocus:
            // While the tree has the focus, Enter opens the focused line
            // (Chdir) instead of ending the dialog.
            if (event.Message.InfoPtr == DirList)
                ChDirButton->MakeDefault(event.Message.Command == cmReceivedFocus);
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
}

// Only OK is checked against the disk; cmValid passes at once and other commands need just the
// dialog's own consent. That consent is asked before the directory is changed, so a control that
// objects leaves DOS untouched.
bool TChDirDialog::Valid(uint16_t command) {
    if (command == cmValid) return true;
    if (!TDialog::Valid(command)) return false;
    if (command != cmOK) return true;
    std::string typed = Trim(DirInput->Data);
    std::string base = DirList->Dir.empty() ? StartDir : DirList->Dir;
    // An empty line stands for the directory shown. Relative names are taken from there, not from
    // the DOS current directory.
    std::string target = typed.empty() ? base : ExpandInDir(base, typed);
    target = WithoutBackslash(target);
    // The tests run from left to right, so ChDir is tried only on an existing directory that is
    // not a link. A failure of ChDir itself is refused in the same way.
    if (target.empty() || !IsDirectory(target) || ChDir(target) != deOk) {
        Refuse("Invalid directory.");
        // Brings the user back to the name with all of it selected, ready to be typed over.
        DirInput->Select();
        DirInput->SelectAll(true);
        return false;
    }
    return true;
}
