#include "platform/dos/host_entry.h"

#include "platform/dos/attributes.h"
#include "platform/dos/dos_time.h"

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {
constexpr long long kDosSizeLimit = 0x7FFFFFFFLL;
constexpr long kFuseMagic = 0x65735546;
constexpr unsigned kWanted = STATX_BASIC_STATS | STATX_BTIME;

int64_t Nanos(const struct statx_timestamp& t) {
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Whether the mount of dev numbers its inodes itself (a FUSE mount: sshfs
// numbers them by path, so a file put in another's place keeps its number).
// Asked once per device; searches look at entries from several threads.
bool MountNumbersInodes(dev_t dev, int fd, const char* name) {
    // Disks have a real device; FUSE, like every virtual file system, has none.
    if (major(dev) != 0) return false;
    static std::mutex lock;
    static std::vector<std::pair<dev_t, bool>> known;
    {
        std::lock_guard<std::mutex> hold(lock);
        for (const auto& k : known)
            if (k.first == dev) return k.second;
    }
    struct statfs fs {};
    int rc;
    if (name) {
        const int probe = openat(fd, name, O_PATH | O_CLOEXEC);
        if (probe < 0) return false;
        rc = fstatfs(probe, &fs);
        close(probe);
    } else {
        rc = fstatfs(fd, &fs);
    }
    if (rc != 0) return false;
    const bool fuse = long(fs.f_type) == kFuseMagic;
    std::lock_guard<std::mutex> hold(lock);
    known.emplace_back(dev, fuse);
    return fuse;
}

HostStamp StampOf(const struct statx& sx, int fd, const char* name) {
    HostStamp s;
    s.Born = (sx.stx_mask & STATX_BTIME) ? Nanos(sx.stx_btime) : Nanos(sx.stx_ctime);
    if (S_ISREG(sx.stx_mode) && MountNumbersInodes(makedev(sx.stx_dev_major, sx.stx_dev_minor), fd, name)) {
        // Another file in the same place shows its own time or size.
        const uint64_t m = uint64_t(Nanos(sx.stx_mtime));
        s.Shape = (m ^ (sx.stx_size * 0x9E3779B97F4A7C15ULL)) | 1;
    }
    return s;
}

void Fill(const struct statx& sx, HostEntryInfo& info) {
    info.Dev = makedev(sx.stx_dev_major, sx.stx_dev_minor);
    info.Ino = sx.stx_ino;
    info.Mode = sx.stx_mode;
    info.Time = PackHostTime(sx.stx_mtime.tv_sec);
    info.HostSize = int64_t(sx.stx_size);
}

void Classify(HostEntryInfo& info) {
    if (info.Attr != 0) return;
    if (S_ISDIR(info.Mode)) {
        info.Attr = faDirectory;
    } else if (S_ISREG(info.Mode)) {
        info.Attr = faArchive;
        if (!(info.Mode & S_IWUSR)) info.Attr |= faReadOnly;
        info.TooLarge = info.HostSize > kDosSizeLimit;
        info.Size = int32_t(info.TooLarge ? kDosSizeLimit : info.HostSize);
    } else {
        info.Attr = faSysFile;
    }
}

} // namespace

int StatHostEntry(int dirfd, const char* name, HostEntryInfo& info) {
    struct statx sx {};
    if (statx(dirfd, name, AT_SYMLINK_NOFOLLOW | AT_STATX_SYNC_AS_STAT, kWanted, &sx) != 0)
        return errno;
    info = HostEntryInfo{};
    info.Link = S_ISLNK(sx.stx_mode);
    if (info.Link) {
        struct statx target {};
        if (statx(dirfd, name, AT_STATX_SYNC_AS_STAT, kWanted, &target) != 0) {
            // A dangling link is a thing no listing shows and nothing opens.
            Fill(sx, info);
            info.Attr = faSysFile;
            info.Stamp = StampOf(sx, dirfd, nullptr);
            if (name[0] == '.') info.Attr |= faHidden;
            return 0;
        }
        sx = target;
        if (S_ISDIR(sx.stx_mode)) info.Attr = faDirectory | faDirLink;
    }
    Fill(sx, info);
    info.Stamp = StampOf(sx, dirfd, name);
    Classify(info);
    if (name[0] == '.') info.Attr |= faHidden;
    return 0;
}

int StatHostFd(int fd, HostEntryInfo& info) {
    struct statx sx {};
    if (statx(fd, "", AT_EMPTY_PATH | AT_STATX_SYNC_AS_STAT, kWanted, &sx) != 0) return errno;
    info = HostEntryInfo{};
    Fill(sx, info);
    info.Stamp = StampOf(sx, fd, nullptr);
    Classify(info);
    return 0;
}
