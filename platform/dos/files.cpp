#include "platform/dos/files.h"

#include "platform/dos/attributes.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/folder_names.h"
#include "platform/dos/held_folders.h"
#include "platform/dos/host_entry.h"
#include "platform/dos/host_error.h"
#include "platform/dos/host_path.h"
#include "platform/dos/names.h"
#include "platform/dos/open_files.h"
#include "platform/dos/own_files.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <linux/openat2.h>
#include <string_view>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace {

// The folder an erase batch holds open, and its host path.
int BatchDepth = 0;
int HeldFolderFd = -1;
std::string HeldFolder;
// The absolute DOS folder (up to its last backslash) the held folder was
// reached by: the files of one folder follow each other in a tree copy, and
// the same folder need not be worked out from its DOS path for each.
std::string HeldDosFolder;

void ReleaseHeldFolder() {
    if (HeldFolderFd >= 0) close(HeldFolderFd);
    HeldFolderFd = -1;
    HeldFolder.clear();
    HeldDosFolder.clear();
}

// The DOS folder of an absolute path to an entry by name ("C:\SRC\P1.NC"
// gives "C:\SRC\"), or empty where the name itself moves the folder.
std::string AbsoluteDosFolder(const std::string& path) {
    const size_t cut = path.rfind('\\');
    if (path.size() < 4 || path[1] != ':' || path[2] != '\\' || cut == std::string::npos ||
        cut < 3 || cut + 1 >= path.size())
        return std::string();
    const std::string_view leaf = std::string_view(path).substr(cut + 1);
    if (leaf == "." || leaf == ".." || leaf.find('/') != std::string_view::npos)
        return std::string();
    return path.substr(0, cut + 1);
}

} // namespace

bool FolderBatchActive() {
    return BatchDepth > 0;
}

int HeldFolderFor(const ResolvedPath& r) {
    if (HeldFolderFd >= 0 && HeldFolder == r.HostDir) return HeldFolderFd;
    ReleaseHeldFolder();
    bool outside = false;
    const int fd =
        OpenInsideDrive(r.HostDir, r.Drive, O_PATH | O_DIRECTORY | O_CLOEXEC, 0, outside);
    if (fd < 0) return AT_FDCWD;
    HeldFolderFd = fd;
    HeldFolder = r.HostDir;
    return fd;
}

namespace {

// The file a path names, which must exist; 2 or 3 otherwise. With an
// identity the entry is the one of that host name in the path's folder, and
// only while it is still the same file. With `folder`, a bound entry is
// looked at by its name in the folder an erase batch holds, which is set
// there (AT_FDCWD: by its full path).
int ExistingEntry(const std::string& path, ResolvedPath& r, HostEntryInfo& info,
                  const HostIdentity* entry = nullptr, int* folder = nullptr) {
    const bool bound = entry && entry->Known();
    if (folder) *folder = AT_FDCWD;
    int rc = ResolveDosPath(path, r, !bound);
    if (rc) return rc;
    if (r.IsRoot()) return deAccessDenied;
    if (bound) {
        r.Leaf = entry->Name;
        r.Comps.back() = entry->Name;
        r.HostPath = JoinHost(r.HostDir, entry->Name);
        r.LeafExists = !IsReplacingTemporary(entry->Name);
    }
    if (!r.LeafExists) return deFileNotFound;
    if (folder && bound && BatchDepth > 0) *folder = HeldFolderFor(r);
    const bool byName = folder && *folder != AT_FDCWD;
    int err = byName ? StatHostEntry(*folder, r.Leaf.c_str(), info)
                     : StatHostEntry(AT_FDCWD, r.HostPath.c_str(), info);
    if (err) return HostFailure(err, true);
    if (bound) {
        // Only a link can lead out of the drive; the look says whether it is one.
        if (info.Link && !StaysInsideDrive(DriveRootAsResolved(r.Drive), r.HostPath))
            return deFileNotFound;
        if (!IsListedEntry(*entry, info)) {
            SetHostErrorText("the name now stands for another file");
            return deFileNotFound;
        }
    }
    if (r.Leaf[0] == '.') info.Attr |= faHidden;
    return deOk;
}

// The last component as the caller spelled it, for a name to be created.
std::string TypedLeaf(const std::string& path) {
    int drive;
    bool absolute;
    std::vector<std::string> comps;
    SplitDosPath(path, drive, absolute, comps);
    return comps.empty() ? std::string() : comps.back();
}

} // namespace

DosFile::~DosFile() {
    Close();
}

DosFile::DosFile(DosFile&& o) noexcept
    : Fd(o.Fd), Reading(o.Reading), Dev(o.Dev), Ino(o.Ino), Attr(o.Attr), Size(o.Size) {
    o.Fd = -1;
    o.Reading = false;
}

DosFile& DosFile::operator=(DosFile&& o) noexcept {
    if (this != &o) {
        Close();
        Fd = o.Fd;
        Reading = o.Reading;
        Dev = o.Dev;
        Ino = o.Ino;
        Attr = o.Attr;
        Size = o.Size;
        o.Fd = -1;
        o.Reading = false;
    }
    return *this;
}

namespace {

// Opens without ever waiting on a FIFO or a device that was put in the
// file's place after it was looked at, and keeps only regular files that
// really lie inside the drive.
int OpenRegular(const std::string& hostPath, int drive, int flags, int& fd, HostEntryInfo& st) {
    bool outside = false;
    fd = OpenInsideDrive(hostPath, drive, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666, outside);
    if (outside) return deFileNotFound;
    if (fd < 0) return HostFailure(errno, true);
    if (StatHostFd(fd, st) != 0 || !S_ISREG(st.Mode) || st.TooLarge) {
        close(fd);
        fd = -1;
        return deAccessDenied;
    }
    // O_NONBLOCK stays: a regular file ignores it, and clearing it would
    // cost two calls on every file a tree copy opens.
    return deOk;
}

} // namespace

int DosFile::Open(const std::string& path, int mode, const HostIdentity* entry) {
    Close();
    ClearHostError();
    if (mode != fmRead && mode != fmWrite && mode != fmReadWrite) return deInvalidAccess;
    // The program's own files follow no drive rule (own_files.h).
    if (mode == fmRead && !entry && IsOwnFile(path)) return OpenOwn(path);
    if (mode == fmRead && entry && entry->Known() && BatchDepth > 0) {
        const int rc = OpenHeld(path, *entry);
        if (rc != kUseWholePath) return rc;
    }
    ResolvedPath r;
    HostEntryInfo info;
    int rc = ExistingEntry(path, r, info, entry);
    if (rc) return rc;
    if ((info.Attr & (faDirectory | faSysFile)) || info.TooLarge) return deAccessDenied;
    // The owner's write bit is the read-only attribute; as the superuser the
    // host would let us write anyway, DOS would not.
    if (mode != fmRead && (info.Attr & faReadOnly)) return deAccessDenied;
    int flags = mode == fmRead ? O_RDONLY : mode == fmWrite ? O_WRONLY : O_RDWR;
    HostEntryInfo st;
    rc = OpenRegular(r.HostPath, r.Drive, flags, Fd, st);
    if (rc) return rc;
    if (entry && entry->Known() && !IsListedEntry(*entry, st)) {
        close(Fd);
        Fd = -1;
        return deFileNotFound;
    }
    return Opened(st, info.Attr, mode != fmWrite);
}

int DosFile::OpenHeld(const std::string& path, const HostIdentity& entry) {
    if (IsReplacingTemporary(entry.Name)) return deFileNotFound;
    // The entry is checked on its descriptor below, so a folder held for
    // the same DOS folder is the one the path names.
    const std::string dosFolder = AbsoluteDosFolder(path);
    int folder = AT_FDCWD;
    if (!dosFolder.empty() && HeldFolderFd >= 0 && dosFolder == HeldDosFolder) {
        folder = HeldFolderFd;
    } else {
        ResolvedPath r;
        const int rc = ResolveDosPath(path, r, false);
        if (rc) return rc;
        if (r.IsRoot()) return deAccessDenied;
        folder = HeldFolderFor(r);
        if (folder == AT_FDCWD) return kUseWholePath;
        HeldDosFolder = dosFolder;
    }
    // What is there now is opened without waiting (a FIFO or a device put in
    // the file's place) and then looked at: the look on the descriptor is
    // the check at the moment of use, and the one look a file needs.
    open_how how{};
    how.flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS;
    const long fd = syscall(SYS_openat2, folder, entry.Name.c_str(), &how, sizeof how);
    if (fd < 0) {
        if (errno == ENOENT) return deFileNotFound;
        // A link (followed only as far as the drive goes), a kernel without
        // the call: the whole path decides.
        return kUseWholePath;
    }
    HostEntryInfo st;
    if (StatHostFd(static_cast<int>(fd), st) != 0 || !IsListedEntry(entry, st)) {
        close(static_cast<int>(fd));
        SetHostErrorText("the name now stands for another file");
        return deFileNotFound;
    }
    if (!S_ISREG(st.Mode) || st.TooLarge) {
        close(static_cast<int>(fd));
        return deAccessDenied;
    }
    Fd = static_cast<int>(fd);
    uint8_t attr = st.Attr;
    if (entry.Name[0] == '.') attr |= faHidden;
    return Opened(st, attr, true);
}

int DosFile::Opened(const HostEntryInfo& st, uint8_t attr, bool reading) {
    Dev = st.Dev;
    Ino = st.Ino;
    Attr = attr;
    Size = st.Size;
    Reading = reading;
    if (Reading) NoteOpenForReading(Dev, Ino);
    return deOk;
}

int DosFile::OpenOwn(const std::string& path) {
    std::string reason;
    if (const int rc = OpenOwnFileForReading(path, Fd, reason)) {
        SetHostErrorText(reason);
        return rc;
    }
    HostEntryInfo st;
    if (StatHostFd(Fd, st) != 0 || st.TooLarge) {
        close(Fd);
        Fd = -1;
        return deAccessDenied;
    }
    return Opened(st, st.Attr, true);
}

int DosFile::Create(const std::string& path) {
    Close();
    ClearHostError();
    ResolvedPath r;
    int rc = ResolveDosPath(path, r);
    if (rc) return rc;
    if (r.IsRoot() || r.LeafTaken) return deAccessDenied;
    HostEntryInfo st;
    if (r.LeafExists) {
        HostEntryInfo info;
        int err = StatHostEntry(AT_FDCWD, r.HostPath.c_str(), info);
        if (err) return HostFailure(err, true);
        if (info.Attr & (faDirectory | faSysFile | faReadOnly)) return deAccessDenied;
        if (IsOpenForReading(info.Dev, info.Ino)) {
            SetHostErrorText("the file is open for reading");
            return deAccessDenied;
        }
        rc = OpenRegular(r.HostPath, r.Drive, O_RDWR | O_TRUNC, Fd, st);
    } else {
        if (!IsCreatableName(TypedLeaf(path))) return dePathNotFound;
        rc = OpenRegular(r.HostPath, r.Drive, O_RDWR | O_CREAT | O_EXCL, Fd, st);
        ForgetFolderNames(r.HostDir);
        NoteEntryMade(r.HostDir, r.Leaf);
    }
    if (rc) return rc;
    Dev = st.Dev;
    Ino = st.Ino;
    Reading = false;
    return deOk;
}

int DosFile::BlockRead(void* buf, uint32_t count, uint32_t& done) {
    done = 0;
    ClearHostError();
    if (Fd < 0) return deFileNotOpen;
    char* p = static_cast<char*>(buf);
    while (done < count) {
        ssize_t n = read(Fd, p + done, count - done);
        if (n > 0) {
            done += uint32_t(n);
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            int err = errno;
            SetHostError(err);
            return err == EBADF ? deAccessDenied : deDiskRead;
        }
    }
    return deOk;
}

int DosFile::BlockWrite(const void* buf, uint32_t count, uint32_t& done) {
    done = 0;
    ClearHostError();
    if (Fd < 0) return deFileNotOpen;
    return WriteHostBlock(Fd, buf, count, done);
}

int DosFile::Seek(int64_t pos) {
    ClearHostError();
    if (Fd < 0) return deFileNotOpen;
    if (pos < 0 || pos > 0x7FFFFFFFLL) return deInvalidData;
    if (lseek(Fd, off_t(pos), SEEK_SET) < 0) return HostFailure(errno, true);
    return deOk;
}

int DosFile::FilePos(int64_t& pos) {
    pos = 0;
    if (Fd < 0) return deFileNotOpen;
    off_t p = lseek(Fd, 0, SEEK_CUR);
    if (p < 0) return HostFailure(errno, true);
    pos = p;
    return deOk;
}

int DosFile::FileSize(int32_t& size) {
    size = 0;
    if (Fd < 0) return deFileNotOpen;
    struct stat st {};
    if (fstat(Fd, &st) != 0) return HostFailure(errno, true);
    size = int32_t(st.st_size > 0x7FFFFFFFLL ? 0x7FFFFFFFLL : st.st_size);
    return deOk;
}

int DosFile::Close() {
    if (Fd < 0) return deFileNotOpen;
    if (Reading) NoteClosedForReading(Dev, Ino);
    Reading = false;
    int rc = close(Fd);
    Fd = -1;
    // A network file system may report a lost write only here.
    if (rc != 0 && errno != EINTR) {
        SetHostError(errno);
        return deDiskWrite;
    }
    return deOk;
}

EraseBatch::EraseBatch() {
    ++BatchDepth;
}

EraseBatch::~EraseBatch() {
    if (--BatchDepth == 0) {
        ReleaseHeldFolder();
        ReleaseHeldTarget();
    }
}

int Erase(const std::string& path, const HostIdentity* entry) {
    ClearHostError();
    ResolvedPath r;
    HostEntryInfo info;
    int folder = AT_FDCWD;
    int rc = ExistingEntry(path, r, info, entry, &folder);
    if (rc) return rc;
    // The tree delete counts on a read-only file staying where it is.
    if (info.Attr & (faDirectory | faReadOnly)) return deAccessDenied;
    const int gone =
        folder != AT_FDCWD ? unlinkat(folder, r.Leaf.c_str(), 0) : unlink(r.HostPath.c_str());
    if (gone != 0) return HostFailure(errno, true);
    ForgetFolderNames(r.HostDir);
    return deOk;
}

int Rename(const std::string& oldPath, const std::string& newPath, const HostIdentity* entry) {
    ClearHostError();
    ResolvedPath from, to;
    HostEntryInfo info;
    int rc = ExistingEntry(oldPath, from, info, entry);
    if (rc) return rc;
    rc = ResolveDosPath(newPath, to);
    if (rc) return rc;
    if (from.Drive != to.Drive) return deNotSameDevice;
    if (to.IsRoot()) return deAccessDenied;
    std::string typed = TypedLeaf(newPath);
    if (!IsCreatableName(typed)) return dePathNotFound;
    std::string target = JoinHost(to.HostDir, typed);
    // An entry listed by its alias may still take its own name in other case.
    bool sameEntry = (to.LeafExists && to.HostPath == from.HostPath) ||
                     (to.LeafTaken && to.HostDir == from.HostDir && DosEqualNoCase(typed, from.Leaf));
    if ((to.LeafExists || to.LeafTaken) && !sameEntry) return deAccessDenied;
    if (sameEntry && typed == from.Leaf) return deOk;
    if (sameEntry) {
        // Only the spelling changes; the host has the entry under the old one.
        if (rename(from.HostPath.c_str(), target.c_str()) != 0) return HostFailure(errno, true);
    } else if (renameat2(AT_FDCWD, from.HostPath.c_str(), AT_FDCWD, target.c_str(),
                         RENAME_NOREPLACE) != 0) {
        int err = errno;
        if (err != EINVAL && err != ENOSYS) return HostFailure(err, true);
        struct stat st {};
        if (lstat(target.c_str(), &st) == 0) return deAccessDenied;
        if (rename(from.HostPath.c_str(), target.c_str()) != 0) return HostFailure(errno, true);
    }
    if (info.Attr & faDirectory) {
        ForgetFolderNames(); // every listing below it has moved
    } else {
        ForgetFolderNames(from.HostDir);
        ForgetFolderNames(to.HostDir);
    }
    NoteEntryMade(to.HostDir, typed);
    return deOk;
}

int GetFileAttr(const std::string& path, uint8_t& attr) {
    ClearHostError();
    attr = 0;
    ResolvedPath r;
    HostEntryInfo info;
    int rc = ResolveDosPath(path, r);
    if (rc) return rc;
    if (r.IsRoot()) {
        attr = faDirectory;
        return deOk;
    }
    rc = ExistingEntry(path, r, info);
    if (rc) return rc;
    attr = info.Attr;
    return deOk;
}

int CheckListedEntry(const std::string& path, const HostIdentity& entry) {
    ClearHostError();
    ResolvedPath r;
    HostEntryInfo info;
    return ExistingEntry(path, r, info, &entry);
}

int GetHostFileSize(const std::string& path, const HostIdentity& entry, int64_t& size) {
    ClearHostError();
    size = 0;
    ResolvedPath r;
    HostEntryInfo info;
    const int rc = ExistingEntry(path, r, info, &entry);
    if (rc == deOk) size = info.HostSize;
    return rc;
}

int SetFileAttr(const std::string& path, uint8_t attr) {
    ClearHostError();
    ResolvedPath r;
    HostEntryInfo info;
    int rc = ExistingEntry(path, r, info);
    if (rc) return rc;
    if (info.Attr & faSysFile) return deAccessDenied;
    if (info.Attr & faDirectory) return deOk;
    mode_t mode = info.Mode & 07777;
    mode = (attr & faReadOnly) ? (mode & ~mode_t(S_IWUSR)) : (mode | S_IWUSR);
    if (chmod(r.HostPath.c_str(), mode) != 0) return HostFailure(errno, true);
    return deOk;
}
