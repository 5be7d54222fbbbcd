#pragma once
// The read-only text viewer: a modal window that holds a whole text file as
// lines and scrolls over it both ways. The help command shows the program's
// help file in it; the commander shows its own help and the text of files.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/dialog.h"
#include "platform/ui/scroller.h"

// The longest line the viewer keeps; the rest of a longer line is skipped.
constexpr int MaxViewerLine = 255;

// The lines of a file, kept as one block of text and the offset where each
// line starts. A viewer of a long program holds a few bytes per line beside
// its text, and there is no count of lines at which it has to stop.
class TFileLines {
public:
    int Count() const { return static_cast<int>(Starts.size()) - 1; }
    // The text of a line; empty for an empty line and outside the list.
    std::string_view At(int index) const;
    // Appends a copy. False (nothing added) when memory runs short.
    bool Add(std::string_view line);
    // Room for that many bytes of text, when the size of the file is known.
    void Reserve(std::size_t textBytes);
    // What the list holds on the heap, for the benchmark.
    std::size_t MemoryBytes() const;

private:
    std::string Text;
    std::vector<uint32_t> Starts{0}; // Count() + 1 offsets into Text
};

class TFileViewer : public TScroller {
public:
    TFileViewer(const TRect& bounds, TScrollBar* hScrollBar, TScrollBar* vScrollBar,
                const std::string& fileName);
    ~TFileViewer() override;

    TFileLines* FileLines = nullptr;
    bool IsValid = true;

    void Draw() override;
    void SetState(uint16_t aState, bool enable) override;
    // Only a viewer whose file could be opened is worth showing.
    bool Valid(uint16_t command) override;

    // Reads the whole file: lines end at CR LF, at a CR alone and at an LF
    // alone, Ctrl-Z ends the file. Stops early, without
    // a word, on a read error or when memory runs low.
    void ReadFile(const std::string& fileName);
};

class TFileWindow : public TDialog {
public:
    explicit TFileWindow(const std::string& fileName);
    ~TFileWindow() override;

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
