#pragma once
// An editor on a file of the DOS layer: it loads the file, saves it safely
// (a new file beside the old one replaces it only once it is complete) and
// asks before unsaved changes would be lost.
#include <string>

#include "platform/ui/editor/editor.h"

// Broadcast by a file editor whose name changed, so that its window
// redraws the title. Far above the program's own codes.
constexpr uint16_t cmUpdateTitle = 0x7F20;

class TFileEditor : public TEditor {
public:
    // An empty name is an untitled editor. A name that does not exist yet
    // is a new file of that name; one that cannot be read leaves the editor
    // invalid (Valid(cmValid) is false) after the read error was shown.
    TFileEditor(const TRect& bounds, TScrollBar* hScrollBar, TScrollBar* vScrollBar,
                TIndicator* indicator, const std::string& fileName);

    // The full DOS path; empty while untitled.
    std::string FileName;

    bool LoadFile();
    // Untitled: asks for a name first. False when nothing was written.
    bool Save();
    bool SaveAs();
    // Writes the text to path; on success that becomes the editor's name.
    bool SaveFile(const std::string& path);

    void HandleEvent(TEvent& event) override;
    // cmValid: the file could be read. Anything else (cmClose, cmQuit):
    // with unsaved changes the user is asked; Cancel (or a save that
    // failed) keeps the editor.
    bool Valid(uint16_t command) override;
    void UpdateCommands() override;

protected:
    void DisableCommandsOfEditor() override;

private:
    // The clipboard and editors in hidden windows neither ask nor save.
    bool Silent() const;
};
