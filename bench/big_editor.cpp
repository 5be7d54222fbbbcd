// The editor at the end of a big part program, on the release binary in a
// pty as the operator uses it, against `vim -u NONE` on the same file in
// the same run: opening it (in a program just started, from the file
// dialog's Enter, against vim started on the file), every cursor key
// (Ctrl+End and Ctrl+Home over the whole text, the arrows, Home, End, the
// page keys at its end), Find of "M30", which only the last line has (the
// dialog's Enter from the first line, against `/M30` Enter), and Replace
// all of the feed word "F300" of every N-line by "F250" and back again,
// without a prompt (the dialog's Enter from the first line, against
// `:%s/F300/F250/g` Enter), each from the key to the settled screen,
// median of the rounds.
// Goals: every cursor key under 2 ms on 100 MB; open, search and replace
// all at or under vim's time.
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

// The editor's indicator ("line:column") with the cursor just after the
// last "F300" of the text, where a replace all leaves it.
std::string IndicatorAfterLast(const std::string& text, const std::string& word) {
    const size_t at = text.rfind(word);
    const size_t lineStart = text.rfind('\n', at) + 1;
    const long line = 1 + std::count(text.begin(), text.begin() + static_cast<long>(at), '\n');
    return std::to_string(line) + ":" + std::to_string(at - lineStart + word.size() + 1);
}

struct Key {
    const char* Name;
    std::string Bytes;
    // Where the key starts from, so that it has something to change.
    std::string Before = "\x1b[1;5F\x1b[A\x1b[A\x1b[A\x1b[F";
};

const char* const CtrlHome = "\x1b[1;5H";
const char* const CtrlEnd = "\x1b[1;5F";

// Ctrl+End and Ctrl+Home go across the whole text and back; the other keys
// are pressed at its end, where the count of lines used to be redone.
std::vector<double> MeasureKeys(PtyProgram& p, const std::vector<Key>& keys, int rounds) {
    std::vector<double> medians;
    for (const Key& k : keys) {
        std::vector<double> times;
        for (int r = 0; r < rounds; ++r) {
            if (k.Name == std::string("Ctrl+Home")) {
                p.Send(CtrlEnd);
                p.Settle(0.1);
                times.push_back(p.Timed(k.Bytes, "FIRSTLINE", 10));
            } else if (k.Name == std::string("Ctrl+End")) {
                p.Send(CtrlHome);
                p.Settle(0.1);
                times.push_back(p.Timed(k.Bytes, "LASTLINE", 10));
            } else {
                p.Send(k.Before);
                p.Settle(0.1);
                times.push_back(p.TimedBurst(k.Bytes));
            }
            p.Settle(0.05);
        }
        medians.push_back(MedianOf(times));
    }
    return medians;
}

// What one program is asked to do, in its own keys.
struct Operator {
    // Before the search: from the first line, the search typed up to its
    // confirming key.
    std::string SearchKeys;
    // Before a replace all of from by to, up to its confirming key; first
    // is the first replace of the run.
    std::string (*ReplaceKeys)(const std::string& from, const std::string& to, bool first);
    // On the screen once a replace all has gone through.
    std::string ReplaceDone;
};

// Search from the first line to the match on the last one, rounds times.
double MeasureSearch(PtyProgram& p, const Operator& op, int rounds) {
    std::vector<double> times;
    for (int r = 0; r < rounds; ++r) {
        p.Send(CtrlHome);
        p.Settle(0.2);
        p.Send(op.SearchKeys);
        p.Settle(0.2);
        times.push_back(p.Timed("\r", "LASTLINE", 60));
        p.Settle(0.1);
    }
    return MedianOf(times);
}

// Replace all from the first line, there and back again by turns.
double MeasureReplace(PtyProgram& p, const Operator& op, int rounds) {
    std::vector<double> times;
    for (int r = 0; r < rounds; ++r) {
        const bool there = r % 2 == 0;
        p.Send(CtrlHome);
        p.Settle(0.2);
        p.Send(op.ReplaceKeys(there ? "F300" : "F250", there ? "F250" : "F300", r == 0));
        p.Settle(0.2);
        times.push_back(p.Timed("\r", op.ReplaceDone, 120));
        p.Settle(0.2);
    }
    return MedianOf(times);
}

std::string OurReplaceKeys(const std::string& from, const std::string& to, bool first) {
    // F8, the two texts, and on the first replace the options: no prompt,
    // replace all (they stay for the next replace).
    return "\x1b[19~" + from + "\t" + to + (first ? "\x1bp\x1br" : "");
}

std::string VimReplaceKeys(const std::string& from, const std::string& to, bool) {
    return ":%s/" + from + "/" + to + "/g";
}

// One program's figures.
struct Figures {
    double Open = -1;
    std::vector<double> Keys;
    double Search = -1;
    double Replace = -1;
};

// The program of the last open goes on to the keys, the search and the
// replace.
Figures MeasureAfterOpens(PtyProgram& p, const std::vector<double>& opens,
                          const std::vector<Key>& keys, const Operator& op, int rounds) {
    Figures f;
    f.Open = MedianOf(opens);
    f.Keys = MeasureKeys(p, keys, rounds);
    f.Search = MeasureSearch(p, op, rounds);
    f.Replace = MeasureReplace(p, op, rounds);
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
    const std::string indicator = IndicatorAfterLast(text, "F300");
    const std::vector<Key> keys = {
        {"Ctrl+End", CtrlEnd},  {"Ctrl+Home", CtrlHome},
        {"Up", "\x1b[A"},       {"Down", "\x1b[B"},
        {"Left", "\x1b[D"},     {"Right", "\x1b[C"},
        {"Home", "\x1b[H"},     {"End", "\x1b[F", "\x1b[1;5F\x1b[A\x1b[A\x1b[A\x1b[H"},
        {"PgUp", "\x1b[5~"},    {"PgDn", "\x1b[6~"},
    };

    Figures ours, vim;
    {
        // Each round a fresh program, as vim's: opened by F3 and its file
        // dialog; the last one goes on to the keys, the search and the
        // replace.
        std::vector<double> opens;
        for (int r = 0; r < rounds; ++r) {
            PtyProgram p;
            if (!p.Start({bin}, dir,
                         {{"VARDLINK_PORT", "sim"},
                          {"VARDLINK_CLOCK", "virtual"},
                          {"VARDLINK_DRIVES", "C=" + dir}}) ||
                p.Timed("", "Menu", 10) < 0) {
                RemoveTree(dir);
                return 1;
            }
            p.Settle(0.2);
            p.Send("\x1bOR");
            if (p.Timed("", "Open file", 10) < 0) {
                RemoveTree(dir);
                return 1;
            }
            p.Settle(0.2);
            opens.push_back(p.Timed("BIG.NC\r", "FIRSTLINE"));
            p.Settle(0.3);
            if (r + 1 == rounds)
                ours = MeasureAfterOpens(p, opens, keys, {"\x1b[18~M30", OurReplaceKeys, indicator},
                                         rounds);
        }
    }
    {
        // vim's open runs from its start: it has no dialog before the file.
        std::vector<double> opens;
        const std::vector<std::string> argv = {"vim", "-u", "NONE", "-N", "-n",
                                               "-i",  "NONE", "BIG.NC"};
        for (int r = 0; r < rounds; ++r) {
            PtyProgram p;
            if (!p.Start(argv, dir)) break;
            opens.push_back(p.Timed("", "FIRSTLINE"));
            p.Settle(0.3);
            if (r + 1 == rounds)
                vim = MeasureAfterOpens(p, opens, keys, {"/M30", VimReplaceKeys, "substitutions"},
                                        rounds);
        }
    }
    RemoveTree(dir);

    std::printf("big_editor%s: %.1f MB, the release binary in a pty against vim -u NONE, median "
                "of %d rounds\n",
                quick ? " --quick" : "", text.size() / 1e6, rounds);
    auto ms = [](double s) { return s * 1000; };
    auto ratio = [](double a, double b) { return b > 0 ? a / b : 0; };
    auto slow = [&](const char* name, double a, double b) {
        std::printf("  %-11s %9.2f ms   vim %9.2f ms   %5.2f x   (goal <= 1 x vim)\n", name,
                    ms(a), ms(b), ratio(a, b));
    };
    slow("open", ours.Open, vim.Open);
    slow("search", ours.Search, vim.Search);
    slow("replace all", ours.Replace, vim.Replace);
    double worst = 0;
    for (size_t i = 0; i < keys.size(); ++i) {
        const double v = i < vim.Keys.size() ? vim.Keys[i] : -1;
        std::printf("  %-11s %9.3f ms   vim %9.3f ms   %5.2f x   (goal < 2 ms)\n", keys[i].Name,
                    ms(ours.Keys[i]), ms(v), ratio(ours.Keys[i], v));
        worst = std::max(worst, ours.Keys[i]);
    }
    std::printf("  slowest cursor key %.3f ms   (goal < 2 ms)\n", ms(worst));
    std::printf("  (replace all: \"F300\" by \"F250\" and back on each of %ld N-lines)\n",
                static_cast<long>(std::count(text.begin(), text.end(), '\n')) - 3);
    bool all = ours.Open >= 0 && ours.Search >= 0 && ours.Replace >= 0;
    for (double t : ours.Keys) all = all && t >= 0;
    if (!all) std::printf("some steps did not reach their screen\n");
    return all ? 0 : 1;
}
