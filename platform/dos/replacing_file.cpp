#include "platform/dos/replacing_file.h"

#include "platform/dos/attributes.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/drives.h"
#include "platform/dos/folder_names.h"
#include "platform/dos/held_folders.h"
#include "platform/dos/host_entry.h"
#include "platform/dos/host_error.h"
#include "platform/dos/host_path.h"
#include "platform/dos/names.h"
#include "platform/dos/open_files.h"
#include "platform/dos/temporary_names.h"
#include "platform/signals/end_signals.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// ---- named temporaries removed when a signal ends the program ----
//
// Where the file system cannot hold an unnamed file, the temporary has a
// name until it is renamed; the end of the program removes it, from a
// handler too, so everything here is plain data.

constexpr int kSlots = 8;
char g_temps[kSlots][PATH_MAX];
volatile sig_atomic_t g_tempUsed[kSlots];
// The alarm too: it ends the program at once when a deferred end signal
// was not acted on in time (a long tree copy after a lost terminal), and
// would otherwise find a temporary made and not yet known to its handler.
const int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGALRM};
int g_tempCount = 0;

void RemoveTemps(const EndCause&) {
    for (int i = 0; i < kSlots; ++i)
        if (g_tempUsed[i]) {
            unlink(g_temps[i]);
            g_tempUsed[i] = 0;
        }
}

void InstallTempHandlers() {
    EndSignalsInstall();
    EndSignalsSetCleanup(esTemporaries, {nullptr, RemoveTemps});
}

void RemoveTempHandlers() {
    EndSignalsSetCleanup(esTemporaries, {});
}

int RegisterTemp(const std::string& path) {
    if (path.size() >= PATH_MAX) return -1;
    for (int i = 0; i < kSlots; ++i)
        if (!g_tempUsed[i]) {
            std::memcpy(g_temps[i], path.c_str(), path.size() + 1);
            g_tempUsed[i] = 1;
            if (g_tempCount++ == 0) InstallTempHandlers();
            return i;
        }
    return -1;
}

void UnregisterTemp(int slot) {
    if (slot < 0 || !g_tempUsed[slot]) return;
    g_tempUsed[slot] = 0;
    if (--g_tempCount == 0) RemoveTempHandlers();
}

// The few system calls that put a complete file in its place run with the
// end signals held, so that no temporary is left between them.
class HoldEndSignals {
public:
    HoldEndSignals() {
        sigset_t set;
        sigemptyset(&set);
        for (int sig : kEndSignals) sigaddset(&set, sig);
        sigprocmask(SIG_BLOCK, &set, &Old);
    }
    ~HoldEndSignals() { sigprocmask(SIG_SETMASK, &Old, nullptr); }

private:
    sigset_t Old;
};

std::string TempNameNow() {
    return NewTemporaryName();
}

std::string DirOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == 0) return "/";
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool UsableHostName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.size() <= NAME_MAX &&
           name.find('/') == std::string::npos && name.find('\0') == std::string::npos &&
           !IsReplacingTemporary(name);
}

bool g_namedOnly = false;

bool ProcFdUsable() {
    static int usable = -1;
    if (usable < 0) usable = access("/proc/self/fd", X_OK) == 0;
    return usable == 1 && !g_namedOnly;
}

// Whether the kernel links an open unnamed file by its descriptor for us
// (before 6.10 only a privileged process could).
bool LinkByDescriptor = true;

// Gives the unnamed file fd the name `name` (relative to dir, as for
// linkat); the name must be free.
int LinkUnnamed(int fd, int dir, const std::string& name) {
    if (LinkByDescriptor) {
        if (linkat(fd, "", dir, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
        if (errno != ENOENT && errno != EPERM && errno != EINVAL) return -1;
    }
    char proc[64];
    snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
    const int rc = linkat(AT_FDCWD, proc, dir, name.c_str(), AT_SYMLINK_FOLLOW);
    // Refused by descriptor but done through its name: the kernel's rule,
    // not this file's.
    if (rc == 0 && LinkByDescriptor) LinkByDescriptor = false;
    return rc;
}

// Puts temp (complete) in leaf's place. Where the file system refuses to
// rename over a file (SFTP servers without the POSIX rename), the old file
// goes aside under a hidden name of its own first, and is removed once the
// new one is in place; at no moment is a cut file under the real name.
int RenameOver(int dir, const std::string& temp, const std::string& leaf) {
    if (renameat(dir, temp.c_str(), dir, leaf.c_str()) == 0) return 0;
    const int err = errno;
    if (err != EPERM && err != EEXIST && err != ENOTEMPTY && err != EBUSY && err != EOPNOTSUPP &&
        err != ENOSYS && err != EACCES)
        return err;
    const std::string leafName = BaseOf(leaf);
    const std::string aside = leaf.substr(0, leaf.size() - leafName.size()) + ".vdold-" +
                              NewTemporaryName().substr(std::strlen(ReplacingTemporaryPrefix));
    if (renameat(dir, leaf.c_str(), dir, aside.c_str()) != 0) return err;
    if (renameat(dir, temp.c_str(), dir, leaf.c_str()) != 0) {
        const int again = errno;
        renameat(dir, aside.c_str(), dir, leaf.c_str());
        return again;
    }
    unlinkat(dir, aside.c_str(), 0);
    return 0;
}

// Gives temp the name leaf, which must be free, on a file system that has
// neither the renaming that refuses a taken name nor hard links.
int RenameIntoFree(int dir, const std::string& temp, const std::string& leaf) {
    struct stat st {};
    if (fstatat(dir, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return EEXIST;
    return renameat(dir, temp.c_str(), dir, leaf.c_str()) == 0 ? 0 : errno;
}

// The folder a tree copy writes in, held while an EraseBatch lives: the DOS
// folder it was named by, its host path and drive, and what the drive's file
// system refused (asked once, not for every file: each refusal is a round
// trip to a file server).
struct HeldTargetFolder {
    int Fd = -1; // O_PATH, opened inside the drive
    std::string DosDir;
    std::string Host;
    int Drive = -1;
    bool NoUnnamed = false;   // no O_TMPFILE there
    bool NoNoReplace = false; // no renaming that refuses a taken name
};
HeldTargetFolder g_target;

void LetGoOfTarget() {
    if (g_target.Fd >= 0) close(g_target.Fd);
    g_target.Fd = -1;
    g_target.DosDir.clear();
    g_target.Host.clear();
}

// Holds the folder r (just resolved from dosDir) for the files to come.
void HoldTarget(const std::string& dosDir, const ResolvedPath& r) {
    const int drive = g_target.Drive;
    LetGoOfTarget();
    bool outside = false;
    const int fd = OpenInsideDrive(r.HostPath, r.Drive, O_PATH | O_DIRECTORY | O_CLOEXEC, 0, outside);
    if (fd < 0) return;
    // What one folder of a drive refused, the next one will: a drive is
    // mostly one file system, and a wrong guess only costs the plain way.
    const bool sameDrive = drive == r.Drive;
    g_target.NoUnnamed = sameDrive && g_target.NoUnnamed;
    g_target.NoNoReplace = sameDrive && g_target.NoNoReplace;
    g_target.Fd = fd;
    g_target.DosDir = dosDir;
    g_target.Host = r.HostPath;
    g_target.Drive = r.Drive;
}

} // namespace

void ReleaseHeldTarget() {
    LetGoOfTarget();
    ForgetFoldersMadeInBatch();
}

void RemoveOrphanedTemporaries(const std::string& dosDir) {
    ResolvedPath r;
    if (ResolveDosFolder(dosDir, r) == deOk) RemoveStaleTemporaries(r.HostPath, r.Drive);
}

void ReplacingFilesUseNamedTemporaries(bool named) {
    g_namedOnly = named;
}

ReplacingFile::~ReplacingFile() {
    Abandon();
}

int ReplacingFile::Fail(int code, const std::string& what, int err) {
    if (err) SetHostError(err);
    Why = what;
    // A code's bare text says less than the reason behind it.
    if (!LastHostError().empty() && what == DosErrorText(code))
        Why = LastHostError();
    else if (!LastHostError().empty())
        Why += ": " + LastHostError();
    Abandon();
    return code;
}

int ReplacingFile::Begin(const std::string& dosPath, ReplaceRule rule, const HostIdentity* expect) {
    Abandon();
    ClearHostError();
    Why.clear();
    ResolvedPath r;
    int rc = ResolveDosPath(dosPath, r);
    if (rc) return Fail(rc, DosErrorText(rc));
    if (r.IsRoot()) return Fail(deAccessDenied, "It is a directory");
    if (r.LeafTaken) return Fail(deAccessDenied, "Another entry has that name in other case");
    struct stat st {};
    // A link out of the drive is not there, yet its name is taken: writing
    // would have to replace the link or go through it.
    if (!r.LeafExists && lstat(r.HostPath.c_str(), &st) == 0)
        return Fail(deFileNotFound, "It leads out of the drive");
    if (!r.LeafExists) {
        int drive;
        bool absolute;
        std::vector<std::string> comps;
        SplitDosPath(dosPath, drive, absolute, comps);
        if (comps.empty() || !IsCreatableName(comps.back()))
            return Fail(dePathNotFound, "The name cannot be created");
    }
    return Start(r.Drive, r.HostDir, r.Leaf, r.LeafExists, rule, expect);
}

int ReplacingFile::BeginHostName(const std::string& dosDir, const std::string& hostName,
                                 ReplaceRule rule, const HostIdentity* expect) {
    Abandon();
    ClearHostError();
    Why.clear();
    ResolvedPath r;
    // The folder of the last file of a tree copy is still the one held.
    if (FolderBatchActive() && g_target.Fd >= 0 && g_target.DosDir == dosDir) {
        r.Drive = g_target.Drive;
        r.HostPath = g_target.Host;
    } else if (FolderMadeInBatch(dosDir, r.Drive, r.HostPath)) {
        // Opened inside the drive as any folder held; gone or swapped for a
        // link since, it is looked up the whole way.
        HoldTarget(dosDir, r);
        if (g_target.Fd < 0 || g_target.DosDir != dosDir) {
            ForgetFolderMadeInBatch(dosDir);
            return BeginHostName(dosDir, hostName, rule, expect);
        }
    } else {
        int rc = ResolveDosFolder(dosDir, r);
        if (rc) return Fail(rc, DosErrorText(rc));
        if (FolderBatchActive()) HoldTarget(dosDir, r);
    }
    if (!UsableHostName(hostName)) return Fail(dePathNotFound, "The name cannot be created");
    // A name that must be free is looked at when the file is put in place,
    // where linking refuses a taken one anyway; one look per file is what a
    // tree copy can spare.
    struct stat st {};
    const std::string path = JoinHost(r.HostPath, hostName);
    const bool exists = rule != rrAbsent && lstat(path.c_str(), &st) == 0;
    if (exists && !StaysInsideDrive(DriveRootAsResolved(r.Drive), path))
        return Fail(deFileNotFound, "It leads out of the drive");
    return Start(r.Drive, r.HostPath, hostName, exists, rule, expect);
}

int ReplacingFile::BeginOwnFile(const std::string& hostPath) {
    Abandon();
    ClearHostError();
    Why.clear();
    struct stat st {};
    const bool exists = lstat(hostPath.c_str(), &st) == 0;
    return Start(-1, DirOf(hostPath), BaseOf(hostPath), exists, rrAny, nullptr);
}

int ReplacingFile::Start(int drive, const std::string& hostDir, const std::string& leaf,
                         bool leafExists, ReplaceRule rule, const HostIdentity* expect) {
    Rule = rule;
    Expect = expect ? *expect : HostIdentity{};
    Folder = hostDir;
    Leaf = leaf;
    if (leafExists) {
        HostEntryInfo info;
        const std::string path = JoinHost(hostDir, leaf);
        int err = StatHostEntry(AT_FDCWD, path.c_str(), info);
        if (err) return Fail(DosCodeOfErrno(err, true), "Cannot look at the file", err);
        if (info.Attr & faDirectory) return Fail(deAccessDenied, "It is a directory");
        if (info.Attr & faSysFile) return Fail(deAccessDenied, "It is not a plain file");
        if (info.Attr & faReadOnly) return Fail(deAccessDenied, "The file is read-only");
        if (rule == rrAbsent) return Fail(deAccessDenied, "A file of that name exists");
        if (rule == rrSame && !IsListedEntry(Expect, info))
            return Fail(deFileNotFound, "The name now stands for another file");
        // Writing a file over itself under a second name would read what it
        // is writing.
        if (IsOpenForReading(info.Dev, info.Ino))
            return Fail(deAccessDenied, "The file is open for reading");
        // Through a link the file it points to is replaced, not the link.
        char real[PATH_MAX];
        if (!realpath(path.c_str(), real))
            return Fail(DosCodeOfErrno(errno, true), "Cannot look at the file", errno);
        Folder = DirOf(real);
        Leaf = BaseOf(real);
        struct stat old {};
        HostEntryInfo oldInfo;
        if (stat(real, &old) != 0)
            return Fail(DosCodeOfErrno(errno, true), "Cannot look at the file", errno);
        if ((err = StatHostEntry(AT_FDCWD, real, oldInfo)) != 0)
            return Fail(DosCodeOfErrno(err, true), "Cannot look at the file", err);
        Mode = old.st_mode & 07777;
        HaveOwner = true;
        Uid = old.st_uid;
        Gid = old.st_gid;
        Expect.Dev = oldInfo.Dev;
        Expect.Ino = oldInfo.Ino;
        Expect.Stamp = oldInfo.Stamp;
        Rule = rrSame; // from here on it is that file or nothing
    } else {
        if (rule == rrSame) return Fail(deFileNotFound, DosErrorText(deFileNotFound));
        // The program never changes its mask, so it is read once.
        static const mode_t mask = [] {
            mode_t m = umask(0);
            umask(m);
            return m;
        }();
        Mode = 0666 & ~mask;
        Rule = rrAbsent;
    }

    // What a killed writer left in this folder goes before it gets more.
    RemoveStaleTemporaries(Folder, drive);

    // An unnamed file vanishes with the process however it ends, even by
    // SIGKILL; where the file system has none, a hidden named one. The
    // unnamed one is made through the folder's path (no descriptor of the
    // folder to open and close for every file of a tree copy), inside the
    // drive like any file opened.
    bool outside = false;
    // No drive: one of the program's own files, opened where it is.
    auto openFolder = [&](int flags, unsigned mode) {
        return drive < 0 ? open(Folder.c_str(), flags, static_cast<mode_t>(mode))
                         : OpenInsideDrive(Folder, drive, flags, mode, outside);
    };
    // In a held folder everything is done by name there.
    DirHeld = FolderBatchActive() && g_target.Fd >= 0 && drive == g_target.Drive &&
              Folder == g_target.Host;
    if (ProcFdUsable() && !(DirHeld && g_target.NoUnnamed)) {
        // Nobody can open an unnamed file, so a new one gets its final mode
        // at once; one that replaces a file takes the old one's at the end.
        Fd = DirHeld ? openat(g_target.Fd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC,
                              static_cast<mode_t>(HaveOwner ? 0600 : Mode))
                     : openFolder(O_TMPFILE | O_RDWR | O_CLOEXEC, HaveOwner ? 0600 : Mode);
        if (outside) return Fail(dePathNotFound, "It leads out of the drive");
        if (Fd >= 0) {
            Unnamed = true;
            if (DirHeld) DirFd = g_target.Fd;
            return deOk;
        }
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != ENOENT)
            return Fail(DosCodeOfErrno(errno, false), "Cannot create a file in the folder", errno);
        if (DirHeld) g_target.NoUnnamed = true;
    }
    DirFd = DirHeld ? g_target.Fd : openFolder(O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (outside) return Fail(dePathNotFound, "It leads out of the drive");
    if (DirFd < 0) return Fail(DosCodeOfErrno(errno, false), "Cannot open the folder", errno);
    // A new file's temporary is made with the mode the file will have (as
    // the unnamed one is): one call less, and on a file server one round
    // trip less. What it shows meanwhile is what the file will show.
    ModeGiven = !HaveOwner;
    // A signal during the create (a long wait on a file server) would
    // otherwise find a file made and not yet known to its handler.
    const HoldEndSignals hold;
    for (int attempt = 0; attempt < 100 && Fd < 0; ++attempt) {
        TempName = TempNameNow();
        Fd = openat(DirFd, TempName.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC | O_NOFOLLOW,
                    static_cast<mode_t>(ModeGiven ? Mode : 0600));
        if (Fd < 0 && errno != EEXIST) {
            int err = errno;
            TempName.clear();
            return Fail(DosCodeOfErrno(err, false), "Cannot create a file in the folder", err);
        }
    }
    if (Fd < 0) {
        TempName.clear();
        return Fail(deAccessDenied, "Cannot create a file in the folder", EEXIST);
    }
    Slot = RegisterTemp(JoinHost(Folder, TempName));
    return deOk;
}

int ReplacingFile::Write(const void* buf, uint32_t count, uint32_t& done) {
    done = 0;
    ClearHostError();
    if (Fd < 0) return deFileNotOpen;
    int rc = WriteHostBlock(Fd, buf, count, done);
    if (done < count) Why = std::string("Cannot write the file: ") + LastHostError();
    return rc;
}

int ReplacingFile::CopyFrom(DosFile& in, uint32_t count, uint32_t& done, bool& readShort, char* buf,
                            uint32_t bufSize) {
    done = 0;
    readShort = false;
    ClearHostError();
    if (Fd < 0 || in.Fd < 0) return deFileNotOpen;
    while (done < count && KernelCopy) {
        ssize_t n = copy_file_range(in.Fd, nullptr, Fd, nullptr, count - done, 0);
        if (n > 0) {
            done += uint32_t(n);
            continue;
        }
        if (n == 0) {
            readShort = true; // the source ended early
            return deOk;
        }
        if (errno == EINTR) continue;
        if (errno == ENOSPC || errno == EDQUOT || errno == EFBIG) {
            SetHostError(errno);
            Why = std::string("Cannot write the file: ") + LastHostError();
            return deOk;
        }
        // Not between these two files (another file system, an old kernel):
        // the plain way from here on.
        KernelCopy = false;
    }
    while (done < count) {
        uint32_t want = count - done < bufSize ? count - done : bufSize, got = 0;
        int rc = in.BlockRead(buf, want, got);
        if (rc) return rc;
        if (got == 0) {
            readShort = true;
            return deOk;
        }
        uint32_t put = 0;
        rc = Write(buf, got, put);
        done += put;
        if (rc || put < got) return rc;
        if (got < want) {
            readShort = true;
            return deOk;
        }
    }
    return deOk;
}

int ReplacingFile::Commit(bool flush) {
    ClearHostError();
    if (Fd < 0) return Fail(deFileNotOpen, "Nothing to write");
    if ((!Unnamed || HaveOwner) && !ModeGiven && fchmod(Fd, mode_t(Mode)) != 0)
        return Fail(deAccessDenied, "Cannot set the permissions", errno);
    if (HaveOwner && fchown(Fd, uid_t(Uid), gid_t(Gid)) != 0) {
        // Only the superuser may give a file away; ours keeps our owner.
    }
    if (flush && fsync(Fd) != 0) return Fail(deDiskWrite, "Cannot write the file", errno);
    // A named temporary linked to a free name is linked by its descriptor:
    // on a file server the link then needs no look at the temporary's name
    // first. The descriptor's first close is what reports the writes.
    struct KeptOpen {
        int Fd = -1;
        void Close() {
            if (Fd >= 0) close(Fd);
            Fd = -1;
        }
        ~KeptOpen() { Close(); }
    } kept;
    if (!Unnamed) {
        if (Rule == rrAbsent) kept.Fd = fcntl(Fd, F_DUPFD_CLOEXEC, 0);
        // A network file system may report a lost write only here.
        int rc = close(Fd);
        Fd = -1;
        if (rc != 0 && errno != EINTR) return Fail(deDiskWrite, "Cannot write the file", errno);
    }

    // Linking an unnamed file to a free name is one call and either happens
    // or not; the rest is held against the end signals.
    std::optional<HoldEndSignals> hold;
    if (!(Unnamed && Rule == rrAbsent)) hold.emplace();
    // The unnamed file is put in place through the folder's path, the named
    // one through the folder's descriptor.
    const int dir = DirFd >= 0 ? DirFd : AT_FDCWD;
    auto at = [&](const std::string& name) { return DirFd >= 0 ? name : JoinHost(Folder, name); };
    const std::string leaf = at(Leaf);
    // A name that must be free needs no look: linking and the renaming that
    // refuses a taken name refuse it themselves, and the last way looks.
    HostEntryInfo now;
    const bool occupied = Rule != rrAbsent ? StatHostEntry(dir, leaf.c_str(), now) == 0 : false;
    if (Rule == rrAbsent && occupied)
        return Fail(deAccessDenied, "A file of that name appeared meanwhile");
    if (Rule == rrSame && (!occupied || !IsListedEntry(Expect, now)))
        return Fail(deFileNotFound, "The file was changed meanwhile");

    if (Unnamed) {
        if (Rule == rrAbsent) {
            // Linking cannot replace: a name taken at the last moment stays.
            if (LinkUnnamed(Fd, dir, leaf) != 0) {
                if (errno == EEXIST)
                    return Fail(deAccessDenied, "A file of that name appeared meanwhile", EEXIST);
                return Fail(DosCodeOfErrno(errno, true), "Cannot create the file", errno);
            }
        } else {
            const std::string temp = at(TempNameNow());
            if (LinkUnnamed(Fd, dir, temp) != 0)
                return Fail(DosCodeOfErrno(errno, true), "Cannot replace the file", errno);
            if (const int err = RenameOver(dir, temp, leaf)) {
                unlinkat(dir, temp.c_str(), 0);
                return Fail(DosCodeOfErrno(err, true), "Cannot replace the file", err);
            }
        }
        close(Fd);
        Fd = -1;
    } else if (Rule == rrAbsent) {
        const bool tryNoReplace = !(DirHeld && g_target.NoNoReplace);
        if (!tryNoReplace ||
            renameat2(DirFd, TempName.c_str(), DirFd, Leaf.c_str(), RENAME_NOREPLACE) != 0) {
            int err = tryNoReplace ? errno : EINVAL;
            if (err == EEXIST)
                return Fail(deAccessDenied, "A file of that name appeared meanwhile", err);
            if (err != EINVAL && err != ENOSYS)
                return Fail(DosCodeOfErrno(err, true), "Cannot create the file", err);
            if (DirHeld) g_target.NoNoReplace = true;
            const bool linked = kept.Fd >= 0 && LinkUnnamed(kept.Fd, DirFd, Leaf) == 0;
            if (!linked && kept.Fd >= 0 && errno == EEXIST)
                return Fail(deAccessDenied, "A file of that name appeared meanwhile", EEXIST);
            // Closed before the temporary's name goes: a file server would
            // otherwise hide the open file under a name of its own first.
            kept.Close();
            if (linked || linkat(DirFd, TempName.c_str(), DirFd, Leaf.c_str(), 0) == 0) {
                unlinkat(DirFd, TempName.c_str(), 0);
            } else {
                err = errno;
                if (err == EEXIST)
                    return Fail(deAccessDenied, "A file of that name appeared meanwhile", err);
                if ((err = RenameIntoFree(DirFd, TempName, Leaf)) != 0)
                    return Fail(DosCodeOfErrno(err, true), "Cannot create the file", err);
            }
        }
    } else if (const int err = RenameOver(DirFd, TempName, Leaf)) {
        return Fail(DosCodeOfErrno(err, true), "Cannot replace the file", err);
    }
    if (!TempName.empty()) {
        UnregisterTemp(Slot);
        Slot = -1;
        TempName.clear();
    }
    if (flush) {
        if (DirFd >= 0 && !DirHeld) {
            fsync(DirFd);
        } else {
            const int fd = open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (fd >= 0) {
                fsync(fd);
                close(fd);
            }
        }
    }
    if (DirFd >= 0 && !DirHeld) close(DirFd);
    DirFd = -1;
    DirHeld = false;
    ForgetFolderNames(Folder);
    NoteEntryMade(Folder, Leaf);
    return deOk;
}

void ReplacingFile::Abandon() {
    if (Fd >= 0) close(Fd);
    Fd = -1;
    if (!TempName.empty() && DirFd >= 0) unlinkat(DirFd, TempName.c_str(), 0);
    if (!TempName.empty()) {
        UnregisterTemp(Slot);
        Slot = -1;
    }
    TempName.clear();
    if (DirFd >= 0 && !DirHeld) close(DirFd);
    DirFd = -1;
    DirHeld = false;
    Unnamed = false;
    ModeGiven = false;
}
