#include "platform/dos/dos_error.h"

#include "platform/dos/host_error.h"

#include <cstring>
#include <unistd.h>

namespace {
std::string LastHost;
}

std::string DosErrorText(int code) {
    switch (code) {
    case deOk:
        return "No error";
    case deFileNotFound:
        return "File not found";
    case dePathNotFound:
        return "Path not found";
    case deTooManyOpenFiles:
        return "Too many open files";
    case deAccessDenied:
        return "Access denied";
    case deInvalidHandle:
        return "Invalid handle";
    case deInvalidAccess:
        return "Invalid access code";
    case deInvalidData:
        return "Invalid data";
    case deInvalidDrive:
        return "Invalid drive";
    case deCurrentDirectory:
        return "Cannot remove current directory";
    case deNotSameDevice:
        return "Not same device";
    case deDriveNotReady:
        return "Drive not ready";
    case deNoMoreFiles:
        return "No more files";
    case deDiskRead:
        return "Disk read error";
    case deDiskWrite:
        return "Disk write error";
    case deFileNotOpen:
        return "File not open";
    default:
        return "Error " + std::to_string(code);
    }
}

const std::string& LastHostError() {
    return LastHost;
}

void ClearHostError() {
    LastHost.clear();
}

void SetHostError(int err) {
    LastHost = err ? std::strerror(err) : std::string();
}

void SetHostErrorText(const std::string& text) {
    LastHost = text;
}

// leaf says whether ENOENT is about the last name (2) or a folder on the way (3). Errors without a
// case of their own, such as EACCES or ENOTEMPTY, become 5.
int DosCodeOfErrno(int err, bool leaf) {
    switch (err) {
    case 0:
        return deOk;
    case ENOENT:
        return leaf ? deFileNotFound : dePathNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return dePathNotFound;
    case EMFILE:
    case ENFILE:
        return deTooManyOpenFiles;
    case EXDEV:
        return deNotSameDevice;
    case EBADF:
        return deInvalidHandle;
    default:
        return deAccessDenied;
    }
}

int HostFailure(int err, bool leaf) {
    SetHostError(err);
    return DosCodeOfErrno(err, leaf);
}

// A full disk shows in the count, not the code: asked for 100 bytes with room for 60, this ends
// with done at 60 and deOk, so callers must compare done with count.
int WriteHostBlock(int fd, const void* buf, uint32_t count, uint32_t& done) {
    done = 0;
    const char* p = static_cast<const char*>(buf);
    while (done < count) {
        ssize_t n = write(fd, p + done, count - done);
        if (n > 0) {
            done += uint32_t(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            // A write of 0 bytes sets no errno; taking it as a full disk also ends the loop.
            int err = n == 0 ? ENOSPC : errno;
            SetHostError(err);
            if (err == ENOSPC || err == EFBIG || err == EDQUOT) return deOk; // a short write
            return err == EBADF ? deAccessDenied : deDiskWrite;
        }
    }
    return deOk;
}
