// A big listing and a tree copy in the commander, measured on the release
// binary in a pty beside their everyday anchors in the same run, medians of
// the rounds:
//   - entering a folder of 200,000 files against ls -l on it, and the
//     memory the listing holds: the program's resident size with the
//     listing on the screen less its size before, an entry's share of it
//     (goal: at most 300 bytes an entry, the time at or under 0.74 x ls -l);
//   - copying 2,000 files in 221 folders against cp -r of the same tree
//     (goal: at most 1.3 x), each round's ratio of ours against the cp -r
//     run right after it.
// `--quick` does the same on 5,000 files and 200 files in 21 folders, one
// round, for CTest (a few seconds).
#include <fcntl.h>
#include <ftw.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "bench/pty_session.h"

extern char** environ;

namespace {

double Median(std::vector<double> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

long ResidentKiB(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

bool Touch(const std::string& path, long size) {
    const int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    if (fd < 0) return false;
    const bool ok = ftruncate(fd, size) == 0;
    return close(fd) == 0 && ok;
}

// Keys, then the time until `what` shows and the output after it settles
// (a frame leaves the program in one flush); -1 if it never showed.
double Timed(PtySession& s, const std::string& keys, const std::string& what, double limit) {
    s.Drain(0.2);
    s.Forget();
    const double t0 = BenchNow();
    s.Send(keys);
    if (!s.ReadUntil(what, limit)) {
        std::fprintf(stderr, "no \"%s\" on the screen after %.0f s\n", what.c_str(), limit);
        return -1;
    }
    double end = BenchNow();
    for (;;) {
        s.Forget();
        if (!s.ReadUntil("\x1b", 0.01)) break;
        end = BenchNow();
    }
    return end - t0;
}

} // namespace

int main(int argc, char** argv) {
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const int bigFolder = quick ? 5000 : 200000;
    const int treeFiles = quick ? 200 : 2000, treeTop = quick ? 4 : 20, treeSub = quick ? 4 : 10;
    const int rounds = quick ? 1 : 5;
    const std::string bin = std::string(VARDLINK_BINARY_DIR) + "/vardlink";
    const std::string base = MakeScratchFolder();
    if (base.empty()) return 1;
    const std::string root = base + "/root", anchor = base + "/anchor";
    mkdir(root.c_str(), 0755);
    mkdir(anchor.c_str(), 0755);
    mkdir((root + "/DST").c_str(), 0755);

    // The big folder: long host names (each shown by an alias) and 8.3 ones,
    // the first by name marked so that the screen shows when it is on top.
    const std::string big = root + "/BIG";
    mkdir(big.c_str(), 0755);
    for (int i = 0; i < bigFolder; ++i) {
        char name[64];
        if (i == 0)
            std::snprintf(name, sizeof name, "/A1B2C3.NC");
        else if (i % 2)
            std::snprintf(name, sizeof name, "/part program %06d.nc", i);
        else
            std::snprintf(name, sizeof name, "/P%06d.NC", i);
        if (!Touch(big + name, (i * 131L) % 500000)) {
            std::perror("big folder");
            return 1;
        }
    }
    // The tree: SRC, treeTop folders in it, treeSub in each of those.
    const std::string src = root + "/SRC";
    std::vector<std::string> folders{src};
    mkdir(src.c_str(), 0755);
    for (int a = 0; a < treeTop; ++a) {
        const std::string d = src + "/D" + std::to_string(a);
        mkdir(d.c_str(), 0755);
        folders.push_back(d);
        for (int b = 0; b < treeSub; ++b) {
            folders.push_back(d + "/S" + std::to_string(b));
            mkdir(folders.back().c_str(), 0755);
        }
    }
    for (int i = 0; i < treeFiles; ++i) {
        const std::string f =
            folders[static_cast<size_t>(i) % folders.size()] + "/P" + std::to_string(i) + ".NC";
        if (!WriteFile(f, 512 + (static_cast<size_t>(i) * 7919) % 16384, unsigned(i))) {
            std::perror("tree");
            return 1;
        }
    }
    std::printf("listing_copy%s: folder of %d files; tree of %d files in %zu folders, %d rounds\n",
                quick ? " --quick" : "", bigFolder, treeFiles, folders.size(), rounds);

    PtySession s;
    if (!s.Start(bin, root,
                 {{"VARDLINK_PORT", "sim"},
                  {"VARDLINK_CLOCK", "virtual"},
                  {"VARDLINK_DRIVES", "C=" + root}}) ||
        !Expect(s, "Menu")) {
        RemoveTree(base);
        return 1;
    }
    s.Drain(0.3);
    s.Send("\x1bt");
    s.Drain(0.3);
    s.Send("n");
    if (!Expect(s, "Commander")) {
        RemoveTree(base);
        return 1;
    }
    // Root: BIG, DST, SRC. The right panel goes into DST, the left stays.
    const std::string down = "\x1b[B", top = "\x1b[5;5~";
    s.Drain(0.3);
    s.Send("\t" + down + " ");
    s.Drain(0.3);
    s.Send("\t");
    s.Drain(0.3);

    bool all = true;
    std::vector<double> enter, ls, copy, cp, ratios, walks, cpus;
    long before = -1, held = -1;
    for (int r = 0; r < rounds; ++r) {
        s.Send(top);
        s.Drain(0.2);
        const long rssBefore = ResidentKiB(s.Pid());
        const double t = Timed(s, " ", "a1b2c3", 120);
        const long rss = ResidentKiB(s.Pid());
        if (r == 0) {
            before = rssBefore;
            held = rss;
        }
        enter.push_back(t);
        ls.push_back(RunTool({"ls", "-l", big}));
        all = all && t >= 0 && ls.back() >= 0;
        s.Send("u");
        s.Drain(0.5);
    }
    // The copy goes in the order of the tree's walk (files of a folder by
    // name, then its folders by name), and a file shows only once whole: its
    // last file tells when it is done, looked at without walking the tree
    // while the copy runs.
    std::string lastTop, lastSub, lastFile;
    for (int a = 0; a < treeTop; ++a) lastTop = std::max(lastTop, "D" + std::to_string(a));
    for (int b = 0; b < treeSub; ++b) lastSub = std::max(lastSub, "S" + std::to_string(b));
    for (int i = 0; i < treeFiles; ++i)
        if (folders[static_cast<size_t>(i) % folders.size()] == src + "/" + lastTop + "/" + lastSub)
            lastFile = std::max(lastFile, "P" + std::to_string(i) + ".NC");
    const std::string last = "/DST/SRC/" + lastTop + "/" + lastSub + "/" + lastFile;
    // The whole tree is written out before each side starts.
    for (int r = 0; r < rounds; ++r) {
        RemoveTree(root + "/DST/SRC");
        s.Send(top + down + down);
        s.Drain(0.2);
        s.Send("c");
        s.Drain(0.3);
        sync();
        const double cpu0 = ProcessCpu(s.Pid());
        double walk = Timed(s, "\r", "directories", 60);
        walks.push_back(walk);
        s.Forget();
        const double t0 = BenchNow();
        s.Send("\r");
        while (!Exists(root + last) && BenchNow() - t0 < 120) s.Drain(0.001);
        const double work = BenchNow() - t0;
        cpus.push_back(ProcessCpu(s.Pid()) - cpu0);
        const bool done = CountFiles(root + "/DST/SRC") == treeFiles;
        copy.push_back(walk >= 0 && done ? walk + work : -1);
        s.Drain(0.3);
        RemoveTree(anchor + "/SRC");
        sync();
        cp.push_back(RunTool({"cp", "-r", src, anchor + "/SRC"}));
        if (copy.back() > 0 && cp.back() > 0) ratios.push_back(copy.back() / cp.back());
        all = all && copy.back() >= 0 && cp.back() >= 0;
    }
    s.Send("\x1bx");
    s.Drain(0.5);
    s.Stop();
    RemoveTree(base);

    const double e = Median(enter), l = Median(ls);
    std::printf("%-40s %8.1f ms, ls -l %8.1f ms: %5.2f x (goal <= 0.74 x)\n",
                "entering the big folder (median)", e * 1000, l * 1000, e / l);
    const double perEntry = (held - before) * 1024.0 / bigFolder;
    std::printf("%-40s %8.1f MB: %5.0f bytes an entry (goal <= 300)\n", "memory the listing holds",
                (held - before) / 1024.0, perEntry);
    std::printf("%-40s %8.1f ms, cp -r %8.1f ms: %5.2f x (goal <= 1.3 x)\n",
                "copy of the tree (median)", Median(copy) * 1000, Median(cp) * 1000,
                Median(ratios));
    std::printf("%-40s %8.1f ms before the question, %.1f ms of CPU in all\n",
                "  of which the walk", Median(walks) * 1000, Median(cpus) * 1000);
    if (!ratios.empty())
        std::printf("%-40s %.2f-%.2f x\n", "  round by round",
                    *std::min_element(ratios.begin(), ratios.end()),
                    *std::max_element(ratios.begin(), ratios.end()));
    if (!all) std::printf("some steps did not reach their screen\n");
    return all ? 0 : 1;
}
