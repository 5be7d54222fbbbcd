// The commander at full scale, measured on the release binary in a pty as
// the operator uses it, side by side with the everyday tools in the same run
// on the same files:
//   a 200 MB copy against cp, 2,000 files in 221 folders against cp -r, the
//   tree's delete against rm -r, entering a folder of 16,380 files against
//   ls -l on it, sorting it again by another key, and the hex view of a
//   2 GiB - 1 file (open, Ctrl-PgDn, page down, resident memory).
// Every figure runs from the key to the settled screen: the end of the
// burst of output that shows the result. `--quick` does the same on small
// files for CTest (about 10 s).
#include <fcntl.h>
#include <ftw.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "bench/pty_session.h"

extern char** environ;

namespace {

double Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double Best(const std::vector<double>& v) {
    return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}

long FileSizeOf(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

// The program in a pty of 80 x 25, read as a terminal would read it.
class Session {
public:
    bool Start(const std::string& bin, const std::string& root) {
        Pid = StartInPty(bin, Master, root,
                         {{"VARDLINK_PORT", "sim"},
                          {"VARDLINK_CLOCK", "virtual"},
                          {"VARDLINK_DRIVES", "C=" + root}});
        return Pid > 0;
    }

    void Stop() {
        if (Pid <= 0) return;
        Send("\x1b");
        Settle(0.3);
        Send("\x1bx");
        Settle(0.5);
        int status = 0;
        if (waitpid(Pid, &status, WNOHANG) == 0) {
            kill(Pid, SIGTERM);
            waitpid(Pid, &status, 0);
        }
        Pid = -1;
        close(Master);
    }

    void Send(const std::string& keys) {
        if (write(Master, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size()))
            std::perror("write to pty");
    }

    // Reads one chunk if one comes within timeout; its arrival time in Last.
    bool ReadChunk(double timeout) {
        pollfd p{Master, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(timeout * 1000)) <= 0) return false;
        char buf[65536];
        ssize_t n = read(Master, buf, sizeof buf);
        if (n <= 0) return false;
        Last = Now();
        Seen.append(buf, static_cast<size_t>(n));
        Bytes += static_cast<size_t>(n);
        return true;
    }

    // Reads until nothing came for quiet seconds; the time of the last chunk.
    double Settle(double quiet) {
        while (ReadChunk(quiet)) {
        }
        return Last;
    }

    // Sends keys and waits until the output shows text (searched in what
    // came after the keys) and the burst that brought it has ended. Returns
    // the seconds from the keys to the end of that burst, or -1.
    double Timed(const std::string& keys, const std::string& text, double limit = 60) {
        Seen.clear();
        double t0 = Now();
        Send(keys);
        while (Seen.find(text) == std::string::npos) {
            if (Now() - t0 > limit) {
                std::fprintf(stderr, "no \"%s\" on the screen after %.0f s\n", text.c_str(), limit);
                return -1;
            }
            ReadChunk(0.2);
        }
        return EndOfBurst() - t0;
    }

    // Sends keys and waits for done() to hold, then for the output to settle.
    double TimedUntil(const std::string& keys, const std::function<bool()>& done,
                      double limit = 300) {
        Seen.clear();
        double t0 = Now();
        Last = t0;
        Send(keys);
        while (!done()) {
            ReadChunk(0.005);
            if (Now() - t0 > limit) {
                std::fprintf(stderr, "operation did not end within %.0f s\n", limit);
                return -1;
            }
        }
        double doneAt = Now();
        double end = std::max(doneAt, Settle(0.05));
        return end - t0;
    }

    // Sends keys and measures the burst of output they cause.
    double TimedBurst(const std::string& keys) {
        Seen.clear();
        double t0 = Now();
        Send(keys);
        if (!ReadChunk(1.0)) return -1;
        return EndOfBurst() - t0;
    }

    long ResidentKiB() const { return ResidentKiBOf(Pid); }

    std::string Seen;

private:
    // A frame leaves the program in one flush; the clock's ticks come on
    // their own, long after.
    double EndOfBurst() {
        while (ReadChunk(0.005)) {
        }
        return Last;
    }

    int Master = -1;
    pid_t Pid = -1;
    double Last = 0;
    size_t Bytes = 0;
};

struct Sizes {
    long OneFile;
    int TreeFiles, TreeTop, TreeSub; // 1 + TreeTop + TreeTop * TreeSub folders
    int BigFolder;
    int Rounds;
};

// The program started on drive C = root, Tools, Commander.
bool OpenCommander(Session& s, const std::string& bin, const std::string& root) {
    if (!s.Start(bin, root)) return false;
    s.Settle(0.5);
    s.Send("\x1bt"); // Tools
    s.Settle(0.3);
    s.Send("n"); // Commander
    s.Settle(0.5);
    if (s.Seen.find("Commander") != std::string::npos) return true;
    std::fprintf(stderr, "no commander on the screen; it showed:\n%s\n", s.Seen.c_str());
    s.Stop();
    return false;
}

void Report(const char* what, double ours, double anchor, const char* anchorName, double goal) {
    if (ours < 0 || anchor <= 0) {
        std::printf("%-44s not measured\n", what);
        return;
    }
    std::printf("%-44s %8.1f ms, %-8s %8.1f ms: %5.2f x (goal <= %.1f x)\n", what, ours * 1000,
                anchorName, anchor * 1000, ours / anchor, goal);
}

// The best of each side says what each can do; the ratio of each round, ours
// against the anchor run right after it, says how steady that is on a
// machine whose speed wanders.
void ReportRounds(const std::vector<double>& ours, const std::vector<double>& anchor) {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < ours.size() && i < anchor.size(); ++i)
        if (ours[i] >= 0 && anchor[i] > 0) ratios.push_back(ours[i] / anchor[i]);
    if (ratios.empty()) return;
    std::sort(ratios.begin(), ratios.end());
    std::printf("%-44s %5.2f x median, %.2f-%.2f x\n", "  round by round", Median(ratios),
                ratios.front(), ratios.back());
}

void ReportAbs(const char* what, double ours, double goalMs) {
    if (ours < 0)
        std::printf("%-44s not measured\n", what);
    else
        std::printf("%-44s %8.2f ms (goal < %.0f ms)\n", what, ours * 1000, goalMs);
}

} // namespace

int main(int argc, char** argv) {
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const Sizes z =
        quick ? Sizes{20L << 20, 200, 3, 6, 1000, 1} : Sizes{200L << 20, 2000, 20, 10, 16380, 5};
    const std::string bin = std::string(VARDLINK_BINARY_DIR) + "/vardlink";
    CommanderScratch scratch;
    if (!MakeCommanderScratch(scratch)) return 1;
    const std::string &base = scratch.Base, &root = scratch.Root, &anchor = scratch.Anchor;

    // The folder to enter: the first entry by name and the largest file are
    // named so that the screen shows plainly when each is on top.
    const std::string big = root + "/BIG";
    mkdir(big.c_str(), 0755);
    for (int i = 0; i < z.BigFolder; ++i) {
        char name[32];
        if (i == 0)
            std::snprintf(name, sizeof name, "/A1B2C3.NC");
        else if (i == 1)
            std::snprintf(name, sizeof name, "/Z9Y8X7.NC");
        else
            std::snprintf(name, sizeof name, "/F%05d.NC", i);
        int fd = open((big + name).c_str(), O_CREAT | O_WRONLY, 0644);
        if (fd < 0 || ftruncate(fd, i == 1 ? 900000 : (i * 131) % 500000) != 0) {
            std::perror("big folder");
            return 1;
        }
        close(fd);
    }

    // The tree: SRC, TreeTop folders in it, TreeSub in each of those.
    const std::string src = root + "/SRC";
    std::vector<std::string> folders{src};
    mkdir(src.c_str(), 0755);
    for (int a = 0; a < z.TreeTop; ++a) {
        std::string d = src + "/D" + std::to_string(a);
        mkdir(d.c_str(), 0755);
        folders.push_back(d);
        for (int b = 0; b < z.TreeSub; ++b) {
            std::string e = d + "/S" + std::to_string(b);
            mkdir(e.c_str(), 0755);
            folders.push_back(e);
        }
    }
    long treeBytes = 0;
    for (int i = 0; i < z.TreeFiles; ++i) {
        long size = 512 + (static_cast<long>(i) * 7919) % 65536;
        treeBytes += size;
        std::string f =
            folders[static_cast<size_t>(i) % folders.size()] + "/P" + std::to_string(i) + ".NC";
        if (!WriteFile(f, static_cast<size_t>(size), static_cast<unsigned>(i))) {
            std::perror("tree");
            return 1;
        }
    }
    // The copy goes in the order of the tree's walk (files of a folder by
    // name, then its folders by name), so its last file tells when it is
    // done without counting the tree all the while.
    std::string lastTop, lastSub, lastFile;
    for (int a = 0; a < z.TreeTop; ++a) lastTop = std::max(lastTop, "D" + std::to_string(a));
    for (int b = 0; b < z.TreeSub; ++b) lastSub = std::max(lastSub, "S" + std::to_string(b));
    for (int i = 0; i < z.TreeFiles; ++i)
        if (folders[static_cast<size_t>(i) % folders.size()] == src + "/" + lastTop + "/" + lastSub)
            lastFile = std::max(lastFile, "P" + std::to_string(i) + ".NC");
    const std::string lastCopied = root + "/DST/SRC/" + lastTop + "/" + lastSub + "/" + lastFile;
    if (!WriteFile(root + "/ONE.BIN", static_cast<size_t>(z.OneFile), 7)) {
        std::perror("ONE.BIN");
        return 1;
    }
    // 2 GiB - 1 bytes, sparse, marked where the screens are checked.
    const long huge = 0x7FFFFFFFL;
    {
        int fd = open((root + "/HUGE.BIN").c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
        if (fd < 0 || ftruncate(fd, huge) != 0 || pwrite(fd, "HEADMARK", 8, 0) != 8 ||
            pwrite(fd, "TAILMARK", 8, huge - 15) != 8) {
            std::perror("HUGE.BIN");
            return 1;
        }
        close(fd);
    }
    std::printf("commander_scale%s: %ld MB file; %d files (%ld bytes) in %zu folders; folder of "
                "%d files; hex view of %ld bytes\n",
                quick ? " --quick" : "", z.OneFile >> 20, z.TreeFiles, treeBytes, folders.size(),
                z.BigFolder, huge);

    Session s;
    if (!OpenCommander(s, bin, root)) {
        RemoveTree(base);
        return 1;
    }
    // Root: BIG, DST, SRC, HUGE.BIN, ONE.BIN. The right panel goes into DST.
    s.Send("\t\x1b[B ");
    s.Settle(0.3);
    s.Send("\t");
    s.Settle(0.3);

    const std::string down = "\x1b[B", ctrlPgUp = "\x1b[5;5~", ctrlPgDn = "\x1b[6;5~",
                      pgDn = "\x1b[6~";
    std::vector<double> copyOurs, copyCp, treeOurs, treeCp, delOurs, delRm, treeWalk, delWalk;
    // Each side starts with what the steps before it wrote on the disk, not
    // with that still waiting to be written back while it works.

    for (int r = 0; r < z.Rounds; ++r) {
        // One big file, C:\ONE.BIN into C:\DST\.
        unlink((root + "/DST/ONE.BIN").c_str());
        s.Send(ctrlPgUp + down + down + down + down);
        s.Settle(0.2);
        s.Send("c");
        s.Settle(0.3);
        const std::string target = root + "/DST/ONE.BIN";
        sync();
        copyOurs.push_back(s.TimedUntil("\r", [&] { return FileSizeOf(target) == z.OneFile; }));
        s.Settle(0.2);
        unlink((anchor + "/ONE.BIN").c_str());
        sync();
        copyCp.push_back(RunTool({"cp", root + "/ONE.BIN", anchor + "/ONE.BIN"}));

        // The tree, C:\SRC into C:\DST\: the walk before the question and
        // the work after it.
        RemoveTree(root + "/DST/SRC");
        s.Send(ctrlPgUp + down + down);
        s.Settle(0.2);
        s.Send("c");
        s.Settle(0.3);
        sync();
        double walk = s.Timed("\r", "directories");
        double work = s.TimedUntil("\r", [&] {
            return Exists(lastCopied) && CountFiles(root + "/DST/SRC") == z.TreeFiles;
        });
        treeOurs.push_back(walk < 0 || work < 0 ? -1 : walk + work);
        treeWalk.push_back(walk);
        s.Settle(0.2);
        RemoveTree(anchor + "/SRC");
        sync();
        treeCp.push_back(RunTool({"cp", "-r", src, anchor + "/SRC"}));

        // Its delete, in the right panel (C:\DST\, SRC on top).
        s.Send("\t" + ctrlPgUp);
        s.Settle(0.2);
        s.Send("d");
        s.Settle(0.3);
        sync();
        walk = s.Timed("\r", "directories");
        work = s.TimedUntil("\r", [&] { return !Exists(root + "/DST/SRC"); });
        delOurs.push_back(walk < 0 || work < 0 ? -1 : walk + work);
        delWalk.push_back(walk);
        s.Settle(0.2);
        s.Send("\t");
        s.Settle(0.2);
        sync();
        delRm.push_back(RunTool({"rm", "-r", anchor + "/SRC"}));
    }

    // Entering the big folder, and sorting it again by size and by name.
    std::vector<double> enterOurs, lsAnchor, resort;
    for (int r = 0; r < z.Rounds; ++r) {
        s.Send(ctrlPgUp);
        s.Settle(0.2);
        enterOurs.push_back(s.Timed(" ", "a1b2c3"));
        s.Settle(0.2);
        lsAnchor.push_back(RunTool({"ls", "-l", big}));
        s.Send("l");
        s.Settle(0.3);
        s.Send("\t" + down + down); // Size
        s.Settle(0.2);
        resort.push_back(s.Timed("\r", "z9y8x7"));
        s.Settle(0.2);
        s.Send("l");
        s.Settle(0.3);
        s.Send("\t\x1b[A\x1b[A"); // Name
        s.Settle(0.2);
        resort.push_back(s.Timed("\r", "a1b2c3"));
        s.Settle(0.2);
        s.Send("u");
        s.Settle(0.3);
    }

    s.Stop();

    // The hex view of C:\HUGE.BIN, in a program of its own, so that its
    // memory is not what the folders above left behind.
    Session h;
    if (!OpenCommander(h, bin, root)) {
        RemoveTree(base);
        return 1;
    }
    h.Send(ctrlPgUp + down + down + down);
    h.Settle(0.2);
    const long rssBefore = h.ResidentKiB();
    double hexOpen = h.Timed("x", "HEADMARK");
    h.Settle(0.2);
    double hexEnd = h.Timed(ctrlPgDn, "TAILMARK");
    h.Settle(0.2);
    const long rss = h.ResidentKiB();
    h.Send(ctrlPgUp);
    h.Settle(0.3);
    std::vector<double> pages;
    for (int i = 0; i < (quick ? 10 : 50); ++i) {
        pages.push_back(h.TimedBurst(pgDn));
        h.Settle(0.05);
    }
    h.Send("\x1b");
    h.Settle(0.3);
    h.Stop();

    Report("copy of one file (best)", Best(copyOurs), Best(copyCp), "cp", 1.3);
    ReportRounds(copyOurs, copyCp);
    Report("copy of the tree (best)", Best(treeOurs), Best(treeCp), "cp -r", 2.0);
    ReportRounds(treeOurs, treeCp);
    Report("delete of the tree (best)", Best(delOurs), Best(delRm), "rm -r", 1.5);
    ReportRounds(delOurs, delRm);
    std::printf("%-44s %8.1f ms for the copy, %.1f ms for the delete (best)\n",
                "  of which the walk before the question", Best(treeWalk) * 1000,
                Best(delWalk) * 1000);
    Report("entering the big folder (median)", Median(enterOurs), Median(lsAnchor), "ls -l", 1.0);
    ReportAbs("sorting it again by another key (median)", Median(resort), 200);
    ReportAbs("hex view: opening", hexOpen, 50);
    ReportAbs("hex view: Ctrl-PgDn to the end", hexEnd, 50);
    ReportAbs("hex view: page down (median)", Median(pages), 2);
    std::printf("%-44s %8.1f MB (goal < 20 MB; %.1f MB before it opened)\n",
                "hex view: resident memory at the end", rss / 1024.0, rssBefore / 1024.0);
    RemoveTree(base);
    // A step whose screen never came is a failure of the program, not a figure.
    bool all = hexOpen >= 0 && hexEnd >= 0 && rss > 0;
    for (const auto* v : {&copyOurs, &copyCp, &treeOurs, &treeCp, &delOurs, &delRm, &enterOurs,
                          &lsAnchor, &resort, &pages})
        for (double t : *v) all = all && t >= 0;
    if (!all) std::printf("some steps did not reach their screen\n");
    return all ? 0 : 1;
}
