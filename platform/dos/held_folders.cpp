#include "platform/dos/held_folders.h"

#include "platform/dos/dos_error.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/folder_names.h"
#include "platform/dos/host_error.h"
#include "platform/dos/names.h"
#include "platform/dos/temporary_names.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>

namespace {

// The folders made while the batch lives, by their full DOS path: a tree
// copy makes folders in them and writes into them next, and need not look
// again for what it has just made.
struct MadeFolder {
    int Drive;
    std::string Host;
};
std::unordered_map<std::string, MadeFolder> Made;
// The same paths upper-cased: one DOS name, one entry, also among them.
std::unordered_set<std::string> MadeUpper;

// The made folder MkDir last made a folder in, held.
int ParentFd = -1;
std::string ParentKey;

std::string FullKey(const std::string& dosPath) {
    std::string full;
    return ExpandDosPath(dosPath, full) == deOk ? full : std::string();
}

} // namespace

void NoteFolderMadeInBatch(const std::string& dosPath, int drive, const std::string& hostPath) {
    if (!FolderBatchActive()) return;
    const std::string key = FullKey(dosPath);
    if (key.empty()) return;
    Made[key] = MadeFolder{drive, hostPath};
    MadeUpper.insert(DosUpper(key));
}

bool FolderMadeInBatch(const std::string& dosPath, int& drive, std::string& hostPath) {
    if (!FolderBatchActive() || Made.empty()) return false;
    const auto it = Made.find(FullKey(dosPath));
    if (it == Made.end()) return false;
    drive = it->second.Drive;
    hostPath = it->second.Host;
    return true;
}

void ForgetFolderMadeInBatch(const std::string& dosPath) {
    Made.erase(FullKey(dosPath));
}

void ForgetFoldersMadeInBatch() {
    Made.clear();
    MadeUpper.clear();
    if (ParentFd >= 0) close(ParentFd);
    ParentFd = -1;
    ParentKey.clear();
}

int MkDirInMadeFolder(const std::string& path) {
    if (!FolderBatchActive() || Made.empty()) return kNotMadeInBatch;
    const std::string full = FullKey(path);
    const size_t cut = full.rfind('\\');
    if (full.empty() || cut == std::string::npos || cut + 1 >= full.size())
        return kNotMadeInBatch;
    const auto parent = Made.find(full.substr(0, cut));
    const std::string leaf = full.substr(cut + 1);
    // A name like an alias could be another entry's DOS name: such a name,
    // and one that cannot be made, goes the whole way, which says why.
    if (parent == Made.end() || leaf.find('~') != std::string::npos || !IsCreatableName(leaf) ||
        IsReplacingTemporary(leaf))
        return kNotMadeInBatch;
    // What the batch made there is all the folder holds; anything that came
    // there meanwhile under this very name makes the mkdir fail.
    if (MadeUpper.count(DosUpper(full))) return deAccessDenied;
    if (ParentKey != parent->first) {
        if (ParentFd >= 0) close(ParentFd);
        ParentKey.clear();
        bool outside = false;
        ParentFd = OpenInsideDrive(parent->second.Host, parent->second.Drive,
                                   O_PATH | O_DIRECTORY | O_CLOEXEC, 0, outside);
        if (ParentFd < 0) return kNotMadeInBatch;
        ParentKey = parent->first;
    }
    if (mkdirat(ParentFd, leaf.c_str(), 0777) != 0) return HostFailure(errno, false);
    const MadeFolder made = parent->second;
    const std::string host = JoinHost(made.Host, leaf);
    ForgetFolderNames(made.Host);
    NoteEntryMade(made.Host, leaf);
    NoteFolderMade(host);
    NoteFolderMadeInBatch(full, made.Drive, host);
    return deOk;
}
