#pragma once
// The parts of the file dialog that show a directory: the sorted list of its
// entries, the name input line that follows the list's focus, and the pane
// that tells the path and the focused entry's size and date.
//
// The list tells its owner of its focus with a cmFileFocused broadcast and
// of a choice (Space, double click) with cmFileDoubleClicked, both with the
// entry (a SearchRec*) as InfoPtr.
#include <string>

#include "platform/dos/find.h"
#include "platform/ui/collections.h"
#include "platform/ui/input_line.h"
#include "platform/ui/list_viewer.h"

// Entries of one directory as the DOS search gives them. Files come first,
// then directories, each by name ignoring case; ".." comes last.
class TFileCollection : public TSortedCollection {
public:
    TFileCollection() : TSortedCollection(true) { Duplicates = true; }
    ~TFileCollection() override { FreeAll(); }
    int Compare(void* key1, void* key2) override;
    void FreeItem(void* item) override { delete static_cast<SearchRec*>(item); }
    SearchRec* EntryAt(int index) const { return AtAs<SearchRec>(index); }
};

// Directory entries in two columns; the scroll bar given moves through the
// entries. Typing letters jumps to the first entry starting with them.
class TFileList : public TListViewer {
public:
    TFileList(const TRect& bounds, TScrollBar* scrollBar);
    ~TFileList() override;

    // Lists the files of dir (a full path with or without its backslash)
    // that match wildCard, then its subdirectories, then ".." below the
    // root, and focuses the first entry. Returns 0, or the DOS code of the
    // search (3, 15) with the list left as it was. Truncated tells that the
    // directory held more entries than a list can.
    int ReadDirectory(const std::string& dir, const std::string& wildCard);
    bool Truncated = false;

    TFileCollection* List() const { return Entries; }
    // Null outside the list.
    SearchRec* EntryAt(int item) const;
    // The index of the entry named name (case ignored), or -1.
    int IndexOfName(const std::string& name) const;

    std::string GetText(int item, int maxLen) override;
    void FocusItem(int item) override;
    void SelectItem(int item) override;
    void HandleEvent(TEvent& event) override;
    void SetState(uint16_t aState, bool enable) override;

private:
    TFileCollection* Entries = nullptr;
    std::string Search; // what was typed to find an entry
    void NewList(TFileCollection* list);
};

// The name line of the file dialog. While the user is not in it, it shows
// the entry focused in the list: a file's name, or a directory as
// "NAME\" + the wildcard, so that Enter opens the directory.
class TFileInputLine : public TInputLine {
public:
    TFileInputLine(const TRect& bounds, int maxLen, const std::string* wildCard);

    const std::string* WildCard;

    void HandleEvent(TEvent& event) override;
};

// Two lines under the list: the directory and wildcard shown, then the
// focused entry's name, size (or "Directory"), date and time.
class TFileInfoPane : public TView {
public:
    TFileInfoPane(const TRect& bounds, const std::string* directory, const std::string* wildCard);

    const std::string* Directory;
    const std::string* WildCard;
    SearchRec Entry; // a copy: the list may be read again while we show it
    bool HasEntry = false;

    void Draw() override;
    TPalette GetPalette() const override;
    void HandleEvent(TEvent& event) override;
};

// "Jan 21, 2024" and "14:05" of a packed DOS date and time.
std::string FileDateText(uint32_t packed);
std::string FileTimeText(uint32_t packed);
