#include "platform/dos/append_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/dos/dos_error.h"
#include "platform/dos/host_error.h"
#include "platform/dos/own_files.h"
#include "platform/dos/replacing_file.h"
#include "platform/dos/whole_file.h"

namespace {

// Another program's append or trim takes milliseconds; one that holds the
// lock for longer than this is stuck, and the transfer must not wait on it.
constexpr int LockTries = 300;
constexpr long LockPauseNanos = 10'000'000;

int Fail(int err, const char* what, std::string& reason) {
    reason = std::string(what) + ": " + std::strerror(err);
    return HostFailure(err, true);
}

// The file's bytes; false when it cannot be read.
bool ReadAll(int fd, std::string& bytes) {
    bytes.clear();
    char buf[8192];
    for (;;) {
        // The offset is the number of bytes gathered so far, so a retry after EINTR reads the same
        // place again.
        const ssize_t n = pread(fd, buf, sizeof buf, static_cast<off_t>(bytes.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        bytes.append(buf, static_cast<size_t>(n));
    }
}

bool LockWithin(int fd) {
    for (int i = 0; i < LockTries; ++i) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno != EWOULDBLOCK && errno != EINTR) return false;
        const timespec pause{0, LockPauseNanos};
        nanosleep(&pause, nullptr);
    }
    errno = EWOULDBLOCK;
    return false;
}

// Where the last whole line ends: a line cut off by a crash or a full disk
// is no part of the record. Async-signal-safe, and small on the stack.
off_t WholeLinesEnd(int fd, off_t size) {
    char buf[512];
    off_t end = size;
    while (end > 0) {
        const off_t from = end > off_t(sizeof buf) ? end - off_t(sizeof buf) : 0;
        const ssize_t n = pread(fd, buf, static_cast<size_t>(end - from), from);
        if (n <= 0) return size; // unreadable: leave it as it is
        for (ssize_t i = n; i-- > 0;)
            if (buf[i] == '\n') return from + i + 1;
        end = from;
    }
    return 0;
}

// The newest keepLines lines of the log in place of it, while its lock is
// held. A trim that fails leaves the log one line longer: the next append
// tries again.
void KeepLast(int fd, const std::string& target, std::size_t keepLines) {
    std::string bytes;
    if (!ReadAll(fd, bytes)) return;
    std::size_t lines = 0;
    for (char c : bytes)
        if (c == '\n') ++lines;
    if (lines <= keepLines) return;
    std::size_t drop = lines - keepLines, at = 0;
    while (drop > 0) {
        at = bytes.find('\n', at) + 1;
        --drop;
    }
    ReplacingFile out;
    std::string ignored;
    FinishReplacing(out, out.BeginOwnFile(target), bytes.data() + at, bytes.size() - at, ignored);
}

} // namespace

int AppendLineKeepingLast(const std::string& dosPath, const std::string& line,
                          std::size_t keepLines, std::string& reason) {
    reason.clear();
    std::string host;
    if (const int rc = OwnFileHostPath(dosPath, host)) {
        reason = DosErrorText(rc);
        return rc;
    }
    const std::string whole = line + "\r\n";
    // A trim by another program puts a new file in the log's place while
    // this one waits for the lock on the old: then round again, on the new.
    for (int round = 0; round < LockTries; ++round) {
        std::string target;
        if (const int err = OwnFileTarget(host, target))
            return Fail(err, "Cannot follow the link", reason);
        if (std::string no = OwnFileRefusal(target, true); !no.empty()) {
            reason = no;
            return deAccessDenied;
        }
        const int fd = open(
            target.c_str(),
            O_RDWR | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) {
            // Made a link or a FIFO since the look: look again.
            if (errno == ELOOP || errno == ENXIO) continue;
            return Fail(errno, "Cannot open it", reason);
        }
        struct stat st {};
        struct stat now {};
        if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            close(fd);
            reason = "It is not a plain file";
            return deAccessDenied;
        }
        if (!LockWithin(fd)) {
            const int err = errno;
            close(fd);
            if (err == EWOULDBLOCK) {
                reason = "Another program keeps it locked";
                return deAccessDenied;
            }
            return Fail(err, "Cannot lock it", reason);
        }
        if (stat(target.c_str(), &now) != 0 || now.st_dev != st.st_dev || now.st_ino != st.st_ino ||
            fstat(fd, &st) != 0) {
            close(fd);
            continue;
        }
        const off_t end = WholeLinesEnd(fd, st.st_size);
        if (end != st.st_size && ftruncate(fd, end) != 0) {
            const int err = errno;
            close(fd);
            return Fail(err, "Cannot mend its cut last line", reason);
        }
        ssize_t w;
        do {
            w = write(fd, whole.data(), whole.size());
        } while (w < 0 && errno == EINTR);
        if (w != static_cast<ssize_t>(whole.size())) {
            const int err = w < 0 ? errno : ENOSPC;
            // What did go in is no line of the record; should even this fail,
            // the next append takes it away.
            [[maybe_unused]] const int cut = ftruncate(fd, end);
            close(fd);
            return Fail(err, "Cannot write it", reason);
        }
        KeepLast(fd, target, keepLines);
        close(fd);
        return deOk;
    }
    reason = "It keeps being replaced";
    return deAccessDenied;
}

bool PrepareAppend(const std::string& dosPath, PreparedAppend& prepared) {
    prepared.Ready = false;
    std::string host, target;
    if (OwnFileHostPath(dosPath, host) != deOk || OwnFileTarget(host, target) != 0 ||
        target.size() >= sizeof prepared.Target)
        return false;
    std::memcpy(prepared.Target, target.c_str(), target.size() + 1);
    prepared.Ready = true;
    return true;
}

void AppendPreparedLine(const PreparedAppend& prepared, const char* line, std::size_t size) {
    if (!prepared.Ready) return;
    const int fd = open(prepared.Target,
                        O_RDWR | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC,
                        0644);
    if (fd < 0) return;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !(st.st_mode & S_IWUSR)) {
        close(fd);
        return;
    }
    // Taken if free; the line is written either way, the program is ending.
    [[maybe_unused]] const int locked = flock(fd, LOCK_EX | LOCK_NB);
    const off_t end = WholeLinesEnd(fd, st.st_size);
    if (end != st.st_size && ftruncate(fd, end) != 0) {
        close(fd);
        return;
    }
    ssize_t w;
    do {
        w = write(fd, line, size);
    } while (w < 0 && errno == EINTR);
    if (w != static_cast<ssize_t>(size)) {
        [[maybe_unused]] const int cut = ftruncate(fd, end);
    }
    close(fd);
}
