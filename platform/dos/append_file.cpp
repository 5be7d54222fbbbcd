/*
 * Adds one line to a log file and trims the file to its newest lines. AppendLineKeepingLast
 * resolves the DOS path, appends, then reads the whole file back through ReadAll to count line
 * feeds. Only when there are too many does it pass the tail to SaveFileReplacing.
 */
#include "platform/dos/append_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/dos/dos_error.h"
#include "platform/dos/host_error.h"
#include "platform/dos/host_path.h"
#include "platform/dos/whole_file.h"

namespace {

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

} // namespace

int AppendLineKeepingLast(const std::string& dosPath, const std::string& line,
                          std::size_t keepLines, std::string& reason) {
    reason.clear();
    ResolvedPath r;
    if (const int rc = ResolveDosPath(dosPath, r)) {
        reason = DosErrorText(rc);
        return rc;
    }
    const int fd =
        open(r.HostPath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return Fail(errno, "Cannot open the log", reason);
    const std::string whole = line + "\r\n";
    ssize_t w;
    do {
        w = write(fd, whole.data(), whole.size());
    } while (w < 0 && errno == EINTR);
    const int writeErr = errno;
    // A short write counts as a failure too; it sets no errno, so it is reported as a full disk.
    if (w != static_cast<ssize_t>(whole.size())) {
        close(fd);
        return Fail(w < 0 ? writeErr : ENOSPC, "Cannot write the log", reason);
    }
    close(fd);

    // Past the limit: keep the newest lines, by a replacing write.
    const int rd = open(r.HostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    // The new line is already written by now, so failing to read the file back only skips the
    // trimming and still returns 0.
    if (rd < 0) return 0;
    std::string bytes;
    const bool ok = ReadAll(rd, bytes);
    close(rd);
    if (!ok) return 0;
    std::size_t lines = 0;
    for (char c : bytes)
        if (c == '\n') ++lines;
    if (lines <= keepLines) return 0;
    // With 5 lines and keepLines 3, drop is 2 and at ends up just past the second line feed.
    std::size_t drop = lines - keepLines, at = 0;
    while (drop > 0) {
        at = bytes.find('\n', at) + 1;
        --drop;
    }
    return SaveFileReplacing(dosPath, bytes.data() + at, bytes.size() - at, reason);
}
