// A big listing and a tree copy in the commander, measured on the release
// binary in a pty beside their everyday anchors in the same run, medians of
// the rounds:
//   - entering a folder of 200,000 files against ls -l on it, and the
//     memory the listing holds: the program's resident size with the
//     listing on the screen less its size before, an entry's share of it
//     (goal: at most 300 bytes an entry, the time at or under 0.74 x ls -l);
//   - copying 2,000 files in 221 folders against cp -r of the same tree
//     (goal: at most 1.3 x), each of 9 rounds' ratio of ours against the
//     cp -r run right after it.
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

#include "bench/tree_copy.h"

extern char** environ;

namespace {

bool Touch(const std::string& path, long size) {
    const int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    if (fd < 0) return false;
    const bool ok = ftruncate(fd, size) == 0;
    return close(fd) == 0 && ok;
}

} // namespace

int main(int argc, char** argv) {
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const int bigFolder = quick ? 5000 : 200000;
    const int treeFiles = quick ? 200 : 2000, treeTop = quick ? 4 : 20, treeSub = quick ? 4 : 10;
    // A tree copy is over in a tenth of a second, where another process's
    // burst on the machine weighs most: its median is taken of more rounds.
    const int rounds = quick ? 1 : 5, copyRounds = quick ? 1 : 9;
    const std::string bin = std::string(VARDLINK_BINARY_DIR) + "/vardlink";
    CommanderScratch scratch;
    if (!MakeCommanderScratch(scratch)) return 1;
    const std::string &base = scratch.Base, &root = scratch.Root, &anchor = scratch.Anchor;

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
    BenchTree tree;
    if (!tree.Make(src, treeFiles, treeTop, treeSub)) {
        std::perror("tree");
        return 1;
    }
    std::printf("listing_copy%s: folder of %d files, %d rounds; tree of %d files in %zu folders, "
                "%d rounds\n",
                quick ? " --quick" : "", bigFolder, rounds, treeFiles, tree.Folders(), copyRounds);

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
        const long rssBefore = ResidentKiBOf(s.Pid());
        const double t = Timed(s, " ", "a1b2c3", 120);
        const long rss = ResidentKiBOf(s.Pid());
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
    // The whole tree is written out before each side starts.
    for (int r = 0; r < copyRounds; ++r) {
        RemoveTree(root + "/DST/SRC");
        s.Send(top + down + down);
        s.Drain(0.2);
        const TreeCopyRound round = TimedTreeCopy(s, tree, root + "/DST/SRC");
        walks.push_back(round.Walk);
        cpus.push_back(round.Cpu);
        copy.push_back(round.Whole);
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
