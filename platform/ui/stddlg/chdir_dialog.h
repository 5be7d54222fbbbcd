#pragma once
// The change-directory dialog: a directory name line with history, the tree
// from the drive's root down to the directory shown and its subdirectories,
// and the buttons OK, Chdir and Revert. OK makes the chosen directory the
// DOS current one (and the drive it is on the current drive); the dialog
// has no data record.
//
//   Application->ExecuteDialog(new TChDirDialog(cdNormal, 0), nullptr);
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/dialog.h"
#include "platform/ui/list_viewer.h"

class TButton;
class TInputLine;

constexpr uint16_t cdNormal = 0x0000;
constexpr uint16_t cdNoLoadDir = 0x0001;  // the tree is built only by SetUpDialog
constexpr uint16_t cdHelpButton = 0x0002; // a Help button that sends cmChDirHelp

constexpr uint16_t cmChDirHelp = cmFileOpen + 0x41;
// Broadcast by the tree when its focus moves; InfoPtr: the TDirEntry.
constexpr uint16_t cmDirFocused = cmFileOpen + 0x42;

struct TDirEntry {
    std::string Text;      // as drawn: indent, tree lines, name
    std::string Directory; // full DOS path ("C:\CNC")
};

// The tree of one directory: its drive's root, each directory on the way
// down to it, then its subdirectories. The line of the directory itself is
// marked. Space or a double click on a line asks the owner to show that
// directory (cmChangeDirButton with the TDirEntry as InfoPtr).
class TDirListBox : public TListViewer {
public:
    TDirListBox(const TRect& bounds, TScrollBar* vScrollBar);

    std::string Dir; // the directory shown, full, without a trailing backslash below the root
    int Cur = 0;     // the index of its line

    // Shows dir (a full DOS path) and focuses its line. Returns 0, or 3 when
    // it is not a directory (the tree stays as it was).
    int NewDirectory(const std::string& dir);
    const TDirEntry* EntryAt(int item) const;
    int IndexOfEntry(const void* entry) const;

    std::string GetText(int item, int maxLen) override;
    bool IsSelected(int item) override { return item == Cur; }
    void FocusItem(int item) override;
    void SelectItem(int item) override;

private:
    std::vector<TDirEntry> Entries;
};

class TChDirDialog : public TDialog {
public:
    TChDirDialog(uint16_t options, uint8_t histId);

    TInputLine* DirInput = nullptr;
    TDirListBox* DirList = nullptr;
    TButton* OkButton = nullptr;
    TButton* ChDirButton = nullptr;
    TButton* RevertButton = nullptr;
    // The DOS current directory when the tree was set up: Revert goes back
    // there.
    std::string StartDir;

    // Shows the DOS current directory.
    void SetUpDialog();
    // Shows dir's tree and puts it in the line. False when it is no
    // directory.
    bool ChangeTree(const std::string& dir);

    void HandleEvent(TEvent& event) override;
    // OK changes the DOS current directory; an invalid one is refused with
    // a message and the dialog stays.
    bool Valid(uint16_t command) override;

    std::size_t DataSize() override { return 0; }
    void GetData(void*) override {}
    void SetData(void*) override {}
};
