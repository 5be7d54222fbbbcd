// The text view of a big file, on the release binary in a pty as the
// operator uses it (the commander's View Text), against `less` on the same
// file in the same run: opening a 100 MB part program, going to its end
// (Ctrl-PgDn; `G` in less) right after the first screen and again after a
// pause, the memory it takes, and on a 2 GiB - 1 file how long its
// Ctrl-PgDn takes, the longest between two frames of its progress (the
// longest a key would wait) and how soon Esc stops it.
// Goals: open under 20 ms, Ctrl-PgDn under 50 ms on 100 MB, memory under
// 10 % of the file, no key waits over 100 ms on any file. Medians of the
// rounds. `--quick` does the same on 8 MB and 256 MB in 2 rounds.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "bench/pty_burst.h"

namespace {

bool WriteProgram(const std::string& path, size_t bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::string s = "%\r\nO1000 (FIRSTLINE)\r\n";
    size_t written = 0;
    char line[64];
    for (int n = 1; written + s.size() < bytes; ++n) {
        int len = std::snprintf(line, sizeof line, "N%07d G01 X%d.%03d Y%d.%03d F300\r\n", n,
                                n % 400, n % 1000, (n * 7) % 300, (n * 13) % 1000);
        s.append(line, static_cast<size_t>(len));
        if (s.size() > (1u << 20)) {
            written += std::fwrite(s.data(), 1, s.size(), f);
            s.clear();
        }
    }
    s += "M30 (LASTLINE)\r\n";
    std::fwrite(s.data(), 1, s.size(), f);
    return std::fclose(f) == 0;
}

// Sparse: a first line, then nothing but NUL bytes up to a last line.
bool WriteHuge(const std::string& path, long size) {
    int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    if (fd < 0) return false;
    const char head[] = "HEADMARK\r\n", tail[] = "\r\nTAILMARK\r\n";
    bool ok = ftruncate(fd, size) == 0 && pwrite(fd, head, 10, 0) == 10 &&
              pwrite(fd, tail, 12, size - 12) == 12;
    return close(fd) == 0 && ok;
}

long FileBytes(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

const std::string CtrlPgUp = "\x1b[5;5~", CtrlPgDn = "\x1b[6;5~", Down = "\x1b[B";

struct Figures {
    std::vector<double> Open, EndAtOnce, EndLater, HugeOpen, HugeEnd, HugeEsc, HugeKey;
    long MemoryKiB = -1;
};

} // namespace

int main(int argc, char** argv) {
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const size_t size = quick ? (8u << 20) : 100u * 1000 * 1000;
    const long huge = quick ? (256L << 20) : 0x7FFFFFFFL;
    const int rounds = quick ? 2 : 5;
    const std::string bin = std::string(VARDLINK_BINARY_DIR) + "/vardlink";
    const std::string dir = MakeScratchFolder();
    if (dir.empty()) return 1;
    mkdir((dir + "/a").c_str(), 0755);
    mkdir((dir + "/b").c_str(), 0755);
    if (!WriteProgram(dir + "/a/A.NC", size) || !WriteHuge(dir + "/b/B.NC", huge)) {
        std::perror("files");
        RemoveTree(dir);
        return 1;
    }
    const long bytes = FileBytes(dir + "/a/A.NC");

    Figures ours, less;
    // Each file in a program of its own, alone on its drive, on top of the
    // commander's list.
    auto openCommander = [&](PtyProgram& p, const std::string& root, const char* name) {
        return p.Start({bin}, root,
                       {{"VARDLINK_PORT", "sim"},
                        {"VARDLINK_CLOCK", "virtual"},
                        {"VARDLINK_DRIVES", "C=" + root}}) &&
               p.Timed("", "Menu", 10) >= 0 && p.Timed("\x1bt", "alculator", 10) >= 0 &&
               p.Timed("n", name, 10) >= 0;
    };
    bool ok = true;
    {
        PtyProgram p;
        ok = openCommander(p, dir + "/a", "a.nc");
        p.Settle(0.3);
        long before = -1;
        for (int r = 0; ok && r < rounds; ++r) {
            p.Send(CtrlPgUp);
            p.Settle(0.2);
            if (r == 0) before = p.ResidentKiB();
            ours.Open.push_back(p.Timed("t", "FIRSTLINE", 10));
            ours.EndAtOnce.push_back(p.Timed(CtrlPgDn, "LASTLINE", 10));
            if (r == 0) ours.MemoryKiB = p.ResidentKiB() - before;
            p.Send(CtrlPgUp);
            p.Settle(0.3);
            ours.EndLater.push_back(p.Timed(CtrlPgDn, "LASTLINE", 10));
            p.Send("\x1b");
            p.Settle(0.3);
        }
        p.Stop();
    }
    // The big file in a fresh program for each figure: what a frame sends
    // is the difference to the last, so a view opened again could show its
    // marks without sending them.
    for (int r = 0; ok && r < rounds; ++r) {
        PtyProgram p;
        ok = openCommander(p, dir + "/b", "b.nc");
        p.Settle(0.3);
        p.Send(CtrlPgUp);
        p.Settle(0.2);
        ours.HugeOpen.push_back(p.Timed("t", "HEADMARK", 10));
        ours.HugeEnd.push_back(p.Timed(CtrlPgDn, "TAILMARK", 60));
        // The progress is drawn after every slice of the search: the longest
        // time between two frames is the longest a key waits.
        ours.HugeKey.push_back(p.LongestGap);
        p.Stop();
        // Esc while the end is awaited: the progress goes, the window stays.
        PtyProgram q;
        ok = ok && openCommander(q, dir + "/b", "b.nc");
        q.Settle(0.3);
        q.Send(CtrlPgUp);
        q.Settle(0.2);
        q.Timed("t", "HEADMARK", 10);
        if (q.Timed(CtrlPgDn, "Reading the file", 5) >= 0)
            ours.HugeEsc.push_back(q.TimedBurst("\x1b"));
        q.Stop();
    }
    {
        PtyProgram p;
        for (int r = 0; r < rounds; ++r) {
            if (!p.Start({"less", "A.NC"}, dir + "/a")) break;
            less.Open.push_back(p.Timed("", "FIRSTLINE", 10));
            less.EndAtOnce.push_back(p.Timed("G", "LASTLINE", 10));
            if (r == 0) less.MemoryKiB = p.ResidentKiB();
            p.Send("g");
            p.Settle(0.3);
            less.EndLater.push_back(p.Timed("G", "LASTLINE", 10));
            p.Stop();
            // less asks first whether a file of NUL bytes is to be shown.
            if (!p.Start({"less", "B.NC"}, dir + "/b") || p.Timed("", "anyway", 10) < 0) break;
            less.HugeOpen.push_back(p.Timed("y", "HEADMARK", 10));
            // On a line of NUL bytes this long, less may not get there at all.
            less.HugeEnd.push_back(p.Timed("G", "TAILMARK", quick ? 0.5 : 20));
            p.Stop();
        }
    }
    RemoveTree(dir);

    auto ms = [](double s) { return s * 1000; };
    auto worst = [](const std::vector<double>& v) {
        double w = 0;
        for (double t : v) w = std::max(w, t);
        return w;
    };
    std::printf("big_viewer%s: %.1f MB text file and a %ld-byte one, the release binary in a pty "
                "against less, median of %d rounds\n",
                quick ? " --quick" : "", bytes / 1e6, huge, rounds);
    std::printf("  open                          %8.2f ms   less %8.2f ms   (goal < 20 ms)\n",
                ms(MedianOf(ours.Open)), ms(MedianOf(less.Open)));
    std::printf("  to the end at once            %8.2f ms   less %8.2f ms   (goal < 50 ms)\n",
                ms(MedianOf(ours.EndAtOnce)), ms(MedianOf(less.EndAtOnce)));
    std::printf("  to the end after a pause      %8.2f ms   less %8.2f ms   (goal < 50 ms)\n",
                ms(MedianOf(ours.EndLater)), ms(MedianOf(less.EndLater)));
    std::printf("  memory with the file shown    %8.1f MB   less %8.1f MB   %.1f %% of the file "
                "(goal < 10 %%)\n",
                ours.MemoryKiB / 1024.0, less.MemoryKiB / 1024.0,
                100.0 * ours.MemoryKiB * 1024.0 / static_cast<double>(bytes));
    std::printf("  %ld bytes: open              %8.2f ms   less %8.2f ms\n", huge,
                ms(MedianOf(ours.HugeOpen)), ms(MedianOf(less.HugeOpen)));
    std::printf("  %ld bytes: frames meanwhile  %8.2f ms apart at most (goal < 100 ms)\n", huge,
                ms(worst(ours.HugeKey)));
    const std::string lessEnd = MedianOf(less.HugeEnd) < 0
                                    ? std::string(quick ? "over 0.5 s" : "over 20 s")
                                    : std::to_string(ms(MedianOf(less.HugeEnd))) + " ms";
    std::printf("  %ld bytes: to the end        %8.2f ms   less %s   (progress shown)\n", huge,
                ms(MedianOf(ours.HugeEnd)), lessEnd.c_str());
    std::printf("  %ld bytes: Esc while waiting %8.2f ms longest (goal < 100 ms)\n", huge,
                ms(worst(ours.HugeEsc)));
    bool all = ok && ours.MemoryKiB >= 0;
    for (const auto* v : {&ours.Open, &ours.EndAtOnce, &ours.EndLater, &ours.HugeOpen,
                          &ours.HugeEnd, &ours.HugeEsc, &ours.HugeKey})
        for (double t : *v) all = all && t >= 0;
    if (!all) std::printf("some steps did not reach their screen\n");
    return all ? 0 : 1;
}
