#pragma once
// One panel of the commander: a list box over the display lines of one
// directory, with the records of its entries beside them, the path line above
// and the info line below. Every operation that changes a directory ends by
// re-listing the panels it touched with ReadDirectory.
#include "platform/dos/host_identity.h"
#include "platform/ui/collections.h"
#include "platform/ui/input_line.h"
#include "platform/ui/list_box.h"
#include <cstdint>
#include <string>

// One listed directory or file.
struct TFileEntry {
    std::string Name; // before the first ".", at most 8 characters
    std::string Ext;  // after the last ".", at most 3, empty when none
    uint16_t Attr = 0;
    int32_t Size = 0;
    uint32_t Time = 0; // packed DOS date (high word) and time (low word)
    HostIdentity Host; // the host entry it was listed for; operations act on it alone
};

using TEntryCollection = TObjCollection<TFileEntry>;

// Orders of the file entries; directories are always ordered by name.
constexpr int16_t SortByName = 0;
constexpr int16_t SortByExt = 1;
constexpr int16_t SortBySize = 2; // largest first
constexpr int16_t SortByTime = 3; // newest first

class TFilePanel : public TListBox {
public:
    // One column normally; the two lines belong to the dialog, the panel
    // only writes into them.
    TFilePanel(const TRect& bounds, int numCols, TScrollBar* vScrollBar, TInputLine* pathLine,
               TInputLine* infoLine);
    ~TFilePanel() override;

    char DriveLetter = 'C';
    int16_t SortMode = SortByName;
    int16_t DriveIndex = 0;
    int DirCount = 0; // not 16 bits: a folder may hold more than 32,767 folders
    // Ends in "\" once listed: C:\ or C:\PROGS\OLD\.
    std::string Path;
    // The list box's collection; it stays empty: the line of entry I is
    // made from it as it is drawn (a folder of 200,000 entries would hold
    // twice over what it shows). Both collections are owned by the panel.
    TCollection* Lines = nullptr;
    TEntryCollection* Entries = nullptr;
    TInputLine* PathLine = nullptr;
    TInputLine* InfoLine = nullptr;

    void HandleEvent(TEvent& event) override;
    std::string GetText(int item, int maxLen) override;

    // The entry under the focus bar; null when the listing is empty.
    TFileEntry* FocusedEntry() const;
};

// The panels of the commander that exists; null while there is none.
extern TFilePanel* LeftPanel;
extern TFilePanel* RightPanel;

// The panel that has the commander's focus, and the one that does not: the
// source and the target of every command. Null without a commander.
TFilePanel* SelectedPanel();
TFilePanel* OtherPanel();

// Name, and "." and Ext when Ext is not empty: README.TXT, PROGS.
std::string EntryFullName(const TFileEntry& entry);

// Re-reads Path, rebuilds Entries and DirCount, shows them and gives
// the panel the focus; the focus bar stands on item 0.
void ReadDirectory(TFilePanel* panel);
// Sorts the file entries by SortMode and shows them; also alone when
// only the sort mode changed.
void BuildLines(TFilePanel* panel);
// The info line of the focused entry; an empty listing keeps the line as it is.
void ShowEntryInfo(TFilePanel* panel);
// Into the focused entry when it is a plain directory.
void EnterDirectory(TFilePanel* panel);
// To the parent directory; nothing at a drive's root.
void GoUp(TFilePanel* panel);
// False when path + "*.*" is longer than a DOS path may be: such a folder
// cannot be searched, so it is not entered.
bool ListablePath(const std::string& path);
// What the path line shows of a path: all of it, or "..." and its end, where
// the folder the panel is in stands.
constexpr std::size_t PathLineWidth = 37; // the field's 39 cells less its arrows
std::string PathLineText(const std::string& path);
// Makes the panel the commander's selected view.
void FocusPanel(TFilePanel* panel);

// Steps of the listing, public for the tests.
bool IsListedAttr(uint16_t attr);
std::string EntryLine(const TFileEntry& entry);
std::string EntryInfo(const TFileEntry& entry);
// Kilobytes rounded up: 0 gives 0, 1024 gives 1, 1025 gives 2.
int32_t SizeInK(int32_t size);

// Forgets the panel pointers (tests).
void ResetFilePanels();
