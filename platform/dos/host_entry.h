#pragma once
// For platform/ only: what DOS sees of one host directory entry.

#include "platform/dos/host_identity.h"

#include <cstdint>
#include <string>
#include <sys/types.h>

struct HostEntryInfo {
    uint8_t Attr = 0;
    int32_t Size = 0;      // clamped to 2 GiB - 1
    uint32_t Time = 0;     // packed local time of the last change
    bool TooLarge = false; // 2 GiB or more: cannot be opened
    dev_t Dev = 0;         // of the entry itself, or of a link's target
    ino_t Ino = 0;
    mode_t Mode = 0;   // type and permissions, a link followed
    bool Link = false; // the entry itself is a symbolic link
    HostStamp Stamp;   // of the same file as Dev and Ino
    int64_t HostSize = 0; // not clamped
};

// dirfd/name as for fstatat; name is the host name (its leading dot makes the
// entry hidden). Returns 0 or the errno of the failed lstat.
int StatHostEntry(int dirfd, const char* name, HostEntryInfo& info);

// The same for an open file (no name: not hidden, never a link).
int StatHostFd(int fd, HostEntryInfo& info);

// Whether info is the listed entry, checked at the moment of use.
inline bool IsListedEntry(const HostIdentity& entry, const HostEntryInfo& info) {
    return entry.SameFile(uint64_t(info.Dev), uint64_t(info.Ino), info.Stamp);
}
