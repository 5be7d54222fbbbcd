#include "platform/dos/program_path.h"

#include "platform/dos/dos_error.h"
#include "platform/dos/drives.h"
#include "platform/dos/host_error.h"
#include "platform/dos/host_path.h"

#include <climits>
#include <unistd.h>

int ProgramPath(std::string& dosPath) {
    dosPath.clear();
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return HostFailure(errno, true);
    const std::string host(buf, size_t(n));
    if (HostToDosPath(host, dosPath) == deOk) return deOk;
    // Settings and help live beside the program: its folder must be
    // reachable whatever the drive table says.
    size_t slash = host.rfind('/');
    std::string folder = slash == 0 ? "/" : host.substr(0, slash);
    if (!MapFreeDrive(folder)) return dePathNotFound;
    return HostToDosPath(host, dosPath);
}

std::string ProgramPath() {
    std::string path;
    ProgramPath(path);
    return path;
}
