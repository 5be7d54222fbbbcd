#pragma once
// The read-only text viewer: a modal window that shows a text file as
// lines and scrolls over it both ways. The help command shows the program's
// help file in it; the commander shows its own help and the text of files.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/file_lines.h"
#include "platform/ui/dialog.h"
#include "platform/ui/scroller.h"

// How much of a file the viewer indexes before its window first shows (a
// few milliseconds: a help file or a part program of a few MB is then
// complete), at each pause of the input after that, and at each pause
// while a move waits for lines not yet found (still little enough that Esc
// is answered at once). A test makes them small to see each state.
struct TViewerScanSlices {
    uint32_t Open = 4u << 20;
    uint32_t Idle = 4u << 20;
    uint32_t Waiting = 16u << 20;
};
extern TViewerScanSlices ViewerScanSlices;

class TFileViewer : public TScroller {
public:
    TFileViewer(const TRect& bounds, TScrollBar* hScrollBar, TScrollBar* vScrollBar,
                const std::string& fileName);
    ~TFileViewer() override;

    TFileLines* FileLines = nullptr;
    bool IsValid = true;

    void Draw() override;
    void HandleEvent(TEvent& event) override;
    void SetState(uint16_t aState, bool enable) override;
    // Only a viewer whose file could be opened is worth showing.
    bool Valid(uint16_t command) override;

    // Opens the file and finds its first lines: lines end at CR LF, at a CR
    // alone and at an LF alone, Ctrl-Z ends the file. The lines end early,
    // without a word, at a read error or when memory runs low.
    void ReadFile(const std::string& fileName);
    // Finds the next slice of the file's lines, between inputs; true while
    // there are more to find.
    bool ScanOn();

private:
    // A move that waits for lines not yet found: the line to show at the
    // top, EndOfFile for the last page; -1 for none.
    static constexpr int EndOfFile = 0x7FFFFFFF;
    int Pending = -1;
    void Reached();
};

class TFileWindow : public TDialog {
public:
    explicit TFileWindow(const std::string& fileName);
    ~TFileWindow() override;
    void HandleEvent(TEvent& event) override;

    TFileViewer* Viewer = nullptr;
};

// The viewer of the window that is open; null while there is none.
extern TFileViewer* FileViewer;

// The program's help file, ProgramDir + "VARDLINK.hlp", in a viewer window.
void ShowProgramHelp();
// The same, opened at the section of the help file about the window or
// dialog of help context helpCtx (at the top where it has none).
void ShowProgramHelpAt(uint16_t helpCtx);
// The help file's section number for a help context; 0 for none.
int HelpSectionOf(uint16_t helpCtx);
// The line of the numbered section's title rule in lines; -1 if none.
int HelpSectionLine(const TFileLines& lines, int section);
