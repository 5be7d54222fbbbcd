#include "platform/dos/directories.h"

#include "platform/dos/dos_error.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/folder_names.h"
#include "platform/dos/held_folders.h"
#include "platform/dos/host_error.h"
#include "platform/dos/host_path.h"
#include "platform/dos/names.h"
#include "platform/dos/temporary_names.h"

#include <sys/stat.h>
#include <unistd.h>
#include <vector>

int MkDir(const std::string& path) {
    ClearHostError();
    if (const int rc = MkDirInMadeFolder(path); rc != kNotMadeInBatch) return rc;
    ResolvedPath r;
    int rc = ResolveDosPath(path, r);
    if (rc) return rc;
    if (r.LeafExists || r.LeafTaken) return deAccessDenied;
    int drive;
    bool absolute;
    std::vector<std::string> comps;
    SplitDosPath(path, drive, absolute, comps);
    if (comps.empty() || !IsCreatableName(comps.back())) return dePathNotFound;
    if (mkdir(r.HostPath.c_str(), 0777) != 0) return HostFailure(errno, false);
    ForgetFolderNames(r.HostDir);
    NoteEntryMade(r.HostDir, r.Leaf);
    NoteFolderMade(r.HostPath);
    NoteFolderMadeInBatch(path, r.Drive, r.HostPath);
    return deOk;
}

int RmDir(const std::string& path) {
    ClearHostError();
    ResolvedPath r;
    int rc = ResolveDosPath(path, r);
    if (rc) return rc;
    if (!r.LeafExists) return dePathNotFound;
    if (r.IsRoot()) return deAccessDenied;
    struct stat st {};
    // lstat looks at the entry itself, so a link to a directory is refused with access denied
    // instead of being followed.
    if (lstat(r.HostPath.c_str(), &st) != 0) return HostFailure(errno, false);
    if (!S_ISDIR(st.st_mode)) return S_ISLNK(st.st_mode) ? deAccessDenied : dePathNotFound;
    if (IsSomeCurrentDir(r.HostPath)) return deCurrentDirectory;
    if (rmdir(r.HostPath.c_str()) != 0) return HostFailure(errno, false);
    // The parent has lost an entry and the directory itself is gone, so names are forgotten under
    // both paths.
    ForgetFolderNames(r.HostDir);
    ForgetFolderNames(r.HostPath);
    return deOk;
}
