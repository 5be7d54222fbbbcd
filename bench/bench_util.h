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
// Its name is a DOS name as it stands, so the program's dialogs show it
// under its own name rather than an alias.
inline std::string MakeScratchFolder() {
    char tmpl[] = "/tmp/vbXXXXXX";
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

