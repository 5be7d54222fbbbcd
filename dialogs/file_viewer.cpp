#include "dialogs/file_viewer.h"

#include <algorithm>
#include <new>

#include "program/commands.h"
#include "dialogs/message_boxes.h"
#include "platform/dos/own_files.h"
#include "platform/dos/files.h"
#include "platform/dos/find.h"
#include "platform/ui/desktop.h"
#include "platform/ui/program.h"
#include "platform/ui/scroll_bar.h"
#include "program/program_state.h"

TFileViewer* FileViewer = nullptr;

TViewerScanSlices ViewerScanSlices;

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
    Pending = -1;
    delete FileLines;
    FileLines = new TFileLines;
    if (FileLines->Open(fileName) != 0) {
        ErrorBox("Cannot open file " + fileName + ".");
        IsValid = false;
        SetLimit(0, 0);
        return;
    }
    FileLines->Scan(ViewerScanSlices.Open);
    SetLimit(FileLines->Longest(), FileLines->Count());
}

bool TFileViewer::ScanOn() {
    if (!FileLines || FileLines->Complete()) return false;
    FileLines->Scan(Pending >= 0 ? ViewerScanSlices.Waiting : ViewerScanSlices.Idle);
    SetLimit(FileLines->Longest(), FileLines->Count());
    if (Pending >= 0) Reached();
    return !FileLines->Complete();
}

void TFileViewer::Reached() {
    const int count = FileLines->Count();
    if (Pending == EndOfFile ? !FileLines->Complete()
                             : !FileLines->Complete() && Pending + Size.Y > count) {
        DrawView(); // the progress
        return;
    }
    const int top = Pending == EndOfFile ? count - Size.Y : Pending;
    Pending = -1;
    ScrollTo(Delta.X, std::max(0, std::min(top, count - Size.Y)));
    DrawView();
}

void TFileViewer::HandleEvent(TEvent& event) {
    if (event.What == evKeyDown && FileLines && !FileLines->Complete()) {
        const uint16_t key = event.KeyDown.KeyCode;
        if (Pending >= 0) {
            // Esc gives up the wait for the lines, and only that; any other
            // key gives it up and does what it does.
            Pending = -1;
            DrawView();
            if (key == kbEsc) {
                ClearEvent(event);
                return;
            }
        }
        int target = -1;
        if (key == kbCtrlPgDn)
            target = EndOfFile;
        else if (key == kbPgDn)
            target = Delta.Y + std::max(1, Size.Y - 1);
        else if (key == kbDown)
            target = Delta.Y + 1;
        if (target == EndOfFile || (target >= 0 && target + Size.Y > FileLines->Count())) {
            Pending = target;
            Reached();
            ClearEvent(event);
            return;
        }
    }
    TScroller::HandleEvent(event);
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
        if (i == Size.Y - 1 && Pending >= 0 && FileLines) {
            // A move waits for lines still to be found: how far that is.
            const int percent = static_cast<int>(FileLines->Progress() * 100);
            b.MoveChar(0, ' ', color, Size.X);
            b.MoveStr(0, " Reading the file... " + std::to_string(percent) + "%  (Esc stops)",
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
    // A text viewer shows what fits: on a small screen it is as large as
    // the desktop, scroll bars in view, and follows the screen's size.
    Flags |= wfGrow;
    TRect r = GetExtent();
    r.Grow(-1, -1);
    TScrollBar* h = StandardScrollBar(sbHorizontal | sbHandleKeyboard);
    TScrollBar* v = StandardScrollBar(sbVertical | sbHandleKeyboard);
    Viewer = new TFileViewer(r, h, v, fileName);
    ::FileViewer = Viewer;
    Insert(Viewer);
    if (Desktop && (Desktop->Size.X < Size.X || Desktop->Size.Y < Size.Y))
        ChangeBounds(TRect(0, 0, std::min(Size.X, std::max(Desktop->Size.X, MinWinSize.X)),
                           std::min(Size.Y, std::max(Desktop->Size.Y, MinWinSize.Y))));
    if (Viewer->FileLines && !Viewer->FileLines->Complete() && Application)
        Application->RequestIdleEvents(0);
}

void TFileWindow::HandleEvent(TEvent& event) {
    TDialog::HandleEvent(event);
    // The rest of the file's lines are found between inputs.
    if (event.What == evNothing && Viewer && Viewer->ScanOn() && Application)
        Application->RequestIdleEvents(0);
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
    // The program's own file: looked for wherever a link in its place leads.
    if (!OwnFileThere(name)) {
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
