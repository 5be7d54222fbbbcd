/*
 * Fills info from one or two fstatat calls: the first looks at the entry itself, the second, made
 * for links alone, follows to the target. A link that resolves takes its target's attributes,
 * size, time and identity, and Link still records what it was. When the first call fails, info
 * keeps its old contents.
 */
#include "platform/dos/host_entry.h"

#include "platform/dos/attributes.h"
#include "platform/dos/dos_time.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace {
constexpr long long kDosSizeLimit = 0x7FFFFFFFLL;
}

int StatHostEntry(int dirfd, const char* name, HostEntryInfo& info) {
    struct stat st {};
    if (fstatat(dirfd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return errno;
    info = HostEntryInfo{};
    info.Link = S_ISLNK(st.st_mode);
    if (S_ISLNK(st.st_mode)) {
        struct stat target {};
        if (fstatat(dirfd, name, &target, 0) != 0) {
            // A dangling link is a thing no listing shows and nothing opens.
            info.Attr = faSysFile;
            info.Time = PackHostTime(st.st_mtime);
            info.Dev = st.st_dev;
            info.Ino = st.st_ino;
            info.Mode = st.st_mode;
            info.Link = true;
            if (name[0] == '.') info.Attr |= faHidden;
            return 0;
        }
        st = target;
        if (S_ISDIR(st.st_mode)) info.Attr = faDirectory | faDirLink;
    }
    info.Dev = st.st_dev;
    info.Ino = st.st_ino;
    info.Mode = st.st_mode;
    info.Time = PackHostTime(st.st_mtime);
    // Attr is already set here for a link to a folder, and faDirLink must survive; a link to a
    // file is classified like the file.
    if (info.Attr == 0) {
        if (S_ISDIR(st.st_mode)) {
            info.Attr = faDirectory;
        } else if (S_ISREG(st.st_mode)) {
            info.Attr = faArchive;
            if (!(st.st_mode & S_IWUSR)) info.Attr |= faReadOnly;
            info.TooLarge = st.st_size > kDosSizeLimit;
            info.Size = int32_t(info.TooLarge ? kDosSizeLimit : st.st_size);
        } else {
            info.Attr = faSysFile;
        }
    }
    if (name[0] == '.') info.Attr |= faHidden;
    return 0;
}
