/*
 * Ties an editor's text to a file: the constructor expands the name and loads it, and writing goes
 * through SaveFile, which Save calls directly and SaveAs after asking for a name. Questions and
 * errors go out through EditorDialog, and the answer decides whether the operation goes on.
 * FileName, Modified and IsValid carry the state between the methods; an empty FileName means
 * untitled.
 */
#include "platform/ui/editor/file_editor.h"

#include "platform/dos/dos.h"
#include "platform/ui/desktop.h"
#include "platform/ui/editor/editor_dialog.h"
#include "platform/ui/group.h"
#include "platform/ui/program.h"

namespace {

// Gives the DOS text for rc, with ": " and the host's own error text added when there is one.
std::string ReasonOf(int rc) {
    std::string r = DosErrorText(rc);
    if (!LastHostError().empty()) r += ": " + LastHostError();
    return r;
}

} // namespace

TFileEditor::TFileEditor(const TRect& bounds, TScrollBar* hScrollBar, TScrollBar* vScrollBar,
                         TIndicator* indicator, const std::string& fileName)
    : TEditor(bounds, hScrollBar, vScrollBar, indicator) {
    if (fileName.empty()) return;
    std::string full = FExpand(fileName);
    FileName = full.empty() ? fileName : full;
    // LoadFile takes the name from FileName, so that is set first. An editor the base class
    // already found invalid loads nothing.
    if (IsValid) IsValid = LoadFile();
}

bool TFileEditor::LoadFile() {
    std::string bytes;
    int rc = ReadWholeFile(FileName, bytes);
    if (rc == deFileNotFound) return true; // a new file, written on the first save
    if (rc != deOk) {
        TEditorFileError e{FileName, ReasonOf(rc)};
        EditorDialog(edReadError, &e);
        return false;
    }
    if (!SetText(bytes)) {
        EditorDialog(edOutOfMemory, nullptr);
        return false;
    }
    return true;
}

bool TFileEditor::SaveFile(const std::string& path) {
    uint8_t attr = 0;
    // Asked before the write, because afterwards the file would exist either way. It only chooses
    // between the write error and the create error.
    const bool existed = GetFileAttr(path, attr) == deOk;
    // A view into the buffer itself, not a copy, so the text must not change until the write is
    // done.
    std::string_view data = Buffer.Contiguous();
    std::string reason;
    int rc = SaveFileReplacing(path, data.data(), data.size(), reason);
    if (rc != deOk) {
        TEditorFileError e{path, reason.empty() ? ReasonOf(rc) : reason};
        EditorDialog(existed ? edWriteError : edCreateError, &e);
        return false;
    }
    // Reached only after a successful write: a failed one keeps the old name and leaves the text
    // marked as modified.
    Modified = false;
    if (path != FileName) {
        FileName = path;
        if (Owner) Message(Owner, evBroadcast, cmUpdateTitle, this);
    }
    Update(false);
    return true;
}

bool TFileEditor::Save() {
    if (FileName.empty()) return SaveAs();
    return SaveFile(FileName);
}

bool TFileEditor::SaveAs() {
    std::string name = FileName;
    // The dialog changes name in place; FileName stays as it was if the user cancels.
    if (EditorDialog(edSaveAs, &name) == cmCancel || name.empty()) return false;
    std::string full = FExpand(name);
    if (full.empty()) full = name;
    // Another file of that name is only replaced when the operator says so.
    uint8_t attr = 0;
    // Saving under the present name asks nothing. For another existing file, any answer but Yes
    // leaves it alone.
    if (full != FileName && GetFileAttr(full, attr) == deOk &&
        EditorDialog(edReplaceFile, &full) != cmYes)
        return false;
    // The name only becomes the editor's once the text is safely there.
    return SaveFile(full);
}

bool TFileEditor::Silent() const {
    return Clipboard == this || (Owner && !(Owner->State & sfVisible));
}

void TFileEditor::HandleEvent(TEvent& event) {
    TEditor::HandleEvent(event);
    if (event.What == evCommand) {
        switch (event.Message.Command) {
        case cmSave:
            Save();
            break;
        case cmSaveAs:
            SaveAs();
            break;
        // With a desktop, the editors on it save when the broadcast reaches the branch below;
        // without one, this editor saves directly.
        case cmSaveAll:
            // Every file editor hears it, each saving its own changes.
            if (Desktop)
                Message(Desktop, evBroadcast, cmSaveAll, nullptr);
            else if (Modified && !Silent())
                Save();
            break;
        default:
            // Leaves before ClearEvent, so that a command not handled here can still reach other
            // views.
            return;
        }
        ClearEvent(event);
    } else if (event.What == evBroadcast && event.Message.Command == cmSaveAll) {
        // Not cleared: the others must hear it too.
        if (Modified && !Silent()) Save();
    }
}

bool TFileEditor::Valid(uint16_t command) {
    if (command == cmValid) return IsValid;
    if (!Modified || Silent()) return true;
    // Yes on an untitled text leads through Save to SaveAs; cancelling there gives false, so the
    // editor stays open.
    uint16_t answer = FileName.empty() ? EditorDialog(edSaveUntitled, nullptr)
                                       : EditorDialog(edSaveModify, &FileName);
    switch (answer) {
    case cmYes:
        return Save();
    case cmNo:
        return true;
    default:
        return false;
    }
}

void TFileEditor::UpdateCommands() {
    TEditor::UpdateCommands();
    // Enabled whether or not there are changes; DisableCommandsOfEditor is the counterpart.
    EnableCommand(cmSave);
}

void TFileEditor::DisableCommandsOfEditor() {
    TEditor::DisableCommandsOfEditor();
    DisableCommand(cmSave);
}
