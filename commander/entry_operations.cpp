#include "commander/entry_operations.h"

#include "app/commands.h"
#include "commander/copy_engine.h"
#include "commander/progress_dialog.h"
#include "commander/tree_operations.h"
#include "dialogs/input_boxes.h"
#include "dialogs/message_boxes.h"
#include "dialogs/text_routines.h"
#include "platform/dos/dos.h"

namespace {

constexpr int NewNameLimit = 12;

bool Exists(const std::string& path, uint8_t mask) {
    SearchRec rec;
    const bool found = FindFirst(path, mask, rec) == deOk;
    FindClose(rec);
    return found;
}

void CopyOrMoveOneFile(TFilePanel* source, TFilePanel* target, const TFileEntry& e, bool move) {
    const std::string name = EntryFullName(e);
    const std::string srcName = source->Path + name;
    const std::string& targetDir = target->Path;
    if (ConfirmBox(std::string(move ? "Move" : "Copy") + "\r\n" + srcName + "\r\nto\r\n" +
                   targetDir) == cmCancel)
        return;
    const std::string dst = targetDir + name;
    if (Exists(dst, faAnyFile) && ConfirmBox("File Exists,Overwrite It?") == cmCancel) return;

    SetProgressTotals(e.Size, static_cast<uint16_t>(CopyChunkSize));
    SetProgressTexts(move ? "MoveFile" : "CopyFile", srcName, dst, true);
    ShowProgress();
    const bool copied = CopyFileData(srcName, dst, e.Size, move);
    HideProgress();
    if (copied) {
        ReadDirectory(target);
        FocusPanel(source);
    }
    if (move) ReadDirectory(source);
}

} // namespace

int FileOperationOf(uint16_t command) {
    switch (command) {
    case cmCopyEntry:
        return foCopy;
    case cmMoveEntry:
        return foMove;
    case cmDeleteEntry:
        return foDelete;
    case cmMakeDir:
        return foMakeDir;
    case cmRenameEntry:
        return foRename;
    case cmDirUp:
        return foUp;
    default:
        return 0;
    }
}

void FileOperation(int op) {
    TFilePanel* source = SelectedPanel();
    TFilePanel* target = OtherPanel();
    if (!source || !target || source == target) return;
    if ((op == foCopy || op == foMove) && source->Path == target->Path) {
        ErrorBox("Cannot Copy or Move in The samne Path!");
        return;
    }
    switch (op) {
    case foMakeDir:
        MakeDirectory(source, target);
        return;
    case foRename:
        RenameEntry(source, target);
        return;
    case foUp:
        GoUp(source);
        return;
    case foCopy:
    case foMove:
    case foDelete:
        break;
    default:
        return;
    }
    const TFileEntry* focused = source->FocusedEntry();
    if (!focused) return;
    // The listing is rebuilt under the operation's feet; work on a copy.
    const TFileEntry e = *focused;
    const std::string name = EntryFullName(e);

    if (e.Attr == faDirectory) {
        std::string question = source->Path + name + "\r\n";
        if (op == foDelete)
            question += "Is a Directory\r\nDelete Anyway?";
        else
            question += std::string(op == foCopy ? "Is a Directory,Copy Anyway to"
                                                 : "Is a Directory,Move Anyway to") +
                        "\r\n" + target->Path;
        if (ConfirmBox(question) == cmCancel) return;
        int16_t policy = OverwriteUnset;
        if (op != foDelete && Exists(target->Path + name, faDirectory)) {
            policy = AskOverwriteMethod();
            if (policy == OverwriteUnset) return;
        }
        TreeOperation(op, source->Path + name, policy, source, target);
        return;
    }
    if (op == foCopy)
        CopyOneFile(source, target, e);
    else if (op == foMove)
        MoveOneFile(source, target, e);
    else
        DeleteOneFile(source, target, e);
}

void CopyOneFile(TFilePanel* source, TFilePanel* target, const TFileEntry& e) {
    CopyOrMoveOneFile(source, target, e, false);
}

void MoveOneFile(TFilePanel* source, TFilePanel* target, const TFileEntry& e) {
    CopyOrMoveOneFile(source, target, e, true);
}

void DeleteOneFile(TFilePanel* source, TFilePanel* target, const TFileEntry& e) {
    const std::string name = EntryFullName(e);
    if (e.Attr != faArchive) {
        ErrorBox("Cannot delete\r\n" + name);
        return;
    }
    if (ConfirmBox("Delete\r\n" + name + "?") == cmCancel) return;
    const std::string full = source->Path + name;
    SetProgressTotals(1, 1);
    SetProgressTexts("DeleteFile", full, "", true);
    ShowProgress();
    const int rc = Erase(full);
    StepProgress();
    HideProgress();
    if (rc != deOk) {
        ErrorBox("Cannot Delete" + full);
        return;
    }
    if (source->Path == target->Path) ReadDirectory(target);
    ReadDirectory(source);
}

void RenameEntry(TFilePanel* source, TFilePanel* target) {
    const TFileEntry* e = source->FocusedEntry();
    if (!e) return;
    const std::string name = EntryFullName(*e);
    std::string newName;
    if (InputBox("RenameFile", name + " to:", newName, NewNameLimit) == cmCancel) return;
    if (newName.empty()) {
        ErrorBox("File Must Has A Name!");
        return;
    }
    const int focused = source->Focused;
    // A name taken already or one DOS does not accept: nothing changed, so
    // nothing is listed again.
    if (Rename(source->Path + name, source->Path + newName) != deOk) {
        ErrorBox("Cannot Rename\r\n" + name);
        return;
    }
    ReadDirectory(source);
    if (source->Path == target->Path) ReadDirectory(target);
    if (focused < source->Range) source->FocusItem(focused);
    FocusPanel(source);
}

void MakeDirectory(TFilePanel* source, TFilePanel* target) {
    std::string newName;
    if (SmallInputBox("DirName", newName, NewNameLimit) == cmCancel) return;
    if (newName.empty()) {
        ErrorBox("New Directory Must Has A Name!");
        return;
    }
    UpStr(newName);
    for (int i = 0; i < source->Entries->Count(); ++i) {
        if (EntryFullName(*source->Entries->ItemAt(i)) == newName) {
            ErrorBox("A File Or Directory With Name\r\n" + newName + "\r\nExists!");
            return;
        }
    }
    if (MkDir(source->Path + newName) != deOk) {
        ErrorBox("Fail To Create Directory:" + newName);
        return;
    }
    if (target->Path == source->Path) ReadDirectory(target);
    ReadDirectory(source);
}
