/*
 * Reads a directory through the DOS search into a sorted list and keeps a name line and an
 * information pane in step with it. The list holds no pointers to those two views: it broadcasts
 * cmFileFocused to its owner with the focused SearchRec, and each of them picks that up in its own
 * HandleEvent. The records belong to the list's collection and die when a new directory is read,
 * so the line turns the record into text at once and the pane keeps a copy. A null record means
 * that nothing is focused.
 */
#include "platform/ui/stddlg/file_list.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "platform/dos/dos_error.h"
#include "platform/dos/dos_time.h"
#include "platform/dos/names.h"
#include "platform/ui/group.h"
#include "platform/ui/scroll_bar.h"
#include "platform/ui/stddlg/dialog_paths.h"

namespace {

bool IsDir(const SearchRec* r) {
    return r && (r->Attr & faDirectory);
}

// Entries the dialogs never offer: what DOS hides, devices and the like,
// and links to directories, which could lead anywhere on the host.
constexpr uint8_t NotShown = faHidden | faSysFile | faVolumeID | faDirLink;

} // namespace

// --- TFileCollection -------------------------------------------------------

int TFileCollection::Compare(void* key1, void* key2) {
    // Equal names are settled before the ".." tests, so that comparing ".." with itself gives 0
    // and not 1.
    auto* a = static_cast<SearchRec*>(key1);
    auto* b = static_cast<SearchRec*>(key2);
    if (a->Name == b->Name) return 0;
    if (a->Name == "..") return 1;
    if (b->Name == "..") return -1;
    bool da = IsDir(a), db = IsDir(b);
    if (da != db) return da ? 1 : -1;
    // The DOS layer keeps the spelling of valid 8.3 host names, so the
    // same folder may show "prog.nc" beside "PART.NC"; the user reads them
    // as one alphabet.
    int c = DosUpper(a->Name).compare(DosUpper(b->Name));
    // Names that differ only in case, such as "a.nc" and "A.NC", still get a fixed order here, so
    // 0 is left for identical names.
    if (c == 0) c = a->Name.compare(b->Name);
    return c;
}

// --- TFileList ---------------------------------------------------------------

TFileList::TFileList(const TRect& bounds, TScrollBar* scrollBar)
    : TListViewer(bounds, 2, nullptr, scrollBar) {}

TFileList::~TFileList() {
    delete Entries;
}

SearchRec* TFileList::EntryAt(int item) const {
    if (!Entries || item < 0 || item >= Entries->Count()) return nullptr;
    return Entries->EntryAt(item);
}

int TFileList::IndexOfName(const std::string& name) const {
    if (!Entries) return -1;
    for (int i = 0; i < Entries->Count(); ++i)
        if (DosEqualNoCase(Entries->EntryAt(i)->Name, name)) return i;
    return -1;
}

// Entries are gathered in a collection of their own, which NewList takes over only after both
// searches have succeeded. An error in either one drops that collection and leaves the shown list,
// its focus and Truncated untouched.
int TFileList::ReadDirectory(const std::string& dir, const std::string& wildCard) {
    const std::string d = AddBackslash(dir);
    auto* list = new TFileCollection;
    bool full = false;
    auto add = [&](const SearchRec& r) {
        auto* e = new SearchRec(r);
        // The stored entry is plain data; the search state stays with r, which FindNext still
        // needs.
        e->State.reset();
        // A negative index means that the collection did not take the entry, so it is still ours
        // to delete; full then ends the loops.
        if (list->Insert(e) < 0) {
            delete e;
            full = true;
        }
    };

    SearchRec r;
    int rc = FindFirst(d + wildCard, faReadOnly | faArchive, r);
    // Finding no match is not a failure: the files part stays empty and the directories are still
    // listed.
    if (rc != deOk && rc != deNoMoreFiles && rc != deFileNotFound) {
        delete list;
        return rc;
    }
    // A directory that matches the mask is skipped, because the second pass adds it; the
    // collection accepts duplicates and would show it twice.
    for (; rc == deOk && !full; rc = FindNext(r))
        if (!(r.Attr & (faDirectory | NotShown))) add(r);
    FindClose(r);

    // Directories are listed whatever the wildcard, or the user could not
    // get out of a folder whose subfolders do not match it.
    rc = FindFirst(d + "*.*", faDirectory, r);
    if (rc != deOk && rc != deNoMoreFiles && rc != deFileNotFound) {
        delete list;
        return rc;
    }
    for (; rc == deOk && !full; rc = FindNext(r))
        if ((r.Attr & faDirectory) && !(r.Attr & NotShown) && r.Name != "." && r.Name != "..")
            add(r);
    FindClose(r);

    // A root such as "C:\" is 3 characters long and gets no ".."; "C:\CNC\" has 7 and does.
    if (d.size() > 3 && !full) {
        SearchRec up;
        up.Name = "..";
        up.Attr = faDirectory;
        add(up);
    }
    Truncated = full;
    NewList(list);
    return deOk;
}

// Takes ownership of list. Entries and the range must be in place before FocusItem, which looks
// the entry up to broadcast it. An empty list broadcasts null instead, so that the pane stops
// showing an entry of the previous directory.
void TFileList::NewList(TFileCollection* list) {
    delete Entries;
    Entries = list;
    Search.clear();
    Focused = 0;
    TopItem = 0;
    SetRange(Entries ? Entries->Count() : 0);
    if (Range > 0)
        FocusItem(0);
    else if (Owner)
        Message(Owner, evBroadcast, cmFileFocused, nullptr);
    DrawView();
}

std::string TFileList::GetText(int item, int) {
    SearchRec* r = EntryAt(item);
    if (!r) return {};
    return IsDir(r) ? r->Name + "\\" : r->Name;
}

void TFileList::FocusItem(int item) {
    TListViewer::FocusItem(item);
    if (Owner) Message(Owner, evBroadcast, cmFileFocused, EntryAt(item));
}

void TFileList::SelectItem(int item) {
    if (Owner) Message(Owner, evBroadcast, cmFileDoubleClicked, EntryAt(item));
}

void TFileList::SetState(uint16_t aState, bool enable) {
    TListViewer::SetState(aState, enable);
    // The typed prefix is dropped on gaining the focus as well as on losing it, so each visit
    // starts a new search.
    if (aState & sfFocused) {
        Search.clear();
        // Coming into the list tells the name line and the pane what is
        // focused here, as moving in it does.
        if (enable && Owner && Range > 0)
            Message(Owner, evBroadcast, cmFileFocused, EntryAt(Focused));
    }
}

void TFileList::HandleEvent(TEvent& event) {
    if (event.What == evKeyDown && (State & sfSelected)) {
        uint8_t ch = event.KeyDown.CharCode;
        bool plain = !(event.KeyDown.ShiftState & (kbAltShift | kbCtrlShift));
        // Space is left out on purpose: it goes on to the list viewer, where it chooses the entry.
        if (plain && ch > ' ' && ch != 0x7F) {
            // The longer prefix is only kept if some name starts with it. With "PA" typed and
            // PART.NC listed, "r" makes it "PAR", while "x" finds nothing and leaves "PA" and the
            // focus as they were; the key is used up either way.
            std::string s = Search + static_cast<char>(std::toupper(ch));
            for (int i = 0; i < Range; ++i) {
                if (DosUpper(EntryAt(i)->Name).compare(0, s.size(), s) == 0) {
                    FocusItem(i);
                    Search = s;
                    break;
                }
            }
            ClearEvent(event);
            return;
        }
        // Shortens the prefix without moving the focus; the next letter searches from the top with
        // what is left.
        if (event.KeyDown.KeyCode == kbBack && !Search.empty()) {
            Search.pop_back();
            ClearEvent(event);
            return;
        }
    }
    // Moving by arrow keys or mouse ends the typed search, since the prefix no longer describes
    // the focused entry.
    int before = Focused;
    TListViewer::HandleEvent(event);
    if (Focused != before) Search.clear();
}

// --- TFileInputLine ----------------------------------------------------------

TFileInputLine::TFileInputLine(const TRect& bounds, int maxLen, const std::string* wildCard)
    : TInputLine(bounds, maxLen), WildCard(wildCard) {
    EventMask |= evBroadcast;
}

void TFileInputLine::HandleEvent(TEvent& event) {
    TInputLine::HandleEvent(event);
    // While the user types here, moving through a list that is read again
    // must not overwrite what they typed.
    if (event.What == evBroadcast && event.Message.Command == cmFileFocused &&
        !(State & sfSelected) && event.Message.InfoPtr) {
        // A null record does not get here, so an empty directory leaves the line's text alone.
        auto* r = static_cast<SearchRec*>(event.Message.InfoPtr);
        // With the wildcard "*.NC", the directory SUB becomes "SUB\*.NC" and ".." becomes
        // "..\*.NC".
        SetText(IsDir(r) ? r->Name + "\\" + (WildCard ? *WildCard : std::string("*.*")) : r->Name);
    }
}

// --- TFileInfoPane -------------------------------------------------------------

std::string FileDateText(uint32_t packed) {
    static const char* const Months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    DateTime dt;
    UnpackTime(packed, dt);
    // A packed date may hold a month outside 1 to 12, which would index past the table.
    const char* month = dt.Month >= 1 && dt.Month <= 12 ? Months[dt.Month - 1] : "???";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s %2u, %4u", month, unsigned(dt.Day), unsigned(dt.Year));
    return buf;
}

std::string FileTimeText(uint32_t packed) {
    DateTime dt;
    UnpackTime(packed, dt);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%2u:%02u", unsigned(dt.Hour), unsigned(dt.Min));
    return buf;
}

// Both strings are read through their pointers at every draw, so they must outlive the pane, and
// whoever changes them has to redraw it.
TFileInfoPane::TFileInfoPane(const TRect& bounds, const std::string* directory,
                             const std::string* wildCard)
    : TView(bounds), Directory(directory), WildCard(wildCard) {
    EventMask |= evBroadcast;
}

TPalette TFileInfoPane::GetPalette() const {
    return VL_PALETTE(cpInfoPane);
}

void TFileInfoPane::Draw() {
    uint8_t color = MapColor(1);
    TDrawBuffer b;
    b.MoveChar(0, ' ', color, Size.X);
    std::string path =
        (Directory ? *Directory : std::string()) + (WildCard ? *WildCard : std::string());
    // A deep path shows its end: the folder shown and the wildcard are
    // what the user needs to see.
    int room = Size.X - 2;
    // With a width of 47 there is room for 45 characters, so a path of 50 loses its first 5.
    if (room > 0 && static_cast<int>(path.size()) > room)
        path = path.substr(path.size() - static_cast<std::size_t>(room));
    b.MoveStr(1, path, color);
    WriteLine(0, 0, Size.X, 1, b);

    b.MoveChar(0, ' ', color, Size.X);
    if (HasEntry) {
        b.MoveStr(1, Entry.Name, color);
        std::string size = IsDir(&Entry) ? std::string("Directory") : std::to_string(Entry.Size);
        int sizeEnd = 24;
        // The size ends before column 24: "1234" starts at 20 and "Directory" at 15. Ten digits
        // would start at 14, so they are held at 15, clear of a 12-character name, and still end
        // before the date at 26.
        b.MoveStr(std::max(15, sizeEnd - static_cast<int>(size.size())), size, color);
        // ".." is made up by the list and has no date of its own.
        if (Entry.Time != 0) {
            b.MoveStr(26, FileDateText(Entry.Time), color);
            b.MoveStr(40, FileTimeText(Entry.Time), color);
        }
    }
    // Written even without an entry, so that blanks replace the previous one.
    WriteLine(0, 1, Size.X, 1, b);
    if (Size.Y > 2) {
        b.MoveChar(0, ' ', color, Size.X);
        WriteLine(0, 2, Size.X, Size.Y - 2, b);
    }
}

void TFileInfoPane::HandleEvent(TEvent& event) {
    TView::HandleEvent(event);
    if (event.What == evBroadcast && event.Message.Command == cmFileFocused) {
        if (auto* r = static_cast<SearchRec*>(event.Message.InfoPtr)) {
            Entry = *r;
            Entry.State.reset();
            HasEntry = true;
        } else {
            HasEntry = false;
        }
        DrawView();
    }
}
