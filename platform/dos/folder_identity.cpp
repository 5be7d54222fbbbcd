/*
 * Resolves both DOS folders to real host paths and compares them by device and inode. Containment
 * is decided by climbing from the inner folder one parent at a time. The answer is meaningful only
 * when the returned code is 0; on any failure it stays false.
 */
#include "platform/dos/folder_identity.h"

#include "platform/dos/dos_error.h"
#include "platform/dos/host_error.h"
#include "platform/dos/host_path.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>

namespace {

// real is set only on success; being canonical, it is absolute and free of links, so cutting
// components off it gives true parents.
int FolderStat(const std::string& dos, std::string& real, struct stat& st) {
    ResolvedPath r;
    int rc = ResolveDosFolder(dos, r);
    if (rc) return rc;
    char buf[PATH_MAX];
    if (!realpath(r.HostPath.c_str(), buf)) return dePathNotFound;
    if (stat(buf, &st) != 0) return HostFailure(errno, false);
    real = buf;
    return deOk;
}

} // namespace

int SameHostFolder(const std::string& dosA, const std::string& dosB, bool& same) {
    same = false;
    std::string ra, rb;
    struct stat a {
    }, b{};
    int rc = FolderStat(dosA, ra, a);
    if (!rc) rc = FolderStat(dosB, rb, b);
    if (rc) return rc;
    same = a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    return deOk;
}

int FolderWithin(const std::string& dosInner, const std::string& dosOuter, bool& within) {
    within = false;
    std::string inner, outer;
    struct stat in {
    }, out{};
    int rc = FolderStat(dosInner, inner, in);
    if (!rc) rc = FolderStat(dosOuter, outer, out);
    if (rc) return rc;
    // Up the inner folder's real chain to the host's root.
    for (;;) {
        struct stat st {};
        if (stat(inner.c_str(), &st) == 0 && st.st_dev == out.st_dev && st.st_ino == out.st_ino) {
            within = true;
            return deOk;
        }
        // Tested after the comparison, so an outer folder that is the host's root still matches.
        if (inner == "/") return deOk;
        size_t slash = inner.rfind('/');
        // "/a/b" becomes "/a", then "/"; cutting at slash 0 would leave an empty path.
        inner = slash == 0 ? "/" : inner.substr(0, slash);
    }
}
