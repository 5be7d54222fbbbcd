#pragma once
// Which host entry a listed DOS name stood for when it was shown. An
// operation on a listed entry acts on that entry or on nothing: a name that
// has since come to mean another file must never lead to it.

#include <cstdint>
#include <string>

// What tells one file from another that took its place: the inode number
// alone does not (file systems reuse them, and a file server's mount numbers
// them by path). Integers only: every listed entry carries one.
struct HostStamp {
    int64_t Born = 0;   // birth time in ns where the file system keeps one, else the change time
    uint64_t Shape = 0; // where inodes are numbered by the mount (FUSE): mtime and size; else 0
    bool operator==(const HostStamp&) const = default;
};

struct HostIdentity {
    std::string Name; // the host name in its folder
    uint64_t Dev = 0; // of the entry, or of the file a link leads to
    uint64_t Ino = 0;
    HostStamp Stamp;
    bool Known() const { return !Name.empty(); }
    bool SameFile(uint64_t dev, uint64_t ino) const { return Dev == dev && Ino == ino; }
    // The same file, and not one made since under a reused number.
    bool SameFile(uint64_t dev, uint64_t ino, const HostStamp& stamp) const {
        return Dev == dev && Ino == ino && Stamp == stamp;
    }
};
