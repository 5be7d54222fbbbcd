/*
 * Carries out the operator's command on the two panels. FileOperation sends make directory, rename
 * and up off early, and works on a copy of the focused entry for the rest. A directory goes to
 * TreeOperation once its questions are answered; a file goes to CopyFileData or Erase, with the
 * progress window around the call. Changed folders are then listed again by ReadDirectory, which
 * frees the panel's entries, resets its focus and selects it, so the order of those calls decides
 * which panel ends up selected.
 */
#include "commander/entry_operations.h"

#include "program/commands.h"
#include "commander/copy_engine.h"
#include "commander/progress_dialog.h"
#include "commander/tree_operations.h"
#include "dialogs/input_boxes.h"
#include "dialogs/message_boxes.h"
#include "dialogs/text_routines.h"
#include "platform/dos/dos.h"

namespace {

// The length of a full 8.3 name: 8 + 1 + 3 = 12.
constexpr int NewNameLimit = 12;

// A name the host could take (else the operation's own failure says so)
// that the panel would not then show as typed: hidden by its leading dot,
// or listed by an alias.
bool ShowableAsTyped(const std::string& name) {
    return !(name[0] == '.' || (IsCreatableName(name) && !IsValid83(name)));
}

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
    // The copy keeps the source's own name; the question is about the entry
    // of that name in the target, never one that merely shares an alias.
    TCopyTarget dst{targetDir, CopyTargetName(e.Host, name), false, {}};
    SearchRec existing;
    if (FindHostEntry(targetDir, dst.HostName, existing) == deOk) {
        if (ConfirmBox("File Exists,Overwrite It?") == cmCancel) return;
        dst.Replace = true;
        dst.Existing = existing.Host;
        dst.HostName = existing.Host.Name; // the same DOS name in other case
    }

    // The step size must match the one CopyFileData counts in: it steps once per started kilobyte,
    // so 2500 bytes make (2500 + 1023) / 1024 = 3 steps, and an empty file still makes one.
    SetProgressTotals(e.Size, static_cast<uint16_t>(CopyChunkSize));
    SetProgressTexts(move ? "MoveFile" : "CopyFile", srcName, dst.Shown(), true);
    ShowProgress();
    TMoveOutcome outcome;
    const bool copied = CopyFileData(srcName, e.Host, dst, e.Size, move, &outcome);
    HideProgress();
    if (copied) {
        // Reading the target also selects it, so the selection has to be handed back to the
        // source.
        ReadDirectory(target);
        FocusPanel(source);
    }
    // Done after a failed move too, so the panel shows what is really left; CopyFileData can fail
    // before or after it has touched the target, but srcName and outcome outlive the old listing.
    if (move) ReadDirectory(source);
    // A move that leaves its source must not look like one that did not.
    if (copied && outcome.SourceKept)
        InfoBox("The Source Stays:\r\n" + srcName + "\r\n" + outcome.Why);
}

// Copies and moves between two names of one folder (two drive letters, a
// link, a mount) would read what they write.
bool SameFolder(const TFilePanel* a, const TFilePanel* b) {
    // Equal texts settle it without asking the host; a failed host query counts as two different
    // folders.
    if (a->Path == b->Path) return true;
    bool same = false;
    return SameHostFolder(a->Path, b->Path, same) == deOk && same;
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
        // No operation has code 0, so FileOperation does nothing when it is handed one.
        return 0;
    }
}

void FileOperation(int op) {
    TFilePanel* source = SelectedPanel();
    TFilePanel* target = OtherPanel();
    // With just one panel OtherPanel gives null, so even make directory and up need both panels to
    // exist.
    if (!source || !target || source == target) return;
    if ((op == foCopy || op == foMove) && SameFolder(source, target)) {
        ErrorBox("Cannot Copy or Move in The samne Path!");
        return;
    }
    // These three come before the check for a focused entry because an empty panel must still
    // allow make directory and up; RenameEntry makes that check itself.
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

    // Equality is enough: IsListedAttr lets a directory into the panel only when it has no other
    // attribute bit.
    if (e.Attr == faDirectory) {
        std::string question = source->Path + name + "\r\n";
        if (op == foDelete)
            question += "Is a Directory\r\nDelete Anyway?";
        else
            question += std::string(op == foCopy ? "Is a Directory,Copy Anyway to"
                                                 : "Is a Directory,Move Anyway to") +
                        "\r\n" + target->Path;
        if (op != foDelete) {
            bool within = false;
            // With C:\A as the source and C:\A\B as the target, the tree walk would run into the
            // very folders it is making.
            if (FolderWithin(target->Path, source->Path + name, within) == deOk && within) {
                ErrorBox("Cannot Copy or Move a Directory\r\nInto Itself!");
                return;
            }
            // Nothing can be merged into a file: no question is worth asking.
            const std::string into = target->Path + CopyTargetName(e.Host, name, true);
            SearchRec there;
            // Hidden and system entries are included because the panel does not list them, yet
            // they can occupy the name.
            const bool found = FindFirst(into, faDirectory | faHidden | faSysFile, there) == deOk;
            FindClose(there);
            if (found && there.Attr != faDirectory) {
                ErrorBox("Cannot Create Directory:\r\n" + into + "\r\n" +
                         ((there.Attr & faDirectory) ? "A link has that name." : "A file has that name."));
                return;
            }
        }
        if (ConfirmBox(question) == cmCancel) return;
        int16_t policy = OverwriteUnset;
        // Anything but a plain directory was turned away above, so a hit means merging into an
        // existing folder. Without a hit the policy stays OverwriteUnset; coming back from the
        // question, that same value means the operator gave up.
        if (op != foDelete && Exists(target->Path + CopyTargetName(e.Host, name, true), faDirectory)) {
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
    // Stricter than the listing, which also shows archive files that are read-only: those are
    // refused here, by the same rule that makes a move keep its source.
    if (e.Attr != faArchive) {
        ErrorBox("Cannot delete\r\n" + name);
        return;
    }
    if (ConfirmBox("Delete\r\n" + name + "?") == cmCancel) return;
    const std::string full = source->Path + name;
    SetProgressTotals(1, 1);
    SetProgressTexts("DeleteFile", full, "", true);
    ShowProgress();
    // The host identity goes along with the path, so the request is tied to the entry that was
    // listed and confirmed.
    const int rc = Erase(full, &e.Host);
    StepProgress();
    HideProgress();
    if (rc != deOk) {
        ErrorBox("Cannot Delete" + full);
        return;
    }
    // The source is read last so that it ends up selected.
    if (source->Path == target->Path) ReadDirectory(target);
    ReadDirectory(source);
}

void RenameEntry(TFilePanel* source, TFilePanel* target) {
    // Points into the panel's own collection, so it must not be used once ReadDirectory has freed
    // the entries.
    const TFileEntry* e = source->FocusedEntry();
    if (!e) return;
    const std::string name = EntryFullName(*e);
    std::string newName;
    if (InputBox("RenameFile", name + " to:", newName, NewNameLimit) == cmCancel) return;
    if (newName.empty()) {
        ErrorBox("File Must Has A Name!");
        return;
    }
    if (!ShowableAsTyped(newName)) {
        ErrorBox("Invalid file name.");
        return;
    }
    const int focused = source->Focused;
    // A name taken already or one DOS does not accept: nothing changed, so
    // nothing is listed again.
    if (Rename(source->Path + name, source->Path + newName, &e->Host) != deOk) {
        ErrorBox("Cannot Rename\r\n" + name);
        return;
    }
    ReadDirectory(source);
    if (source->Path == target->Path) ReadDirectory(target);
    // Brings back the position, not the entry: after sorting, the renamed one may stand elsewhere.
    // The range is checked because the new listing can be shorter.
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
    // Done before the checks so that they judge the same text MkDir receives.
    UpStr(newName);
    if (!ShowableAsTyped(newName)) {
        ErrorBox("Invalid file name.");
        return;
    }
    // Looks only at what the source panel lists; a clash with an unlisted entry is left to the
    // result of MkDir.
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
