#include "platform/dos/program_path.h"

#include "platform/dos/dos_error.h"
#include "platform/dos/host_error.h"
#include "platform/dos/host_path.h"

#include <climits>
#include <unistd.h>

int ProgramPath(std::string& dosPath) {
    dosPath.clear();
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return HostFailure(errno, true);
    return HostToDosPath(std::string(buf, size_t(n)), dosPath);
}

std::string ProgramPath() {
    std::string path;
    ProgramPath(path);
    return path;
}
