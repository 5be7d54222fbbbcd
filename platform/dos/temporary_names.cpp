#include "platform/dos/temporary_names.h"

#include "platform/dos/clock.h"
#include "platform/dos/folder_names.h"
#include "platform/dos/host_path.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Eight hex digits of what a file holds (machine-id, boot_id), else of the
// fallback; read once.
std::string TagOf(const char* path, const std::string& fallback) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    if (line.empty()) line = fallback;
    char buf[16];
    snprintf(buf, sizeof buf, "%08x", unsigned(std::hash<std::string>{}(line) & 0xFFFFFFFFu));
    return buf;
}

const std::string& MachineTag() {
    static const std::string tag = [] {
        char host[256] = {};
        gethostname(host, sizeof host - 1);
        return TagOf("/etc/machine-id", host);
    }();
    return tag;
}

const std::string& BootTag() {
    static const std::string tag = TagOf("/proc/sys/kernel/random/boot_id", "no boot id");
    return tag;
}

bool Running(long pid) {
    if (pid <= 0) return true; // not ours to judge
    return kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

constexpr time_t kSweepAgain = 600; // seconds before a folder is looked at again
// By host path, so that a write into a folder looked at lately costs no
// call at all.
std::map<std::string, time_t> Swept;

} // namespace

std::string NewTemporaryName() {
    static unsigned counter = 0;
    const struct timespec ts = CurrentClock().Now();
    char buf[96];
    snprintf(buf, sizeof buf, "%s%d-%s-%s-%lx-%u", ReplacingTemporaryPrefix, int(getpid()),
             MachineTag().c_str(), BootTag().c_str(), static_cast<unsigned long>(ts.tv_nsec),
             ++counter);
    return buf;
}

bool TemporaryIsStale(const std::string& name) {
    if (!IsReplacingTemporary(name)) return false;
    const char* p = name.c_str() + std::strlen(ReplacingTemporaryPrefix);
    char* end = nullptr;
    errno = 0;
    const long pid = std::strtol(p, &end, 10);
    if (errno || end == p || *end != '-') return false;
    const std::string rest(end + 1);
    if (rest.size() < 18 || rest[8] != '-' || rest[17] != '-') return false;
    if (rest.compare(0, 8, MachineTag()) != 0) return false;
    if (rest.compare(9, 8, BootTag()) != 0) return true;
    return pid != long(getpid()) && !Running(pid);
}

int RemoveStaleTemporaries(const std::string& hostDir, int drive) {
    const time_t now = CurrentClock().Now().tv_sec;
    time_t& last = Swept[hostDir];
    if (last != 0 && now - last >= 0 && now - last < kSweepAgain) return 0;
    last = now;
    if (Swept.size() > 4096) Swept.clear();
    bool outside = false;
    const int fd = drive >= 0
                       ? OpenInsideDrive(hostDir, drive, O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0,
                                         outside)
                       : open(hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return 0;
    DIR* d = fdopendir(fd);
    if (!d) {
        close(fd);
        return 0;
    }
    int removed = 0;
    while (struct dirent* de = readdir(d))
        if (TemporaryIsStale(de->d_name) && unlinkat(dirfd(d), de->d_name, 0) == 0) ++removed;
    closedir(d);
    if (removed) ForgetFolderNames(hostDir);
    return removed;
}

void NoteFolderMade(const std::string& hostDir) {
    if (Swept.size() > 4096) Swept.clear();
    Swept[hostDir] = CurrentClock().Now().tv_sec;
}

void ForgetTemporarySweeps() {
    Swept.clear();
}
