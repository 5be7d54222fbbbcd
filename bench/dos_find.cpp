// Lists a folder of 16,380 files (the most a framework collection holds)
// through find first / find next and prints how long one listing takes.
// Goal: under 50 ms. `--quick` lists a small folder once.

#include "bench/bench_util.h"
#include "platform/dos/drives.h"
#include "platform/dos/find.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv) {
    bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const int files = quick ? 500 : 16380;
    const int rounds = quick ? 1 : 20;

    std::string base = MakeScratchFolder();
    if (base.empty()) return 1;
    // Half of them long names, so the aliases are part of the work.
    for (int i = 0; i < files; ++i) {
        char name[64];
        if (i % 2)
            std::snprintf(name, sizeof name, "/part program %05d.nc", i);
        else
            std::snprintf(name, sizeof name, "/P%05d.NC", i);
        int fd = open((base + name).c_str(), O_CREAT | O_WRONLY, 0644);
        if (fd < 0) {
            std::perror("open");
            RemoveTree(base);
            return 1;
        }
        close(fd);
    }
    SetDriveTable({{'C', base}});

    std::vector<double> ms;
    int listed = 0;
    for (int r = 0; r < rounds; ++r) {
        auto t0 = std::chrono::steady_clock::now();
        SearchRec sr;
        listed = 0;
        for (int rc = FindFirst("C:\\*.*", faAnyFile, sr); rc == 0; rc = FindNext(sr)) ++listed;
        auto t1 = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    std::printf("dos_find: %d files listed, %d rounds: min %.2f ms, median %.2f ms, max %.2f ms "
                "(goal < 50 ms)\n",
                listed, rounds, ms.front(), ms[ms.size() / 2], ms.back());
    RemoveTree(base);
    return listed == files ? 0 : 1;
}
