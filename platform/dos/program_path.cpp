#include "platform/dos/program_path.h"

#include "platform/dos/dos_error.h"
#include "platform/dos/drives.h"
#include "platform/dos/host_error.h"
#include "platform/dos/host_path.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <unistd.h>

namespace {

// host is absolute, its folder resolved.
int DosPathReachable(const std::string& host, std::string& dosPath) {
    if (HostToDosPath(host, dosPath) == deOk) return deOk;
    size_t slash = host.rfind('/');
    std::string folder = slash == 0 ? "/" : host.substr(0, slash);
    if (!MapFreeDrive(folder)) return dePathNotFound;
    return HostToDosPath(host, dosPath);
}

} // namespace

int ProgramPath(std::string& dosPath) {
    dosPath.clear();
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return HostFailure(errno, true);
    // Settings and help live beside the program: its folder must be
    // reachable whatever the drive table says.
    return DosPathReachable(std::string(buf, size_t(n)), dosPath);
}

int HostFileDosPath(const std::string& hostName, std::string& dosPath) {
    dosPath.clear();
    if (hostName.empty()) return deFileNotFound;
    const size_t slash = hostName.rfind('/');
    const std::string leaf = slash == std::string::npos ? hostName : hostName.substr(slash + 1);
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : hostName.substr(0, slash);
    if (leaf.empty() || leaf == "." || leaf == "..") return deFileNotFound;
    // The folder as the drive table sees folders: "..", "." and links
    // resolved; the file itself is left for the loader to judge.
    char real[PATH_MAX];
    if (!realpath(folder.c_str(), real))
        return errno == ENOENT ? dePathNotFound : HostFailure(errno, true);
    const std::string dir = real;
    return DosPathReachable(dir == "/" ? "/" + leaf : dir + "/" + leaf, dosPath);
}

std::string ProgramPath() {
    std::string path;
    ProgramPath(path);
    return path;
}
