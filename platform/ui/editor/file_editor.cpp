#include "platform/ui/editor/file_editor.h"

#include <algorithm>
#include <cctype>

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

std::vector<TFileEditor*> g_fileEditors;

bool SameDosName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

} // namespace

const std::vector<TFileEditor*>& FileEditors() {
    return g_fileEditors;
}

TFileEditor* FindFileEditor(const std::string& dosPath) {
    std::string full = FExpand(dosPath);
    if (full.empty()) full = dosPath;
    FileStamp target;
    GetFileStamp(full, target);
    for (TFileEditor* ed : g_fileEditors) {
        if (ed->Silent() || ed->FileName.empty()) continue;
        if (SameDosName(ed->FileName, full)) return ed;
        if (!target.Exists) continue;
        // The entry its own name reaches now, and the one it loaded: a file
        // replaced under it is still the file the operator opened there.
        FileStamp own;
        GetFileStamp(ed->FileName, own);
        if (target.SameEntry(own) || target.SameEntry(ed->LoadedStamp())) return ed;
    }
    return nullptr;
}

bool OfferToSaveEdits(const std::string& dosPath) {
    TFileEditor* ed = FindFileEditor(dosPath);
    if (!ed || !ed->Modified) return true;
    switch (EditorDialog(edSendUnsaved, &ed->FileName)) {
    case cmYes:
        return ed->Save();
    case cmNo:
        return true;
    default:
        return false;
    }
}

TFileEditor::TFileEditor(const TRect& bounds, TScrollBar* hScrollBar, TScrollBar* vScrollBar,
                         TIndicator* indicator, const std::string& fileName)
    : TEditor(bounds, hScrollBar, vScrollBar, indicator) {
    g_fileEditors.push_back(this);
    if (fileName.empty()) return;
    std::string full = FExpand(fileName);
    FileName = full.empty() ? fileName : full;
    if (IsValid) IsValid = LoadFile();
}

TFileEditor::~TFileEditor() {
    g_fileEditors.erase(std::remove(g_fileEditors.begin(), g_fileEditors.end(), this),
                        g_fileEditors.end());
}

bool TFileEditor::LoadFile() {
    // Taken before the read: a change while reading makes the next save ask
    // rather than pass unseen.
    GetFileStamp(FileName, Loaded);
    DosFile file;
    int rc = file.Open(FileName, fmRead);
    if (rc == deFileNotFound) return true; // a new file, written on the first save
    // Read in one go straight into the buffer the editor will keep: a big
    // file is not gathered in pieces first and copied over.
    auto readInto = [&](uint8_t* to, size_t room) -> long long {
        size_t got = 0;
        while (got < room) {
            const auto ask = static_cast<uint32_t>(std::min<size_t>(room - got, 1u << 30));
            uint32_t done = 0;
            rc = file.BlockRead(to + got, ask, done);
            if (rc != deOk) return -1;
            got += done;
            if (done < ask) break;
        }
        return static_cast<long long>(got);
    };
    TGapBuffer text;
    const bool filled =
        rc == deOk && text.AssignFilled(static_cast<size_t>(file.OpenedSize()), readInto);
    if (rc == deOk) rc = file.Close();
    if (rc != deOk) {
        TEditorFileError e{FileName, ReasonOf(rc)};
        EditorDialog(edReadError, &e);
        return false;
    }
    if (!filled) {
        EditorDialog(edOutOfMemory, nullptr);
        return false;
    }
    Buffer = std::move(text);
    TextReplaced();
    return true;
}

bool TFileEditor::IsOwnFile(const std::string& path, FileStamp& now) const {
    GetFileStamp(path, now);
    return (!FileName.empty() && SameDosName(path, FileName)) || now.SameEntry(Loaded);
}

bool TFileEditor::SaveFile(const std::string& path) {
    FileStamp now;
    if (IsOwnFile(path, now) && !Loaded.Unchanged(now)) {
        if (!Modified && now.Exists && path == FileName) {
            // Nothing here to lose: the window shows what the file holds now.
            const size_t at = CurPtr();
            if (LoadFile()) {
                SetCurPtr(std::min(at, TextLength()), false);
                Update();
            }
            return false;
        }
        if (EditorDialog(edFileChanged, const_cast<std::string*>(&path)) != cmYes) return false;
    }
    uint8_t attr = 0;
    const bool existed = GetFileAttr(path, attr) == deOk;
    std::string_view data = Buffer.Contiguous();
    std::string reason;
    // A file with several names keeps them all: its own bytes are written.
    int rc = now.Exists && now.Links > 1
                 ? SaveFileInPlace(path, data.data(), data.size(), reason)
                 : SaveFileReplacing(path, data.data(), data.size(), reason);
    if (rc != deOk) {
        TEditorFileError e{path, reason.empty() ? ReasonOf(rc) : reason};
        EditorDialog(existed ? edWriteError : edCreateError, &e);
        return false;
    }
    Modified = false;
    GetFileStamp(path, Loaded);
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
    if (EditorDialog(edSaveAs, &name) == cmCancel || name.empty()) return false;
    std::string full = FExpand(name);
    if (full.empty()) full = name;
    // Another file of that name is only replaced when the operator says so.
    uint8_t attr = 0;
    FileStamp now;
    if (!IsOwnFile(full, now) && GetFileAttr(full, attr) == deOk &&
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
