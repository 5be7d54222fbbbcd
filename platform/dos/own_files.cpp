/*
 * Maps a DOS path to the host file it finally leads to, then reads that file or replaces it.
 * Reading, saving and the existence test share two steps: OwnFileHostPath finds the folder and the
 * name in it, then OwnFileTarget walks the links on that name. A read checks the kind of the
 * target by path and again on the open descriptor, while a save hands the target to ReplacingFile.
 * Apart from this, a list in memory remembers which DOS paths were registered as own files.
 */
#include "platform/dos/own_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

#include "platform/dos/dos_error.h"
#include "platform/dos/host_error.h"
#include "platform/dos/host_path.h"
#include "platform/dos/replacing_file.h"
#include "platform/dos/whole_file.h"

namespace {

// As many links as the kernel itself follows before it gives up.
constexpr int MaxLinkHops = 40;

bool IsHostDirectory(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int Refuse(int code, const std::string& why, std::string& reason) {
    reason = why;
    return code;
}

int HostRefusal(int err, const char* what, std::string& reason) {
    reason = std::string(what) + ": " + std::strerror(err);
    return HostFailure(err, true);
}

} // namespace

int OwnFileHostPath(const std::string& dosPath, std::string& hostPath) {
    // For "Z:\PROG\A.TXT" the cut is at 7: the folder starts as "Z:\PROG\", loses its last
    // backslash, and "A.TXT" is the typed name.
    const std::size_t cut = dosPath.rfind('\\');
    if (cut == std::string::npos || cut + 1 == dosPath.size()) return dePathNotFound;
    std::string folder = dosPath.substr(0, cut + 1);
    // "Z:\PROG\" is the folder "Z:\PROG"; "Z:\" stays the root.
    if (folder.size() > 3) folder.pop_back();
    ResolvedPath r;
    if (const int rc = ResolveDosFolder(folder, r)) return rc;
    const std::string typed = dosPath.substr(cut + 1);
    std::string host;
    // Any failed lookup falls back to the typed name, so a file that does not exist yet still gets
    // a path to be created at.
    if (FindHostName(r.HostPath, typed, host) != 0) host = typed;
    hostPath = JoinHost(r.HostPath, host);
    return deOk;
}

// Success does not mean that the file exists: a missing end of the chain also gives 0 with target
// set. hostPath must contain a slash, since relative links are joined to the part before it.
int OwnFileTarget(const std::string& hostPath, std::string& target) {
    std::string at = hostPath;
    // The bound makes links that point at each other end in ELOOP instead of looping forever.
    for (int hop = 0; hop < MaxLinkHops; ++hop) {
        struct stat st {};
        if (lstat(at.c_str(), &st) != 0) {
            if (errno != ENOENT) return errno;
            target = at; // nothing there yet: a save creates it
            return 0;
        }
        if (!S_ISLNK(st.st_mode)) {
            target = at;
            return 0;
        }
        char to[PATH_MAX];
        const ssize_t n = readlink(at.c_str(), to, sizeof to - 1);
        if (n < 0) return errno;
        // readlink writes no terminating zero, so the length comes from its result.
        const std::string next(to, static_cast<std::size_t>(n));
        if (next.empty()) return ENOENT;
        if (next[0] == '/') {
            at = next;
        } else {
            // A relative link counts from the folder holding the link: "/a/b/LOG" leading to
            // "../c" goes on at "/a/b/../c". For a link directly in the root the part before the
            // slash is empty, hence the "/".
            const std::size_t slash = at.rfind('/');
            at = JoinHost(slash == 0 ? std::string("/") : at.substr(0, slash), next);
        }
    }
    return ELOOP;
}

std::string OwnFileRefusal(const std::string& target, bool forWriting) {
    struct stat st {};
    // A target that cannot be looked at is not refused here; the open that follows reports the
    // error.
    if (stat(target.c_str(), &st) != 0) return std::string();
    if (S_ISDIR(st.st_mode)) return "It is a directory";
    if (!S_ISREG(st.st_mode)) return "It is not a plain file";
    if (forWriting && !(st.st_mode & S_IWUSR)) return "It is read-only";
    return std::string();
}

int OpenOwnFileForReading(const std::string& dosPath, int& fd, std::string& reason) {
    fd = -1;
    reason.clear();
    std::string host, target;
    if (const int rc = OwnFileHostPath(dosPath, host)) return Refuse(rc, DosErrorText(rc), reason);
    if (const int err = OwnFileTarget(host, target))
        return HostRefusal(err, "Cannot follow the link", reason);
    if (const std::string no = OwnFileRefusal(target, false); !no.empty())
        return Refuse(IsHostDirectory(target) ? deFileNotFound : deAccessDenied, no, reason);
    // Not blocking even if a FIFO took the file's place since the look.
    fd = open(target.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return Refuse(deFileNotFound, DosErrorText(deFileNotFound), reason);
        return HostRefusal(errno, "Cannot open it", reason);
    }
    // The descriptor is judged, not the name, so a file swapped in after the first look is caught
    // too.
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        fd = -1;
        return Refuse(deAccessDenied, "It is not a plain file", reason);
    }
    return deOk;
}

// A longer file is cut at maxBytes and still gives deOk. With a limit of 10000, full reads ask for
// 8192 and then 1808 bytes.
int ReadOwnFile(const std::string& dosPath, std::string& bytes, std::size_t maxBytes,
                std::string& reason) {
    bytes.clear();
    int fd = -1;
    if (const int rc = OpenOwnFileForReading(dosPath, fd, reason)) return rc;
    char buf[8192];
    while (bytes.size() < maxBytes) {
        const std::size_t want = std::min(sizeof buf, maxBytes - bytes.size());
        const ssize_t n = read(fd, buf, want);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Kept before close, which may change errno.
            const int err = errno;
            close(fd);
            bytes.clear();
            reason = std::string("Cannot read it: ") + std::strerror(err);
            return deDiskRead;
        }
        if (n == 0) break;
        bytes.append(buf, static_cast<std::size_t>(n));
    }
    close(fd);
    return deOk;
}

namespace {

// Holds folded paths only; IsOwnFile folds its argument the same way before comparing.
std::vector<std::string> Registered;

std::string Folded(const std::string& dosPath) {
    std::string s = dosPath;
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

} // namespace

void RegisterOwnFile(const std::string& dosPath) {
    if (!IsOwnFile(dosPath)) Registered.push_back(Folded(dosPath));
}

void ForgetOwnFiles() {
    Registered.clear();
}

// Compares text alone, ignoring ASCII case: another spelling of the same file, such as a relative
// path, does not match.
bool IsOwnFile(const std::string& dosPath) {
    return std::find(Registered.begin(), Registered.end(), Folded(dosPath)) != Registered.end();
}

bool OwnFileThere(const std::string& dosPath) {
    std::string host, target;
    struct stat st {};
    // The final stat decides, because OwnFileTarget also succeeds where nothing stands.
    return OwnFileHostPath(dosPath, host) == deOk && OwnFileTarget(host, target) == 0 &&
           stat(target.c_str(), &st) == 0;
}

int SaveOwnFile(const std::string& dosPath, const void* data, std::size_t size,
                std::string& reason) {
    reason.clear();
    std::string host, target;
    if (const int rc = OwnFileHostPath(dosPath, host)) return Refuse(rc, DosErrorText(rc), reason);
    if (const int err = OwnFileTarget(host, target))
        return HostRefusal(err, "Cannot follow the link", reason);
    // If the file is not committed, the destructor of out abandons it and removes its temporary.
    ReplacingFile out;
    return FinishReplacing(out, out.BeginOwnFile(target), data, size, reason);
}
