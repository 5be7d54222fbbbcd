#pragma once
// The scratch folder the benchmarks that read real files work in: made
// fresh under /tmp for one run and removed with all it holds at the end.
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <ftw.h>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>

// A new empty folder; empty (after saying why) when none could be made.
inline std::string MakeScratchFolder() {
    char tmpl[] = "/tmp/vardlink-bench-XXXXXX";
    if (!mkdtemp(tmpl)) {
        std::perror("mkdtemp");
        return std::string();
    }
    return tmpl;
}

// Removes path and everything below it; what cannot be removed stays.
inline void RemoveTree(const std::string& path) {
    nftw(
        path.c_str(),
        [](const char* p, const struct stat*, int type, struct FTW*) {
            return (type == FTW_DP ? rmdir(p) : unlink(p)) == 0 ? 0 : 0;
        },
        16, FTW_DEPTH | FTW_PHYS);
}

// Starts the program in a new pty of 80 x 25 as an operator's terminal
// would, with the simulated port and the virtual clock; in folder with that
// drive table when they are given. The pty's master side goes to master;
// the child's pid, or -1.
inline pid_t StartInPty(const std::string& bin, int& master, const std::string& folder = "",
                        const std::string& drives = "") {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) || unlockpt(master)) return -1;
    std::string slaveName = ptsname(master);
    pid_t pid = fork();
    if (pid == 0) {
        setsid();
        int slave = open(slaveName.c_str(), O_RDWR);
        winsize ws{25, 80, 0, 0};
        ioctl(slave, TIOCSWINSZ, &ws);
        ioctl(slave, TIOCSCTTY, 0);
        dup2(slave, 0);
        dup2(slave, 1);
        dup2(slave, 2);
        if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(126);
        setenv("TERM", "xterm-256color", 1);
        setenv("VARDLINK_PORT", "sim", 1);
        setenv("VARDLINK_CLOCK", "virtual", 1);
        if (!drives.empty()) setenv("VARDLINK_DRIVES", drives.c_str(), 1);
        execl(bin.c_str(), bin.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}
