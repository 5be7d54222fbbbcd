#include "platform/dos/host_path.h"

#include "platform/dos/dos_error.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/drives.h"
#include "platform/dos/folder_names.h"
#include "platform/dos/host_error.h"
#include "platform/dos/names.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <linux/openat2.h>
#include <string_view>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <unordered_map>

std::string JoinHost(const std::string& dir, const std::string& name) {
    if (!dir.empty() && dir.back() == '/') return dir + name;
    return dir + '/' + name;
}

namespace {

// Finds the host entry a typed component means in hostDir, as
// FolderNames::Lookup has it. Returns 0 (found), ENOENT, or another errno;
// with ENOENT, taken says whether a host entry spelled so ignoring case is
// there (a name no new entry may take).
int FindComponent(const std::string& hostDir, const std::string& typed, std::string& host,
                  bool& maybeLink, bool& taken) {
    taken = false;
    if (typed.find('\0') != std::string::npos || IsReplacingTemporary(typed)) return ENOENT;
    struct stat st {};
    maybeLink = true;
    const bool exact = typed.size() <= NAME_MAX && lstat(JoinHost(hostDir, typed).c_str(), &st) == 0;
    int err = errno;
    // A name that is not a DOS name is the host's own; a DOS name is so only
    // while no twin in other case has made it an alias.
    struct stat folder {};
    if (exact && (!IsValid83(typed) || (stat(hostDir.c_str(), &folder) == 0 &&
                                         ShownAsItself(folder, typed)))) {
        host = typed;
        maybeLink = S_ISLNK(st.st_mode);
        return 0;
    }
    if (!exact && typed.size() <= NAME_MAX && err != ENOENT) return err;
    // A name that is not there and is no alias (every alias has its "~")
    // can reach only a twin in other case. The folder's twin index knows
    // of those without reading the folder again after each entry made in
    // it: a tree copy makes hundreds of folders in folders just made.
    if (!exact && typed.size() <= NAME_MAX && typed.find('~') == std::string::npos) {
        std::string twin;
        if (!FindTwin(hostDir, typed, twin, &err)) {
            if (err) return err;
            return ENOENT;
        }
    }
    auto names = GetFolderNames(hostDir, err);
    if (!names) return err;
    long i = names->Lookup(typed);
    if (i < 0) {
        taken = exact || names->Twin(typed) >= 0;
        return ENOENT;
    }
    host = names->Host[size_t(i)];
    if (exact && host == typed) maybeLink = S_ISLNK(st.st_mode);
    return 0;
}

} // namespace

int FindHostName(const std::string& hostDir, const std::string& typed, std::string& host) {
    bool maybeLink = true, taken = false;
    return FindComponent(hostDir, typed, host, maybeLink, taken);
}

namespace {

bool IsFolder(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Within(const std::string& root, const std::string& path) {
    if (root == "/") return !path.empty() && path[0] == '/';
    return path.compare(0, root.size(), root) == 0 &&
           (path.size() == root.size() || path[root.size()] == '/');
}

// Folders already resolved, by drive and the components that led there: a
// tree operation looks up thousands of names in a few folders, and walking
// each from the drive's root again costs several calls per component.
// Aliases stay with their entries, so a path keeps meaning one host folder;
// an entry is used only while that folder is still the one found (device and
// inode), which also catches a component swapped for a link since.
struct ResolvedFolder {
    std::string Host;
    std::vector<std::string> Comps;
    dev_t Dev;
    ino_t Ino;
};
std::unordered_map<std::string, ResolvedFolder> Resolved;
// Enough for the folders of a big tree, walked and then copied.
constexpr size_t kResolvedMax = 4096;

// Whether a kept folder is still the one that was found.
bool StillTheSame(const ResolvedFolder& f) {
    struct stat st {};
    return stat(f.Host.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_dev == f.Dev &&
           st.st_ino == f.Ino;
}

void Remember(const std::string& key, const std::string& host,
              const std::vector<std::string>& comps, const struct stat& st) {
    if (Resolved.size() >= kResolvedMax) Resolved.clear();
    Resolved[key] = ResolvedFolder{host, comps, st.st_dev, st.st_ino};
}

std::string ResolvedKey(int drive, const std::vector<std::string>& comps, size_t count) {
    std::string key(1, char('A' + drive));
    for (size_t i = 0; i < count; ++i) {
        key += '\0';
        key += comps[i];
    }
    return key;
}

} // namespace

void ForgetResolvedFolders() {
    Resolved.clear();
}

bool StaysInsideDrive(const std::string& root, const std::string& hostPath) {
    struct stat st {};
    if (lstat(hostPath.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    char real[PATH_MAX];
    // A dangling link leads nowhere: it stays an entry nothing opens.
    if (!realpath(hostPath.c_str(), real)) return true;
    return Within(root, real);
}

namespace {

// Whether what fd has open really lies inside the drive whose folder is
// root, checked at the moment of use: a component may have been swapped for
// a link since the path was resolved.
bool FdInsideDrive(int fd, const std::string& root) {
    char link[64], real[PATH_MAX];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t n = readlink(link, real, sizeof real - 1);
    // Without /proc there is nothing more to ask; resolution checked each link.
    if (n < 0) return errno == ENOENT || errno == ENOTDIR;
    real[n] = '\0';
    return Within(root, real);
}

// A path the resolution made: the drive's folder, then names, none of them
// "." or "..", so that the path as it stands is where it leads if no link
// is on the way.
bool PlainPathBelow(const std::string& root, const std::string& path) {
    if (!Within(root, path)) return false;
    for (size_t i = root == "/" ? 0 : root.size(); i < path.size();) {
        const size_t j = std::min(path.find('/', i + 1), path.size());
        const std::string_view comp(path.data() + i + 1, j - i - 1);
        if (comp == "." || comp == "..") return false;
        i = j;
    }
    return true;
}

// Whether the kernel refuses links on the way of an open (it did not know
// how before 5.6, and a sandbox may forbid the call).
bool NoLinksOpenUsable = true;

} // namespace

int OpenInsideDrive(const std::string& hostPath, int drive, int flags, unsigned mode,
                    bool& outside) {
    outside = false;
    const std::string& root = DriveRootAsResolved(drive);
    // No drive, nothing inside it.
    if (root.empty()) {
        outside = true;
        return -1;
    }
    if (NoLinksOpenUsable && PlainPathBelow(root, hostPath)) {
        open_how how{};
        how.flags = static_cast<uint64_t>(flags);
        how.mode = (flags & (O_CREAT | O_TMPFILE)) ? mode : 0;
        how.resolve = RESOLVE_NO_SYMLINKS;
        const long fd = syscall(SYS_openat2, AT_FDCWD, hostPath.c_str(), &how, sizeof how);
        if (fd >= 0) return static_cast<int>(fd);
        if (errno == ENOSYS || errno == E2BIG) NoLinksOpenUsable = false;
        // A link on the way is opened as before and then looked at, and so
        // is whatever a sandbox or the flags may have refused to this call
        // alone; every other failure is the path's own.
        else if (errno != ELOOP && errno != EPERM && errno != EINVAL)
            return -1;
    }
    const int fd = open(hostPath.c_str(), flags, static_cast<mode_t>(mode));
    if (fd < 0) return -1;
    if (!FdInsideDrive(fd, root)) {
        close(fd);
        outside = true;
        return -1;
    }
    return fd;
}

int ResolveDosPath(const std::string& dosPath, ResolvedPath& r, bool lookUpLeaf) {
    r = ResolvedPath{};
    std::string full;
    if (dosPath.empty() || dosPath.find('\0') != std::string::npos) return dePathNotFound;
    int rc = ExpandDosPath(dosPath, full);
    if (rc) return rc;
    int drive;
    bool absolute;
    std::vector<std::string> typed;
    SplitDosPath(dosPath, drive, absolute, typed);
    if (drive < 0) drive = GetCurrentDrive();
    if (drive > 25) return deInvalidDrive;
    std::vector<std::string> comps;
    if (!absolute) comps = DriveCurrentComps(drive);
    comps.insert(comps.end(), typed.begin(), typed.end());
    NormalizeComps(comps);
    r.Drive = drive;
    // A folder kept from before and still the same proves the drive is
    // there (an unmounted drive would show another folder, or none), so the
    // drive's own folder is looked at only when walking from its root.
    std::string root = DriveRootAsResolved(drive);
    std::string dir = root;
    size_t start = 0;
    const std::string key = comps.size() > 1 ? ResolvedKey(drive, comps, comps.size() - 1) : "";
    if (!key.empty() && !root.empty()) {
        auto hit = Resolved.find(key);
        // The folder itself, as a walk kept it, is the same folder.
        if (hit == Resolved.end()) hit = Resolved.find(key + '\1');
        if (hit != Resolved.end()) {
            // A caller that names the entry itself checks that entry's device
            // and inode, which no longer match if the folder on the way was
            // swapped: the folder then needs no look of its own.
            if (!lookUpLeaf || StillTheSame(hit->second)) {
                dir = hit->second.Host;
                r.Comps = hit->second.Comps;
                start = comps.size() - 1;
            } else {
                Resolved.erase(hit);
            }
        }
        // A folder not kept yet (one just made) is walked to from the
        // nearest folder above it that is kept and still the same.
        for (size_t k = comps.size() - 2; start == 0 && k > 0; --k) {
            auto above = Resolved.find(ResolvedKey(drive, comps, k));
            if (above == Resolved.end() || !StillTheSame(above->second)) continue;
            dir = above->second.Host;
            r.Comps = above->second.Comps;
            start = k;
        }
    }
    if (start == 0) {
        root = DriveRoot(drive);
        if (root.empty()) return DriveNotMounted(drive) ? deDriveNotReady : deInvalidDrive;
        dir = root;
    }
    for (size_t i = start; i < comps.size(); ++i) {
        std::string host;
        bool maybeLink = true, taken = false;
        const bool last = i + 1 == comps.size();
        int err =
            last && !lookUpLeaf ? ENOENT : FindComponent(dir, comps[i], host, maybeLink, taken);
        // A link that leads out of the drive is not there at all.
        if (!err && maybeLink && !StaysInsideDrive(root, JoinHost(dir, host))) err = ENOENT;
        if (err && !(last && err == ENOENT)) {
            SetHostError(err);
            return dePathNotFound;
        }
        if (last) {
            struct stat st {};
            if (!key.empty() && start + 1 < comps.size() && stat(dir.c_str(), &st) == 0)
                Remember(key, dir, r.Comps, st);
            r.HostDir = dir;
            r.LeafExists = err == 0;
            r.LeafTaken = taken;
            r.Leaf = err ? comps[i] : host;
            r.Comps.push_back(r.Leaf);
            r.HostPath = JoinHost(dir, r.Leaf);
            return deOk;
        }
        dir = JoinHost(dir, host);
        r.Comps.push_back(host);
        if (!IsFolder(dir)) {
            SetHostError(ENOTDIR);
            return dePathNotFound;
        }
    }
    // The root of the drive itself.
    r.HostDir = root;
    r.HostPath = root;
    r.LeafExists = true;
    return deOk;
}

int ResolveDosFolder(const std::string& dosPath, ResolvedPath& r) {
    int drive;
    bool absolute;
    std::vector<std::string> comps;
    SplitDosPath(dosPath, drive, absolute, comps);
    if (drive < 0) drive = GetCurrentDrive();
    std::string key;
    if (drive <= 25 && absolute && !comps.empty()) {
        NormalizeComps(comps);
        key = ResolvedKey(drive, comps, comps.size());
        key += '\1'; // a folder itself, not the folder of a name
        auto hit = Resolved.find(key);
        if (hit != Resolved.end()) {
            if (!hit->second.Comps.empty() && StillTheSame(hit->second)) {
                r = ResolvedPath{};
                r.Drive = drive;
                r.Comps = hit->second.Comps;
                r.HostPath = hit->second.Host;
                r.HostDir = r.HostPath.substr(0, r.HostPath.rfind('/'));
                // assign(1, '/'): GCC 12 warns falsely (-Wrestrict) on = "/" here.
                if (r.HostDir.empty()) r.HostDir.assign(1, '/');
                r.Leaf = r.Comps.back();
                r.LeafExists = true;
                return deOk;
            }
            Resolved.erase(hit);
        }
    }
    int rc = ResolveDosPath(dosPath, r);
    if (rc) return rc;
    struct stat st {};
    if (!r.LeafExists || stat(r.HostPath.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return dePathNotFound;
    if (!key.empty() && !r.IsRoot()) Remember(key, r.HostPath, r.Comps, st);
    return deOk;
}

int DosToHostPath(const std::string& dosPath, std::string& hostPath) {
    ResolvedPath r;
    int rc = ResolveDosPath(dosPath, r);
    hostPath = rc ? std::string() : r.HostPath;
    return rc;
}

int HostToDosPath(const std::string& hostPath, std::string& dosPath) {
    dosPath.clear();
    int best = -1;
    size_t bestLen = 0;
    for (int n = 0; n < 26; ++n) {
        std::string root = DriveRoot(n);
        if (root.empty() || root.size() < bestLen || (best >= 0 && root.size() == bestLen))
            continue;
        bool inside = root == "/"
                          ? !hostPath.empty() && hostPath[0] == '/'
                          : hostPath.compare(0, root.size(), root) == 0 &&
                                (hostPath.size() == root.size() || hostPath[root.size()] == '/');
        if (inside) {
            best = n;
            bestLen = root.size();
        }
    }
    if (best < 0) return dePathNotFound;
    std::string dir = DriveRoot(best);
    dosPath = std::string(1, char('A' + best)) + ":\\";
    size_t i = dir == "/" ? 1 : dir.size();
    bool first = true;
    while (i < hostPath.size()) {
        if (hostPath[i] == '/') {
            ++i;
            continue;
        }
        size_t j = hostPath.find('/', i);
        if (j == std::string::npos) j = hostPath.size();
        std::string comp = hostPath.substr(i, j - i);
        i = j;
        if (comp == ".") continue;
        if (!first) dosPath += '\\';
        dosPath += DosNameIn(dir, comp);
        dir = JoinHost(dir, comp);
        first = false;
    }
    return deOk;
}
