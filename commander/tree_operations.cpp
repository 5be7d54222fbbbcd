#include "commander/tree_operations.h"

#include <cinttypes>
#include <cstdio>
#include <memory>
#include <set>

#include "commander/copy_engine.h"
#include "commander/entry_operations.h"
#include "commander/progress_dialog.h"
#include "dialogs/message_boxes.h"
#include "platform/dos/dos.h"
#include "platform/signals/end_signals.h"
#include "platform/ui/button.h"
#include "platform/ui/cluster.h"
#include "platform/ui/desktop.h"
#include "platform/ui/dialog.h"
#include "platform/ui/program.h"

TCollection* TreeFiles = nullptr;
TCollection* TreeDirs = nullptr;
int64_t TreeBytes = 0;
int FailedFiles = 0;
int FailedDirs = 0;
int SkippedEntries = 0;
std::vector<TTreeEntry> TreeFileEntries;
std::vector<TTreeEntry> TreeDirEntries;

namespace {

constexpr uint8_t FileMask = 0x2F; // every kind of file, no directories

// Entries listed for the walk and gone by the time it came to them.
int VanishedEntries = 0;

std::string VanishedLine() {
    return std::to_string(VanishedEntries) + " entries vanished";
}

const std::string& StrAt(TCollection* c, int i) {
    return *c->AtAs<std::string>(i);
}

bool Append(TCollection* c, const std::string& s) {
    auto* item = new std::string(s);
    if (c->Insert(item) < 0) {
        delete item;
        return false;
    }
    return true;
}

bool PlainDirectory(uint8_t attr) {
    return attr == faDirectory;
}

} // namespace

int16_t AskOverwriteMethod() {
    TGroup* host = Desktop ? static_cast<TGroup*>(Desktop) : Application;
    if (!host) return OverwriteUnset;
    auto* d = new TDialog(TRect(0, 0, 30, 9), "OverwriteMethod");
    d->Options |= ofCentered;
    auto* methods =
        new TRadioButtons(TRect(2, 2, 28, 4), {"OverwriteAll~O~lder", "Overwrite~A~ll"});
    methods->Value = static_cast<uint16_t>(OverwriteOlder);
    d->Insert(methods);
    d->Insert(new TButton(TRect(5, 6, 15, 8), "~O~K", cmOK, bfDefault));
    d->Insert(new TButton(TRect(15, 6, 25, 8), "~C~ancel", cmCancel, bfNormal));
    methods->Select();
    TProgressAside aside;
    const uint16_t result = host->ExecView(d);
    const int16_t method = result == cmOK ? static_cast<int16_t>(methods->Value) : OverwriteUnset;
    delete d;
    return method;
}

TCollectResult CollectTree(const std::string& p) {
    return CollectTree(p, "");
}

TCollectResult CollectTree(const std::string& p, const std::string& targetRel) {
    // One search gives both the files and the directories (looking at every
    // entry twice would double the walk); they are then taken in the order
    // of the two searches of old: this folder's files, then its folders.
    std::vector<SearchRec> found;
    SearchRec rec;
    for (int rc = FindFirst(p + "*.*", FileMask | faDirectory, rec); rc == deOk;
         rc = FindNext(rec)) {
        found.push_back(rec);
        found.back().State.reset();
    }
    // What the search left out as not there (links out of the drive) is
    // left out of the tree too, and counted.
    if (!found.empty()) SkippedEntries += found.front().LeftOut;
    FindClose(rec);

    for (const SearchRec& r : found) {
        if (r.Attr & faDirectory) continue;
        // A device, FIFO, socket or dangling link has no bytes to copy and
        // would stop the operation halfway: it is left, and counted.
        if (r.Attr & faSysFile) {
            ++SkippedEntries;
            continue;
        }
        if (LowMemory()) return crLowMemory;
        if (!Append(TreeFiles, p + r.Name)) return crTooMany;
        TreeFileEntries.push_back(
            TTreeEntry{r.Host, targetRel + CopyTargetName(r.Host, r.Name), r.Time, r.Size});
        TreeBytes += r.Size;
    }

    // The directory records itself; "." and ".." are skipped by name, so
    // the walk does not depend on their coming first.
    if (!found.empty()) {
        if (!Append(TreeDirs, p + ".")) return crTooMany;
        TreeDirEntries.push_back(TTreeEntry{HostIdentity{}, targetRel, found.front().Time, 0});
    }
    for (const SearchRec& r : found) {
        if (!(r.Attr & faDirectory) || r.Name == "." || r.Name == "..") continue;
        if (r.Attr & faDirLink) {
            ++SkippedEntries;
            continue;
        }
        if (!PlainDirectory(r.Attr)) continue;
        const TCollectResult sub =
            CollectTree(p + r.Name + "\\", targetRel + CopyTargetName(r.Host, r.Name, true) + "\\");
        if (sub != crDone) return sub;
    }
    return crDone;
}

std::string TreeQuestion(int op) {
    const char* verb = op == foCopy ? "Copy:" : op == foMove ? "Move:" : "Delete:";
    char bytes[32];
    std::snprintf(bytes, sizeof bytes, "%9" PRId64, TreeBytes);
    return std::string(verb) + bytes + "bytes\r\nin " + std::to_string(TreeDirs->Count()) +
           " directories and " + std::to_string(TreeFiles->Count()) + " files?";
}

void TreeOperation(int op, const std::string& dir, int16_t policy, TFilePanel* source,
                   TFilePanel* target) {
    if (!source || !target) return;
    TreeBytes = 0;
    SkippedEntries = 0;
    VanishedEntries = 0;
    TreeFiles = new TCollection(5, 1, true);
    TreeDirs = new TCollection(5, 1, true);
    TreeFileEntries.clear();
    TreeDirEntries.clear();
    // The tree goes to the target under its own host name, as a file does.
    std::string rootName = dir.substr(dir.find_last_of('\\') + 1);
    {
        SearchRec rec;
        if (FindFirst(dir, faDirectory, rec) == deOk) rootName = CopyTargetName(rec.Host, rec.Name, true);
        FindClose(rec);
    }
    const TCollectResult collected = CollectTree(dir + "\\", rootName + "\\");
    if (collected == crLowMemory) {
        ErrorBox("Not Enough Memory to Complete This Operation!");
    } else if (collected == crTooMany) {
        ErrorBox("Too Many Files In\r\n" + dir);
    } else if (ConfirmBox(TreeQuestion(op)) != cmCancel) {
        FailedFiles = 0;
        FailedDirs = 0;
        if (op == foDelete)
            DeleteTree(source, target);
        else
            CopyTree(op == foMove, policy, source, target);
    }
    delete TreeFiles;
    delete TreeDirs;
    TreeFiles = nullptr;
    TreeDirs = nullptr;
    TreeFileEntries.clear();
    TreeDirEntries.clear();
}

namespace {

std::string SkippedLine() {
    return std::to_string(SkippedEntries) + " special entries skipped";
}

// The DOS folder and host name a collected target path stands for.
void SplitTarget(const std::string& full, std::string& dir, std::string& name) {
    const std::size_t cut = full.find_last_of('\\');
    dir = full.substr(0, cut + 1);
    name = full.substr(cut + 1);
}

} // namespace

void CopyTree(bool move, int16_t& policy, TFilePanel* source, TFilePanel* target) {
    const int dirs = TreeDirs->Count();
    const int files = TreeFiles->Count();
    // The folders made and then written in, and the sources a move erases,
    // are reached by name in the folder held rather than by their paths.
    auto batch = std::make_unique<EraseBatch>();

    // Folders this operation made are empty: nothing in them can exist
    // already, so their files need no look for a target of that name.
    std::set<std::string> made;
    // A copy that fails takes back the folders it made and left empty
    // (deepest first: a folder is empty once those below it are gone). A
    // move keeps them: they may be the only place its empty folders went.
    auto removeEmptyMade = [&] {
        for (int i = dirs - 1; i >= 0 && !move; --i) {
            const std::string& rel = TreeDirEntries[static_cast<std::size_t>(i)].TargetRel;
            if (made.count(rel)) RmDir(target->Path + rel.substr(0, rel.size() - 1));
        }
    };
    for (int i = 0; i < dirs; ++i) {
        const std::string& rel = TreeDirEntries[static_cast<std::size_t>(i)].TargetRel;
        if (rel.size() < 2) continue;
        const std::string targetDir = target->Path + rel.substr(0, rel.size() - 1);
        // In a folder made here there is nothing to look for; whatever came
        // there meanwhile makes the MkDir fail.
        const std::string parent = rel.substr(0, rel.find_last_of('\\', rel.size() - 2) + 1);
        SearchRec rec;
        const int found =
            made.count(parent) ? deFileNotFound : FindFirst(targetDir, faDirectory, rec);
        FindClose(rec);
        if (found != deOk) made.insert(rel);
        // Something of that name that is not a plain directory (a file, a
        // link to a directory elsewhere) must not receive the files: writing
        // through a link would change what the operator never chose.
        const bool usable = found == deOk ? PlainDirectory(rec.Attr) : MkDir(targetDir) == deOk;
        if (!usable) {
            batch.reset();
            ErrorBox("Cannot Create Directory:\r\n" + targetDir);
            removeEmptyMade();
            ReadDirectory(target);
            return;
        }
    }

    const std::string opName = move ? "MoveFile" : "CopyFile";
    SetProgressTotals(TreeBytes, static_cast<uint16_t>(CopyChunkSize));
    SetProgressTexts(opName, "", "", true);
    ShowProgress();
    int moved = 0;
    bool stopped = false;
    // What went into the folders made here, by DOS name: twins of the source
    // (made by other programs) are one name in the target.
    std::set<std::string> madeNames;
    {
        for (int i = 0; i < files; ++i) {
            // An end signal (a lost terminal) waits while the event loop is
            // not asked: the program ends here, in order, between files,
            // rather than at the grace alarm in the middle of one.
            EndProgramIfPending();
            const std::string& f = StrAt(TreeFiles, i);
            const TTreeEntry& entry = TreeFileEntries[static_cast<std::size_t>(i)];
            TCopyTarget dst;
            SplitTarget(target->Path + entry.TargetRel, dst.Dir, dst.HostName);
            const uint32_t srcTime = entry.Time;
            const std::string rel =
                entry.TargetRel.substr(0, entry.TargetRel.find_last_of('\\') + 1);
            SearchRec existing;
            const bool fresh = made.count(rel) && madeNames.insert(DosUpper(entry.TargetRel)).second;
            if (!fresh && FindHostEntry(dst.Dir, dst.HostName, existing) == deOk) {
                if (existing.Attr != faArchive) continue;
                if (policy == OverwriteUnset) {
                    policy = AskOverwriteMethod();
                    if (policy == OverwriteUnset) break;
                }
                if (policy == OverwriteOlder &&
                    static_cast<int32_t>(existing.Time) > static_cast<int32_t>(srcTime))
                    continue;
                dst.Replace = true;
                dst.Existing = existing.Host;
                dst.HostName = existing.Host.Name; // the same DOS name in other case
            }
            SetProgressTexts(opName, f, dst.Shown(), false);
            TMoveOutcome outcome;
            dst.MayVanish = true;
            if (!CopyFileData(f, entry.Host, dst, entry.Size, move, &outcome)) {
                if (!outcome.Vanished) {
                    stopped = true;
                    break;
                }
                ++VanishedEntries;
                StepProgress(entry.Size / CopyChunkSize + 1);
                continue;
            }
            if (!outcome.SourceKept) ++moved;
        }
    }
    batch.reset(); // nothing held keeps a drive busy
    HideProgress();
    if (stopped) removeEmptyMade();
    ReadDirectory(target);

    std::string report;
    if (move) {
        // Deepest first; a directory still holding files that stayed is
        // left, and the ones above it then stay too.
        for (int i = dirs - 1; i >= 0; --i) RmDir(StrAt(TreeDirs, i));
        ReadDirectory(source);
        const std::string& top = StrAt(TreeDirs, 0);
        uint8_t attr = 0;
        if (dirs > 0 && GetFileAttr(top.substr(0, top.size() - 2), attr) == deOk)
            report = "The Source Stays:\r\n" + top.substr(0, top.size() - 2) + "\r\n" +
                     std::to_string(files - moved - VanishedEntries) + " files not moved";
    }
    if (SkippedEntries > 0) report += (report.empty() ? "" : "\r\n") + SkippedLine();
    if (VanishedEntries > 0) report += (report.empty() ? "" : "\r\n") + VanishedLine();
    FocusPanel(source);
    if (!report.empty()) InfoBox(report);
}

void DeleteTree(TFilePanel* source, TFilePanel* target) {
    const int files = TreeFiles->Count();
    SetProgressTotals(files, 1);
    SetProgressTexts("DeleteFile", "", "", true);
    ShowProgress();
    {
        const EraseBatch batch;
        for (int i = 0; i < files; ++i) {
            const std::string& f = StrAt(TreeFiles, i);
            SetProgressTexts("DeleteFile", f, "", false);
            StepProgress();
            const int rc = Erase(f, &TreeFileEntries[static_cast<std::size_t>(i)].Host);
            if (rc == deFileNotFound)
                ++VanishedEntries;
            else if (rc != deOk)
                ++FailedFiles;
        }
    }
    HideProgress();
    for (int i = TreeDirs->Count() - 1; i >= 0; --i) {
        const int rc = RmDir(StrAt(TreeDirs, i));
        if (rc == dePathNotFound)
            ++VanishedEntries;
        else if (rc != deOk)
            ++FailedDirs;
    }

    if (FailedFiles == 0 && FailedDirs == 0) {
        if (target->Path != source->Path && target->Path.find(source->Path) != std::string::npos) {
            target->Path = source->Path;
            ReadDirectory(target);
        } else if (target->Path == source->Path) {
            ReadDirectory(target);
        }
        ReadDirectory(source);
        // Gone before it was reached is what the operator wanted anyway.
        if (VanishedEntries > 0) InfoBox(VanishedLine());
        return;
    }
    // A file that vanished before it could be erased leaves no directory
    // behind; that is still a failure the operator must hear of.
    std::string msg = "Cannot delete:";
    if (FailedFiles > 0) msg += "\r\n" + std::to_string(FailedFiles) + " files";
    msg += "\r\n" + std::to_string(FailedDirs) + " directories!";
    if (SkippedEntries > 0) msg += "\r\n" + SkippedLine();
    if (VanishedEntries > 0) msg += "\r\n" + VanishedLine();
    InfoBox(msg);
}

void ResetTreeOperations() {
    delete TreeFiles;
    delete TreeDirs;
    TreeFiles = nullptr;
    TreeDirs = nullptr;
    TreeBytes = 0;
    FailedFiles = 0;
    FailedDirs = 0;
    SkippedEntries = 0;
    VanishedEntries = 0;
    TreeFileEntries.clear();
    TreeDirEntries.clear();
}
