#pragma once
// The standard file dialog: a name line with history, the files and
// directories of the directory it shows, the buttons asked for, and a pane
// with the path and the focused entry.
//
// What the user types decides what Enter (or the first button) does: a
// wildcard filters the list, a directory (or a path ending in one) is
// entered, any other name ends the dialog with cmFileOpen (or cmFileReplace,
// cmFileClear for those buttons). Its data record is a std::string: the
// name (or wildcard) to start with going in, the chosen name expanded to a
// full DOS path ("C:\CNC\PROG.NC") coming out.
//
//   std::string name = "*.*";
//   auto* d = new TFileDialog("*.*", "Open file", "~N~ame", fdOpenButton, 100);
//   if (Application->ExecuteDialog(d, &name) != cmCancel) Use(name);
#include <cstdint>
#include <string>

#include "platform/ui/dialog.h"

class TFileInputLine;
class TFileList;
class TFileInfoPane;

constexpr uint16_t fdOKButton = 0x0001;      // "~O~K", for saving: the name need not exist
constexpr uint16_t fdOpenButton = 0x0002;    // "~O~pen": the file must exist
constexpr uint16_t fdReplaceButton = 0x0004; // "~R~eplace", ends with cmFileReplace
constexpr uint16_t fdClearButton = 0x0008;   // "~C~lear", ends with cmFileClear
constexpr uint16_t fdHelpButton = 0x0010;    // "Help", sends cmFileHelp
constexpr uint16_t fdNoLoadDir = 0x0100;     // the list is read only when data is set
constexpr uint16_t fdNewFileOk = 0x0200;     // with Open: a name that can be created will do

// The Help button's command; the program answers it with help on the
// dialog's help context.
constexpr uint16_t cmFileHelp = cmFileOpen + 0x40;

class TFileDialog : public TDialog {
public:
    TFileDialog(const std::string& wildCard, const std::string& title, const std::string& inputName,
                uint16_t options, uint8_t histId);

    // The mask of the list ("*.NC") and the directory it shows, with its
    // backslash ("C:\CNC\").
    std::string WildCard;
    std::string Directory;
    uint16_t DialogOptions;

    TFileInputLine* FileName = nullptr;
    TFileList* FileList = nullptr;
    TFileInfoPane* InfoPane = nullptr;

    // The name in the line as a full DOS path: relative names are taken in
    // Directory, and a name without extension gets the wildcard's when that
    // is a plain one ("*.NC"). Empty when it cannot be a path.
    void GetFileName(std::string& s);
    // Shows dir (a full path) filtered by wildCard. False, nothing changed,
    // when dir cannot be read.
    bool ChangeDirectory(const std::string& dir, const std::string& wildCard);
    // Reads Directory + WildCard again.
    void ReadDirectory();

    void HandleEvent(TEvent& event) override;
    // Checks the name for every ending but cancel: a wildcard or a
    // directory changes the list and keeps the dialog; a bad name is
    // refused with a message.
    bool Valid(uint16_t command) override;

    std::size_t DataSize() override { return sizeof(std::string); }
    std::size_t DataAlign() override { return alignof(std::string); }
    void GetData(void* rec) override;
    void SetData(void* rec) override;

private:
    bool Loaded = false;
    std::string Typed() const;
    std::string WithDefaultExt(const std::string& full) const;
    bool NameMustExist() const;
    void RetypeName();
};
