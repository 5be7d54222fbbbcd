#include "commander/file_panel.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "commander/entry_sort.h"
#include "dialogs/message_boxes.h"
#include "dialogs/path_helpers.h"
#include "dialogs/text_routines.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_path.h"
#include "platform/ui/format_str.h"
#include "platform/ui/group.h"

TFilePanel* LeftPanel = nullptr;
TFilePanel* RightPanel = nullptr;

void ResetFilePanels() {
    LeftPanel = nullptr;
    RightPanel = nullptr;
}

TFilePanel::TFilePanel(const TRect& bounds, int numCols, TScrollBar* vScrollBar,
                       TInputLine* pathLine, TInputLine* infoLine)
    : TListBox(bounds, numCols, vScrollBar), PathLine(pathLine), InfoLine(infoLine) {
    Lines = new TCollection(5, 1, true);
    Entries = new TEntryCollection(5, 1, true);
    // A folder is listed whole, however many entries it holds.
    Lines->LiftItemLimit();
    Entries->LiftItemLimit();
    NewList(Lines);
}

TFilePanel::~TFilePanel() {
    // The list box must not reach the lines once they are gone; nothing is
    // redrawn here, as the scroll bar may have gone before the panel.
    Items = nullptr;
    Range = 0;
    delete Lines;
    delete Entries;
    if (LeftPanel == this) LeftPanel = nullptr;
    if (RightPanel == this) RightPanel = nullptr;
}

TFileEntry* TFilePanel::FocusedEntry() const {
    if (!Entries || Entries->Count() == 0) return nullptr;
    return Entries->ItemAt(Focused);
}

void TFilePanel::HandleEvent(TEvent& event) {
    TListBox::HandleEvent(event);
    // Both panels hear every broadcast of the commander; only the one the
    // operator works in follows it.
    if (!GetState(sfSelected)) return;
    if (event.What == evBroadcast && Entries->Count() > 0) {
        ShowEntryInfo(this);
        if (event.Message.Command == cmListItemSelected) {
            EnterDirectory(this);
            ClearEvent(event);
        }
    }
}

std::string TFilePanel::GetText(int item, int maxLen) {
    if (!Entries || item < 0 || item >= Entries->Count()) return {};
    return EntryLine(*Entries->ItemAt(item))
        .substr(0, static_cast<std::size_t>(std::max(0, maxLen)));
}

TFilePanel* SelectedPanel() {
    if (RightPanel && RightPanel->GetState(sfSelected)) return RightPanel;
    return LeftPanel ? LeftPanel : RightPanel;
}

TFilePanel* OtherPanel() {
    TFilePanel* selected = SelectedPanel();
    return selected == LeftPanel ? RightPanel : LeftPanel;
}

std::string EntryFullName(const TFileEntry& entry) {
    if (entry.Ext.empty()) return entry.Name;
    return entry.Name + "." + entry.Ext;
}

bool IsListedAttr(uint16_t attr) {
    return attr == faDirectory || attr == faArchive || attr == (faArchive | faReadOnly);
}

int32_t SizeInK(int32_t size) {
    int32_t k = size / 1024;
    if (size % 1024 != 0) ++k;
    return k;
}

static std::string PadTo(std::string s, std::size_t width) {
    if (s.size() < width) s.append(width - s.size(), ' ');
    return s;
}

static std::string KiloText(int32_t size) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%7ld", static_cast<long>(SizeInK(size)));
    return std::string(buf) + "k";
}

std::string EntryLine(const TFileEntry& entry) {
    std::string line = PadTo(entry.Name, 9);
    line += entry.Ext;
    line = PadTo(line, 13);
    line += FileTimeStr(entry.Time);
    line += ' ';
    if (entry.Attr == faDirectory) {
        UpStr(line);
    } else {
        line += KiloText(entry.Size);
        LowStr(line);
    }
    return line;
}

std::string EntryInfo(const TFileEntry& entry) {
    std::string line = EntryFullName(entry);
    line += ' ';
    line = PadTo(line, 13);
    line += FileTimeStr(entry.Time);
    line += ' ';
    if (entry.Attr == faDirectory) {
        line += "     dir";
        UpStr(line);
    } else {
        line += KiloText(entry.Size);
        LowStr(line);
    }
    return line;
}

static void SortDirectories(TFilePanel* panel) {
    SortEntryRange(panel->Entries, 0, panel->DirCount, panel->SortMode, true);
}

static void SortFiles(TFilePanel* panel) {
    SortEntryRange(panel->Entries, panel->DirCount, panel->Entries->Count() - panel->DirCount,
                   panel->SortMode, false);
}

// False when memory gives out: the listing then shows the entries read so
// far rather than losing the pairing of lines and entries.
static bool AddEntry(TFilePanel* panel, SearchRec& rec) {
    if (!IsListedAttr(rec.Attr)) return true;
    auto* entry = new TFileEntry;
    entry->Name = ExtractName(rec.Name).substr(0, 8);
    entry->Ext = ExtractExt(rec.Name).substr(0, 3);
    entry->Attr = rec.Attr;
    entry->Size = rec.Size;
    entry->Time = rec.Time;
    entry->Host = std::move(rec.Host);
    if (panel->Entries->Insert(entry) < 0) {
        delete entry;
        return false;
    }
    return true;
}

void FocusPanel(TFilePanel* panel) {
    if (panel) panel->Select();
}

void ReadDirectory(TFilePanel* panel) {
    if (!panel) return;
    panel->FocusItem(0);
    panel->SetRange(0);
    panel->Lines->FreeAll();
    panel->Entries->FreeAll();
    if (panel->Path.empty() || panel->Path.back() != '\\') panel->Path += '\\';
    // The whole path is searched: a cut pattern would list some other
    // directory, or nothing, under this one's name.
    std::string pattern = panel->Path + "*.*";
    if (panel->InfoLine) panel->InfoLine->SetText("");

    // One search gives both halves of the listing: the plain directories
    // first, then everything else, each in the order the search gives them.
    std::vector<SearchRec> files;
    SearchRec rec;
    bool room = true;
    for (int rc = FindFirst(pattern, faAnyFile, rec); rc == 0 && room; rc = FindNext(rec)) {
        if (rec.Attr != faDirectory) {
            auto state = std::move(rec.State);
            files.push_back(std::move(rec));
            rec.State = std::move(state);
        } else if (rec.Name != "." && rec.Name != "..")
            room = AddEntry(panel, rec);
    }
    FindClose(rec);
    panel->DirCount = panel->Entries->Count();
    SortDirectories(panel);
    for (std::size_t i = 0; i < files.size() && room; ++i) room = AddEntry(panel, files[i]);
    BuildLines(panel);
    if (panel->Entries->Count() > 0) panel->FocusItem(0);
}

void BuildLines(TFilePanel* panel) {
    if (!panel) return;
    int n = panel->Entries->Count();
    if (n > 0) SortFiles(panel);
    panel->SetRange(n);
    panel->DrawView();
    if (panel->PathLine) panel->PathLine->SetText(PathLineText(panel->Path));
    FocusPanel(panel);
}

bool ListablePath(const std::string& path) {
    return path.size() + 3 <= kMaxDosPath; // room for "*.*"
}

std::string PathLineText(const std::string& path) {
    return KeepEnd(path, PathLineWidth);
}

void ShowEntryInfo(TFilePanel* panel) {
    if (!panel) return;
    TFileEntry* entry = panel->FocusedEntry();
    if (!entry || !panel->InfoLine) return;
    panel->InfoLine->SetText(EntryInfo(*entry));
}

void EnterDirectory(TFilePanel* panel) {
    if (!panel) return;
    TFileEntry* entry = panel->FocusedEntry();
    if (!entry || entry->Attr != faDirectory) return;
    const std::string name = EntryFullName(*entry);
    if (!ListablePath(panel->Path + name + "\\")) {
        // Listing it would show an empty panel over a folder that has
        // content; the panel stays where it is.
        ErrorBox("Path Too Long To List:\r\n" + name);
        return;
    }
    panel->Path += name + "\\";
    ReadDirectory(panel);
    ShowEntryInfo(panel);
}

void GoUp(TFilePanel* panel) {
    if (!panel) return;
    const std::string& path = panel->Path;
    int i = static_cast<int>(path.size()) - 2; // skip the trailing backslash
    while (i > 1 && path[static_cast<std::size_t>(i)] != '\\') --i;
    if (i <= 1) return; // the root: "C:\"
    panel->Path = path.substr(0, static_cast<std::size_t>(i) + 1);
    ReadDirectory(panel);
    panel->FocusItemNum(0);
    ShowEntryInfo(panel);
}
