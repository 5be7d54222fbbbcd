#pragma once
// The scratch folder the benchmarks that read real files work in: made
// fresh under /tmp for one run and removed with all it holds at the end.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <ftw.h>
#include <spawn.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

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

// The commander's benchmarks work in root (drive C: of the program, with
// DST to copy into) and anchor (where the everyday tool writes the same).
struct CommanderScratch {
    std::string Base, Root, Anchor;
};
inline bool MakeCommanderScratch(CommanderScratch& s) {
    s.Base = MakeScratchFolder();
    if (s.Base.empty()) return false;
    s.Root = s.Base + "/root";
    s.Anchor = s.Base + "/anchor";
    mkdir(s.Root.c_str(), 0755);
    mkdir(s.Anchor.c_str(), 0755);
    mkdir((s.Root + "/DST").c_str(), 0755);
    return true;
}

// A process's resident memory in KiB; -1 when it cannot be read.
inline long ResidentKiBOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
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


// A file of size bytes of a pattern that depends on seed.
inline bool WriteFile(const std::string& path, std::size_t size, unsigned seed) {
    int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    if (fd < 0) return false;
    std::vector<char> buf(std::min<std::size_t>(size, 1 << 20));
    for (std::size_t i = 0; i < buf.size(); ++i) buf[i] = static_cast<char>((i * 131 + seed) >> 3);
    for (std::size_t done = 0; done < size;) {
        const std::size_t n = std::min(buf.size(), size - done);
        if (write(fd, buf.data(), n) != static_cast<ssize_t>(n)) {
            close(fd);
            return false;
        }
        done += n;
    }
    return close(fd) == 0;
}

inline bool Exists(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

// The regular files below dir.
inline int CountFiles(const std::string& dir) {
    static int count;
    count = 0;
    nftw(
        dir.c_str(),
        [](const char* path, const struct stat*, int type, struct FTW* at) {
            // A copy's hidden temporary is not a file of the tree yet.
            if (type == FTW_F && path[at->base] != '.') ++count;
            return 0;
        },
        16, FTW_PHYS);
    return count;
}

// Wall time in seconds of a command run to its end, its output thrown
// away; -1 when it failed.
inline double RunTool(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? t : -1;
}
