#pragma once
// An editor on a file of the DOS layer: it loads the file, saves it safely
// (a new file beside the old one replaces it only once it is complete) and
// asks before unsaved changes would be lost.
#include <string>
#include <vector>

#include "platform/dos/editor_files.h"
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
    ~TFileEditor() override;

    // The full DOS path; empty while untitled.
    std::string FileName;

    bool LoadFile();
    // How the file stood when it was last loaded or saved here.
    const FileStamp& LoadedStamp() const { return Loaded; }
    // Untitled: asks for a name first. False when nothing was written.
    bool Save();
    bool SaveAs();
    // Writes the text to path; on success that becomes the editor's name.
    // When path is this editor's own file and another program changed,
    // replaced or removed it since it was loaded, the user is asked first
    // (an unmodified editor loads the file again instead).
    bool SaveFile(const std::string& path);
    // Whether path is the file this editor shows (by name or as the same
    // entry under any other name); now receives how it stands.
    bool IsOwnFile(const std::string& path, FileStamp& now) const;

    void HandleEvent(TEvent& event) override;
    // cmValid: the file could be read. Anything else (cmClose, cmQuit):
    // with unsaved changes the user is asked; Cancel (or a save that
    // failed) keeps the editor.
    bool Valid(uint16_t command) override;
    void UpdateCommands() override;

    // The clipboard and editors in hidden windows neither ask nor save.
    bool Silent() const;

protected:
    void DisableCommandsOfEditor() override;

private:
    FileStamp Loaded;
};

// Every file editor that exists, oldest first.
const std::vector<TFileEditor*>& FileEditors();
// The visible editor showing the file a DOS path names (the same entry by
// whatever name or alias reaches it, or the same name where there is no
// file yet); null when none does.
TFileEditor* FindFileEditor(const std::string& dosPath);
// Before a file is read from disk for another use (sending it): when it is
// open in an editor with unsaved changes, the user chooses to save them
// first, to use the file as it is on disk, or to cancel. False when the
// use must not go on (cancelled, or the save failed and said so).
bool OfferToSaveEdits(const std::string& dosPath);
