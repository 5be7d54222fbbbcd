#include "platform/dos/whole_file.h"

#include "platform/dos/attributes.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/files.h"
#include "platform/dos/folder_names.h"
#include "platform/dos/host_entry.h"
#include "platform/dos/host_error.h"
#include "platform/dos/host_path.h"
#include "platform/dos/names.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

int Fail(int code, std::string& reason, const std::string& what, int err = 0) {
    if (err) SetHostError(err);
    reason = what;
    if (!LastHostError().empty()) reason += ": " + LastHostError();
    return code;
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

void SyncFolder(const std::string& dir) {
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

} // namespace

int SaveFileReplacing(const std::string& dosPath, const void* data, size_t size,
                      std::string& reason) {
    ClearHostError();
    reason.clear();
    ResolvedPath r;
    int rc = ResolveDosPath(dosPath, r);
    if (rc) return Fail(rc, reason, DosErrorText(rc));
    if (r.IsRoot()) return Fail(deAccessDenied, reason, "It is a directory");

    std::string target;
    struct stat old {};
    bool haveOld = false;
    if (r.LeafExists) {
        HostEntryInfo info;
        int err = StatHostEntry(AT_FDCWD, r.HostPath.c_str(), info);
        if (err) return Fail(DosCodeOfErrno(err, true), reason, "Cannot look at the file", err);
        if (info.Attr & faDirectory) return Fail(deAccessDenied, reason, "It is a directory");
        if (info.Attr & faSysFile) return Fail(deAccessDenied, reason, "It is not a plain file");
        if (info.Attr & faReadOnly) return Fail(deAccessDenied, reason, "The file is read-only");
        // Through a link the file it points to is replaced, not the link.
        char real[PATH_MAX];
        if (!realpath(r.HostPath.c_str(), real))
            return Fail(DosCodeOfErrno(errno, true), reason, "Cannot look at the file", errno);
        target = real;
        if (stat(target.c_str(), &old) != 0)
            return Fail(DosCodeOfErrno(errno, true), reason, "Cannot look at the file", errno);
        haveOld = true;
    } else {
        int drive;
        bool absolute;
        std::vector<std::string> comps;
        SplitDosPath(dosPath, drive, absolute, comps);
        if (comps.empty() || !IsCreatableName(comps.back()))
            return Fail(dePathNotFound, reason, "The name cannot be created");
        target = r.HostPath;
    }

    std::string dir = DirOf(target);
    std::string tmpName = ".";
    tmpName.append(BaseOf(target), 0, 200);
    tmpName.append(".vdXXXXXX");
    std::string tmp = JoinHost(dir, tmpName);
    std::vector<char> tmpl(tmp.begin(), tmp.end());
    tmpl.push_back('\0');
    int fd = mkostemp(tmpl.data(), O_CLOEXEC);
    if (fd < 0)
        return Fail(DosCodeOfErrno(errno, false), reason, "Cannot create a file in the folder",
                    errno);
    tmp = tmpl.data();
    auto abandon = [&](int code, const std::string& what, int err) {
        if (fd >= 0) close(fd);
        unlink(tmp.c_str());
        return Fail(code, reason, what, err);
    };

    const char* p = static_cast<const char*>(data);
    size_t done = 0;
    while (done < size) {
        ssize_t n = write(fd, p + done, size - done);
        if (n > 0) {
            done += size_t(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            return abandon(deDiskWrite, "Cannot write the file", n == 0 ? ENOSPC : errno);
        }
    }
    mode_t mode;
    if (haveOld) {
        mode = old.st_mode & 07777;
        if (fchown(fd, old.st_uid, old.st_gid) != 0) {
            // Only the superuser may give a file away; ours keeps our owner.
        }
    } else {
        mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    if (fchmod(fd, mode) != 0) return abandon(deAccessDenied, "Cannot set the permissions", errno);
    if (fsync(fd) != 0) return abandon(deDiskWrite, "Cannot write the file", errno);
    int closeRc = close(fd);
    fd = -1;
    if (closeRc != 0) return abandon(deDiskWrite, "Cannot write the file", errno);
    if (rename(tmp.c_str(), target.c_str()) != 0)
        return abandon(DosCodeOfErrno(errno, true), "Cannot replace the file", errno);
    SyncFolder(dir);
    ForgetFolderNames(dir);
    ForgetFolderNames(r.HostDir);
    return deOk;
}

int ReadWholeFile(const std::string& dosPath, std::string& bytes) {
    bytes.clear();
    DosFile f;
    int rc = f.Open(dosPath, fmRead);
    if (rc) return rc;
    constexpr uint32_t kChunk = 65536;
    for (;;) {
        size_t at = bytes.size();
        bytes.resize(at + kChunk);
        uint32_t got = 0;
        rc = f.BlockRead(bytes.data() + at, kChunk, got);
        bytes.resize(at + got);
        if (rc) {
            bytes.clear();
            return rc;
        }
        if (got < kChunk) break;
    }
    return f.Close();
}
