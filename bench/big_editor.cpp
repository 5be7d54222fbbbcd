// The editor at the end of a big part program, on the release binary in a
// pty as the operator uses it, against `vim -u NONE` on the same file in
// the same run: opening it, and every cursor key (Ctrl+End and Ctrl+Home
// over the whole text, the arrows, Home, End, the page keys at its end),
// each from the key to the settled screen, median of the rounds.
// Goals: every cursor key under 2 ms on 100 MB; the open at or under vim's.
// `--quick` does the same on 4 MB in one round for CTest.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "bench/pty_burst.h"

namespace {

std::string MakeProgram(size_t bytes) {
    std::string s = "%\r\nO1000 (FIRSTLINE)\r\n";
    s.reserve(bytes + 64);
    char line[64];
    for (int n = 1; s.size() < bytes; ++n) {
        int len = std::snprintf(line, sizeof line, "N%07d G01 X%d.%03d Y%d.%03d F300\r\n", n,
                                n % 400, n % 1000, (n * 7) % 300, (n * 13) % 1000);
        s.append(line, static_cast<size_t>(len));
    }
    s += "M30 (LASTLINE)\r\n";
    return s;
}

struct Key {
    const char* Name;
    std::string Bytes;
    // Where the key starts from, so that it has something to change.
    std::string Before = "\x1b[1;5F\x1b[A\x1b[A\x1b[A\x1b[F";
};

// One program's figures: open, then each key's median.
struct Figures {
    double Open = -1;
    std::vector<double> Keys;
};

// Ctrl+End and Ctrl+Home go across the whole text and back; the other keys
// are pressed at its end, where the count of lines used to be redone.
Figures Measure(PtyProgram& p, const std::string& openKeys, const std::vector<Key>& keys,
                int rounds) {
    Figures f;
    f.Open = p.Timed(openKeys, "FIRSTLINE");
    p.Settle(0.3);
    for (const Key& k : keys) {
        std::vector<double> times;
        for (int r = 0; r < rounds; ++r) {
            if (k.Name == std::string("Ctrl+Home")) {
                p.Send("\x1b[1;5F");
                p.Settle(0.1);
                times.push_back(p.Timed(k.Bytes, "FIRSTLINE", 10));
            } else if (k.Name == std::string("Ctrl+End")) {
                p.Send("\x1b[1;5H");
                p.Settle(0.1);
                times.push_back(p.Timed(k.Bytes, "LASTLINE", 10));
            } else {
                p.Send(k.Before);
                p.Settle(0.1);
                times.push_back(p.TimedBurst(k.Bytes));
            }
            p.Settle(0.05);
        }
        f.Keys.push_back(MedianOf(times));
    }
    return f;
}

} // namespace

int main(int argc, char** argv) {
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const size_t size = quick ? (4u << 20) : 100u * 1000 * 1000;
    const int rounds = quick ? 1 : 7;
    const std::string bin = std::string(VARDLINK_BINARY_DIR) + "/vardlink";
    const std::string dir = MakeScratchFolder();
    if (dir.empty()) return 1;
    const std::string text = MakeProgram(size);
    {
        std::ofstream out(dir + "/BIG.NC", std::ios::binary);
        out << text;
    }
    const std::vector<Key> keys = {
        {"Ctrl+End", "\x1b[1;5F"}, {"Ctrl+Home", "\x1b[1;5H"},
        {"Up", "\x1b[A"},          {"Down", "\x1b[B"},
        {"Left", "\x1b[D"},        {"Right", "\x1b[C"},
        {"Home", "\x1b[H"},        {"End", "\x1b[F", "\x1b[1;5F\x1b[A\x1b[A\x1b[A\x1b[H"},
        {"PgUp", "\x1b[5~"},       {"PgDn", "\x1b[6~"},
    };

    Figures ours, vim;
    {
        PtyProgram p;
        if (!p.Start({bin}, dir,
                     {{"VARDLINK_PORT", "sim"},
                      {"VARDLINK_CLOCK", "virtual"},
                      {"VARDLINK_DRIVES", "C=" + dir}})) {
            RemoveTree(dir);
            return 1;
        }
        if (p.Timed("", "Menu", 10) < 0) return 1;
        p.Send("\x1bOR"); // F3
        if (p.Timed("", "Open file", 10) < 0) return 1;
        p.Settle(0.2);
        ours = Measure(p, "BIG.NC\r", keys, rounds);
        p.Stop();
    }
    {
        PtyProgram p;
        // vim's open runs from its start: it has no dialog before the file.
        Figures f;
        if (p.Start({"vim", "-u", "NONE", "-N", "-n", "-i", "NONE", "BIG.NC"}, dir)) {
            vim = Measure(p, "", keys, rounds);
        }
        p.Stop();
    }
    RemoveTree(dir);

    std::printf("big_editor%s: %.1f MB, the release binary in a pty against vim -u NONE, median "
                "of %d rounds\n",
                quick ? " --quick" : "", text.size() / 1e6, rounds);
    auto ms = [](double s) { return s * 1000; };
    std::printf("  %-10s %9.2f ms   vim %9.2f ms   %5.2f x   (goal <= 1 x vim)\n", "open",
                ms(ours.Open), ms(vim.Open), vim.Open > 0 ? ours.Open / vim.Open : 0);
    double worst = 0;
    for (size_t i = 0; i < keys.size(); ++i) {
        std::printf("  %-10s %9.3f ms   vim %9.3f ms   %5.2f x   (goal < 2 ms)\n", keys[i].Name,
                    ms(ours.Keys[i]), ms(vim.Keys[i]),
                    vim.Keys[i] > 0 ? ours.Keys[i] / vim.Keys[i] : 0);
        worst = std::max(worst, ours.Keys[i]);
    }
    std::printf("  slowest cursor key %.3f ms   (goal < 2 ms)\n", ms(worst));
    bool all = ours.Open >= 0;
    for (double t : ours.Keys) all = all && t >= 0;
    if (!all) std::printf("some steps did not reach their screen\n");
    return all ? 0 : 1;
}
