#pragma once
// The editors ask the user through one program-wide hook, so that the
// framework's editor works without dialogs (tests, the clipboard) and the
// program decides what the questions look like. The default hook answers
// every question with cmCancel and shows nothing; the program installs
// StdEditorDialog (std_editor_dialog.h).
#include <cstdint>
#include <functional>
#include <string>

enum : int {
    edOutOfMemory = 0, // info: null
    edReadError,       // info: TEditorFileError*
    edWriteError,      // info: TEditorFileError*
    edCreateError,     // info: TEditorFileError*
    edSaveModify,      // info: const std::string* (the file name); cmYes, cmNo or cmCancel
    edSaveUntitled,    // info: null; cmYes, cmNo or cmCancel
    edSaveAs,          // info: std::string* (the name in and out); cmCancel or another
    edFind,            // info: TFindDialogRec*
    edSearchFailed,    // info: null
    edReplace,         // info: TReplaceDialogRec*
    edReplacePrompt, // info: const TPoint* (the found text, screen cells); cmYes, cmNo or cmCancel
    edReplaceFile,   // info: const std::string* (the chosen name); cmYes replaces it
    edFileChanged,   // info: const std::string* (the file name); cmYes overwrites it
    edSendUnsaved,   // info: const std::string* (the file name); cmYes saves first,
                     // cmNo takes the file on disk, cmCancel neither
};

struct TEditorFileError {
    std::string FileName;
    std::string Reason; // the DOS layer's words for what failed; may be empty
};

// The data records of the find and replace dialogs: input lines hold a
// std::string, the check boxes a uint16_t of the ef* bits (editor.h).
struct TFindDialogRec {
    std::string Find;
    uint16_t Options = 0;
};

struct TReplaceDialogRec {
    std::string Find;
    std::string Replace;
    uint16_t Options = 0;
};

using TEditorDialog = std::function<uint16_t(int dialog, void* info)>;

extern TEditorDialog EditorDialog;

// Answers cmCancel to everything, without any screen output.
uint16_t DefEditorDialog(int dialog, void* info);
