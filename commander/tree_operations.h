#pragma once
// Copy, move and delete of a whole directory tree: one walk collects every
// file and directory below the chosen one, a question states the total,
// then the collected names are copied, moved or deleted with the progress
// window showing. Only plain directories are walked into: hidden ones,
// system ones and links to directories are never entered.
#include <cstdint>
#include <string>
#include <vector>

#include "commander/file_panel.h"
#include "platform/dos/host_identity.h"
#include "platform/ui/collections.h"

// Overwrite policies for files that exist in the target already.
constexpr int16_t OverwriteUnset = -1;
constexpr int16_t OverwriteOlder = 0; // only when the target is not newer
constexpr int16_t OverwriteAll = 1;

// State of the one tree operation that runs; the collections exist only
// while TreeOperation runs.
extern TCollection* TreeFiles; // full names of the files, in walk order
extern TCollection* TreeDirs;  // each directory as its path and "\.", parents first
extern int64_t TreeBytes;      // wider than 32 bits: a tree may pass 2 GiB
extern int FailedFiles;
extern int FailedDirs;
// Entries that are neither plain files nor directories (devices, FIFOs,
// sockets, dangling links, links to directories): never copied, moved or
// deleted, but counted, so the final report can say what was left.
extern int SkippedEntries;

// Beside each collected name: the host entry it was collected for, and the
// path below the target it goes to, in the names a copy gives (see
// CopyTargetName). Parallel to TreeFiles and TreeDirs.
struct TTreeEntry {
    HostIdentity Host;
    std::string TargetRel;
    uint32_t Time = 0; // what the walk found, for the overwrite policy
    int32_t Size = 0;
};
extern std::vector<TTreeEntry> TreeFileEntries;
extern std::vector<TTreeEntry> TreeDirEntries;

// The overwrite method dialog: OverwriteOlder, OverwriteAll, or -1 when
// cancelled.
int16_t AskOverwriteMethod();

// Op is foCopy, foMove or foDelete; dir the full name of the directory
// (without a trailing "\"); source and target the panels of FileOperation.
void TreeOperation(int op, const std::string& dir, int16_t policy, TFilePanel* source,
                   TFilePanel* target);

enum TCollectResult { crDone, crTooMany, crLowMemory };

// Appends the files and directories below p (a path ending in "\") to the
// tree collections. Stops when a collection is full or memory runs low:
// acting on part of a tree as if it were all of it would be worse than not
// acting at all.
TCollectResult CollectTree(const std::string& p);
// The same, with the path below the target that p goes to (ending in "").
TCollectResult CollectTree(const std::string& p, const std::string& targetRel);
// The copy (or move) and the delete of the collected tree.
void CopyTree(bool move, int16_t& policy, TFilePanel* source, TFilePanel* target);
void DeleteTree(TFilePanel* source, TFilePanel* target);

// The question asked before a tree operation, from the collected counts.
std::string TreeQuestion(int op);

// Empties the state of the tree operations (tests).
void ResetTreeOperations();
