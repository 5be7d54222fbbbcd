#include "platform/dos/editor_files.h"

#include "platform/dos/dos_error.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/files.h"
#include "platform/dos/folder_names.h"
#include "platform/dos/host_error.h"
#include "platform/dos/host_path.h"
#include "platform/dos/replacing_file.h"
#include "platform/dos/whole_file.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string DosFolderOf(const std::string& dosPath) {
    std::string full = FExpand(dosPath);
    if (full.empty()) full = dosPath;
    const size_t slash = full.rfind('\\');
    if (slash == std::string::npos) return full;
    // The root keeps its backslash: "C:\" is a folder, "C:" the current one.
    return full.substr(0, slash == 2 ? 3 : slash);
}

std::string DosJoin(const std::string& dir, const std::string& name) {
    return !dir.empty() && dir.back() == '\\' ? dir + name : dir + "\\" + name;
}

// A name beside the file that no entry holds yet: base + suffix, then
// base + suffix + ".1", ".2", ... Empty when a hundred are taken.
std::string FreeNameBeside(const std::string& hostDir, const std::string& base,
                           const std::string& suffix, int from) {
    for (int n = from; n < 100; ++n) {
        std::string name = base + suffix;
        if (n > 0) {
            // Appended as a whole: GCC 12 warns falsely (-Wrestrict) on
            // a "." + string that it inlines.
            char num[16];
            snprintf(num, sizeof num, ".%d", n);
            name += num;
        }
        struct stat st {};
        if (lstat(JoinHost(hostDir, name).c_str(), &st) != 0 && errno == ENOENT) return name;
    }
    return {};
}

// Writes data as a new file of that host name in the DOS folder, never
// over one that appeared meanwhile: the next free name is taken then.
int WriteNewBeside(const ResolvedPath& r, const std::string& dosDir, const std::string& suffix,
                   const void* data, size_t size, std::string& written, std::string& reason) {
    int rc = deAccessDenied;
    for (int from = 0; from < 100;) {
        const std::string name = FreeNameBeside(r.HostDir, r.Leaf, suffix, from);
        if (name.empty()) break;
        ReplacingFile out;
        rc = FinishReplacing(out, out.BeginHostName(dosDir, name, rrAbsent), data, size, reason);
        if (rc == deOk) {
            written = name;
            return deOk;
        }
        // Only a name taken at the last moment is worth another try.
        struct stat st {};
        if (lstat(JoinHost(r.HostDir, name).c_str(), &st) != 0) return rc;
        const size_t dot = name.rfind('.');
        from = name.size() > r.Leaf.size() + suffix.size() && dot != std::string::npos
                   ? std::stoi(name.substr(dot + 1)) + 1
                   : 1;
    }
    return rc;
}

} // namespace

int GetFileStamp(const std::string& dosPath, FileStamp& stamp) {
    stamp = FileStamp{};
    ResolvedPath r;
    int rc = ResolveDosPath(dosPath, r);
    if (rc) return rc;
    if (r.IsRoot()) return deAccessDenied;
    if (!r.LeafExists) return deFileNotFound;
    struct stat st {};
    if (stat(r.HostPath.c_str(), &st) != 0) return HostFailure(errno, true);
    stamp.Exists = true;
    stamp.Dev = st.st_dev;
    stamp.Ino = st.st_ino;
    stamp.Size = st.st_size;
    stamp.MTimeNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stamp.Links = st.st_nlink;
    return deOk;
}

int SaveRecoveryFile(const std::string& dosPath, const void* data, size_t size,
                     std::string& recovery) {
    recovery.clear();
    ResolvedPath r;
    int rc = ResolveDosPath(dosPath, r);
    if (rc) return rc;
    if (r.IsRoot()) return deAccessDenied;
    const std::string dosDir = DosFolderOf(dosPath);
    std::string name, reason;
    rc = WriteNewBeside(r, dosDir, ".save", data, size, name, reason);
    if (rc != deOk) return rc;
    // Named by the host names of its folders: an alias of one could stand
    // for another folder by the next start, a host name cannot.
    recovery = std::string(1, char('A' + r.Drive)) + ":\\";
    for (size_t i = 0; i + 1 < r.Comps.size(); ++i) recovery += r.Comps[i] + "\\";
    recovery += name;
    return deOk;
}

int SaveFileInPlace(const std::string& dosPath, const void* data, size_t size,
                    std::string& reason) {
    reason.clear();
    ClearHostError();
    ResolvedPath r;
    int rc = ResolveDosPath(dosPath, r);
    if (rc) return rc;
    if (r.IsRoot() || !r.LeafExists) return r.IsRoot() ? deAccessDenied : deFileNotFound;
    const std::string dosDir = DosFolderOf(dosPath);

    std::string old;
    {
        DosFile in;
        rc = in.Open(dosPath, fmReadWrite);
        if (rc) {
            reason = DosErrorText(rc);
            return rc;
        }
        int32_t n = 0;
        in.FileSize(n);
        old.resize(size_t(n));
        uint32_t got = 0;
        rc = in.BlockRead(old.data(), uint32_t(n), got);
        if (rc == deOk && got != uint32_t(n)) rc = deDiskRead;
        if (rc) {
            reason = "Cannot read the old text";
            return rc;
        }
    }
    std::string backup;
    rc = WriteNewBeside(r, dosDir, ".bak", old.data(), old.size(), backup, reason);
    if (rc) {
        reason = "Cannot keep the old text in a backup: " + reason;
        return rc;
    }
    const std::string backupHost = JoinHost(r.HostDir, backup);

    bool outside = false;
    const int fd = OpenInsideDrive(r.HostPath, r.Drive, O_WRONLY | O_CLOEXEC, 0, outside);
    if (fd < 0) {
        rc = outside ? deFileNotFound : HostFailure(errno, true);
        reason = "Cannot open the file";
        unlink(backupHost.c_str());
        ForgetFolderNames(r.HostDir);
        return rc;
    }
    // Room for the whole new text first, so that a full disk is found
    // before a byte of the old text is gone.
    if (size > old.size() && posix_fallocate(fd, 0, off_t(size)) == ENOSPC) {
        close(fd);
        unlink(backupHost.c_str());
        ForgetFolderNames(r.HostDir);
        SetHostError(ENOSPC);
        reason = "Cannot write the file: " + LastHostError();
        return deDiskWrite;
    }
    size_t at = 0;
    const char* p = static_cast<const char*>(data);
    bool ok = true;
    int err = 0;
    while (at < size) {
        const ssize_t w = pwrite(fd, p + at, size - at, off_t(at));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            ok = false;
            err = w < 0 ? errno : ENOSPC;
            break;
        }
        at += size_t(w);
    }
    if (ok && ftruncate(fd, off_t(size)) != 0) ok = false, err = errno;
    if (ok && fsync(fd) != 0) ok = false, err = errno;
    if (!ok) {
        // The old text back where it was, if the disk lets us.
        size_t back = 0;
        while (back < old.size()) {
            const ssize_t w = pwrite(fd, old.data() + back, old.size() - back, off_t(back));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) break;
            back += size_t(w);
        }
        const bool restored =
            back == old.size() && ftruncate(fd, off_t(old.size())) == 0 && fsync(fd) == 0;
        close(fd);
        SetHostError(err);
        reason = "Cannot write the file: " + LastHostError();
        if (restored)
            unlink(backupHost.c_str());
        else
            reason += "; the old text is kept in " + DosJoin(dosDir, backup);
        ForgetFolderNames(r.HostDir);
        return deDiskWrite;
    }
    close(fd);
    unlink(backupHost.c_str());
    ForgetFolderNames(r.HostDir);
    return deOk;
}
