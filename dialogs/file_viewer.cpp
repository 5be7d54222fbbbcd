#include "dialogs/file_viewer.h"

#include <algorithm>
#include <new>

#include "program/commands.h"
#include "program/program_state.h"
#include "dialogs/message_boxes.h"
#include "platform/dos/files.h"
#include "platform/dos/find.h"
#include "platform/ui/program.h"
#include "platform/ui/scroll_bar.h"

TFileViewer* FileViewer = nullptr;

namespace {

constexpr uint8_t CR = 0x0D;
constexpr uint8_t LF = 0x0A;
constexpr uint8_t CtrlZ = 0x1A;
constexpr uint32_t ReadChunk = 64 * 1024;

} // namespace

std::string_view TFileLines::At(int index) const {
    if (index < 0 || index >= Count()) return {};
    std::size_t i = static_cast<std::size_t>(index);
    return std::string_view(Text).substr(Starts[i], Starts[i + 1] - Starts[i]);
}

bool TFileLines::Add(std::string_view line) {
    // A failed allocation stops the reading like the low-memory test does;
    // nothing half-added stays behind.
    std::size_t oldSize = Text.size();
    try {
        Text.append(line);
        Starts.push_back(static_cast<uint32_t>(Text.size()));
    } catch (const std::bad_alloc&) {
        Text.resize(oldSize);
        return false;
    }
    return true;
}

void TFileLines::Reserve(std::size_t textBytes) {
    try {
        Text.reserve(textBytes);
    } catch (const std::bad_alloc&) {
        // Growing as the lines come is good enough.
    }
}

std::size_t TFileLines::MemoryBytes() const {
    return sizeof(*this) + Text.capacity() + Starts.capacity() * sizeof(uint32_t);
}

TFileViewer::TFileViewer(const TRect& bounds, TScrollBar* hScrollBar, TScrollBar* vScrollBar,
                         const std::string& fileName)
    : TScroller(bounds, hScrollBar, vScrollBar) {
    GrowMode = gfGrowHiX | gfGrowHiY;
    ReadFile(fileName);
}

TFileViewer::~TFileViewer() {
    delete FileLines;
    if (::FileViewer == this) ::FileViewer = nullptr;
}

void TFileViewer::ReadFile(const std::string& fileName) {
    IsValid = true;
    delete FileLines;
    FileLines = new TFileLines;
    int longest = 0;

    DosFile file;
    if (file.Open(fileName, fmRead) != 0) {
        ErrorBox("Cannot open file " + fileName + ".");
        IsValid = false;
        SetLimit(0, 0);
        return;
    }
    int32_t size = 0;
    if (file.FileSize(size) == 0 && size > 0) FileLines->Reserve(static_cast<std::size_t>(size));

    std::string line;
    line.reserve(MaxViewerLine);
    bool inLine = false;  // bytes of a line not yet stored
    bool afterCR = false; // an LF now still belongs to the last line end
    bool stopped = false; // memory ran low
    auto store = [&]() {
        if ((LowMemoryTest && LowMemoryTest()) || !FileLines->Add(line)) {
            stopped = true;
            return;
        }
        longest = std::max(longest, static_cast<int>(line.size()));
        line.clear();
        inLine = false;
    };

    std::vector<uint8_t> chunk(ReadChunk);
    bool atEnd = false;
    while (!atEnd && !stopped) {
        uint32_t got = 0;
        // A read error ends the file where it happened.
        if (file.BlockRead(chunk.data(), ReadChunk, got) != 0 || got == 0) break;
        if (got < ReadChunk) atEnd = true;
        for (uint32_t i = 0; i < got && !stopped; ++i) {
            uint8_t c = chunk[i];
            if (afterCR) {
                afterCR = false;
                if (c == LF) continue;
            }
            if (c == CtrlZ) {
                atEnd = true;
                break;
            }
            // CR, CR LF and, as files are written on this host, a lone LF
            // each end a line.
            if (c == CR || c == LF) {
                store();
                afterCR = c == CR;
                continue;
            }
            inLine = true;
            if (line.size() < static_cast<std::size_t>(MaxViewerLine)) line += static_cast<char>(c);
        }
    }
    // A last line without its end is still a line.
    if (inLine && !stopped) store();
    file.Close();
    SetLimit(longest, FileLines->Count());
}

void TFileViewer::Draw() {
    uint8_t color = MapColor(1);
    for (int i = 0; i < Size.Y; ++i) {
        TDrawBuffer b;
        b.MoveChar(0, ' ', color, Size.X);
        int y = Delta.Y + i;
        if (FileLines && y < FileLines->Count()) {
            std::string_view text = FileLines->At(y);
            if (Delta.X < static_cast<int>(text.size()))
                b.MoveStr(0,
                          text.substr(static_cast<std::size_t>(Delta.X),
                                      static_cast<std::size_t>(Size.X)),
                          color);
        }
        WriteLine(0, i, Size.X, 1, b);
    }
}

void TFileViewer::SetState(uint16_t aState, bool enable) {
    TScroller::SetState(aState, enable);
    // Once on the screen, the bars' ranges must match the viewer's size.
    if (enable && (aState & sfExposed)) SetLimit(Limit.X, Limit.Y);
}

bool TFileViewer::Valid(uint16_t) {
    return IsValid;
}

TFileWindow::TFileWindow(const std::string& fileName) : TDialog(TRect(0, 0, 80, 23), fileName) {
    TRect r = GetExtent();
    r.Grow(-1, -1);
    TScrollBar* h = StandardScrollBar(sbHorizontal | sbHandleKeyboard);
    TScrollBar* v = StandardScrollBar(sbVertical | sbHandleKeyboard);
    Viewer = new TFileViewer(r, h, v, fileName);
    ::FileViewer = Viewer;
    Insert(Viewer);
}

TFileWindow::~TFileWindow() {
    // The viewer goes first: its lines are the big part of the window.
    if (Viewer) {
        Destroy(Viewer);
        Viewer = nullptr;
    }
}

int HelpSectionOf(uint16_t helpCtx) {
    switch (helpCtx) {
    case hcTransferDialog:
        return 5;
    case hcSetupDialog:
        return 6;
    case hcPortTestDialog:
        return 7;
    case hcCommanderDialog:
        return 8;
    case hcCalculatorDialog:
    case hcCalcStackDialog:
        return 9;
    case hcDateTimeDialog:
        return 10;
    case hcEditor:
        return 11;
    case hcDialog:
        return 12;
    default:
        return 0;
    }
}

// A section starts with a rule of '=' and its number and title below it:
//   ====...
//    5. SENDING A PROGRAM TO THE MACHINE
int HelpSectionLine(const TFileLines& lines, int section) {
    if (section <= 0) return -1;
    const std::string number = std::to_string(section) + ". ";
    for (int i = 1; i < lines.Count(); ++i) {
        const std::string_view rule = lines.At(i - 1);
        if (rule.substr(0, 10) != "==========") continue;
        std::string_view title = lines.At(i);
        while (!title.empty() && title.front() == ' ') title.remove_prefix(1);
        if (title.substr(0, number.size()) == number) return i - 1;
    }
    return -1;
}

namespace {

// The help file as it is found beside the program; empty (with the error
// box shown) when it is not there.
std::string FindProgramHelp() {
    std::string name = ProgramDir + "VARDLINK.hlp";
    SearchRec rec;
    int found = FindFirst(name, 0x3F, rec);
    FindClose(rec);
    if (found != 0) {
        ErrorBox("Help File Not Founded!");
        return {};
    }
    return name;
}

} // namespace

void ShowProgramHelp() {
    const std::string name = FindProgramHelp();
    if (!name.empty()) Application->ExecuteDialog(new TFileWindow(name), nullptr);
}

void ShowProgramHelpAt(uint16_t helpCtx) {
    const std::string name = FindProgramHelp();
    if (name.empty()) return;
    auto* w = new TFileWindow(name);
    const int line = w->Viewer ? HelpSectionLine(*w->Viewer->FileLines, HelpSectionOf(helpCtx)) : -1;
    if (line > 0) w->Viewer->ScrollTo(0, line);
    // The help is open already: F1 there has nothing more to show.
    TView::DisableCommand(cmHelpHere);
    Application->ExecuteDialog(w, nullptr);
    TView::EnableCommand(cmHelpHere);
}
