#pragma once
// The tree copy of the commander as the benchmarks measure it: a tree of
// part programs made on disk, and one copy of it timed on the screen, from
// the key that starts the walk to the last file in place.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "bench/pty_session.h"

// Keys, then the time until `what` shows and the output after it settles
// (a frame leaves the program in one flush); -1 if it never showed.
inline double Timed(PtySession& s, const std::string& keys, const std::string& what,
                    double limit) {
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

inline double Median(std::vector<double> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The folder src holding `top` folders, `sub` folders in each of those, and
// `files` files of 512 bytes to 16 kB spread over all of them. Folders() is
// the number of folders, Last() the file the copy writes last, relative to
// src: the copy goes in the order of the walk (files of a folder by name,
// then its folders by name) and a file shows only once whole, so its last
// file tells when it is done, looked at without walking the tree while the
// copy runs.
class BenchTree {
public:
    bool Make(const std::string& src, int files, int top, int sub) {
        files_ = files;
        std::vector<std::string> folders{""};
        if (mkdir(src.c_str(), 0755) != 0) return false;
        for (int a = 0; a < top; ++a) {
            const std::string d = "/D" + std::to_string(a);
            folders.push_back(d);
            for (int b = 0; b < sub; ++b) folders.push_back(d + "/S" + std::to_string(b));
        }
        for (const std::string& f : folders)
            if (!f.empty() && mkdir((src + f).c_str(), 0755) != 0) return false;
        // Names of folders sort as strings: D19 before D2.
        std::string lastFolder;
        for (const std::string& f : folders)
            if (std::count(f.begin(), f.end(), '/') == (sub > 0 ? 2 : 1)) lastFolder = std::max(lastFolder, f);
        std::string lastFile;
        for (int i = 0; i < files; ++i) {
            const std::string& folder = folders[static_cast<size_t>(i) % folders.size()];
            std::string name = "P";
            name += std::to_string(i);
            name += ".NC";
            if (!WriteFile(src + folder + "/" + name,
                           512 + (static_cast<size_t>(i) * 7919) % 16384, unsigned(i)))
                return false;
            if (folder == lastFolder) lastFile = std::max(lastFile, name);
        }
        folders_ = folders.size();
        last_ = lastFolder + "/" + lastFile;
        return true;
    }
    size_t Folders() const { return folders_; }
    int Files() const { return files_; }
    const std::string& Last() const { return last_; }

private:
    size_t folders_ = 0;
    int files_ = 0;
    std::string last_;
};

struct TreeCopyRound {
    double Walk = -1;  // from the key to the question on the screen
    double Whole = -1; // from the key to the last file in place; -1 if not all came
    double Cpu = 0;    // the program's CPU time in that
};

// One tree copy in a commander whose selected panel has the tree's folder
// focused: c, Enter on "Copy Anyway", the walk until its question, Enter.
// `landed` is where the copied tree shows up, looked at from outside the
// program (for a file server, the server's own folder).
inline TreeCopyRound TimedTreeCopy(PtySession& s, const BenchTree& tree, const std::string& landed) {
    TreeCopyRound r;
    s.Send("c");
    s.Drain(0.3);
    sync();
    const double cpu0 = ProcessCpu(s.Pid());
    r.Walk = Timed(s, "\r", "directories", 60);
    s.Forget();
    const double t0 = BenchNow();
    s.Send("\r");
    while (!Exists(landed + tree.Last()) && BenchNow() - t0 < 120) s.Drain(0.001);
    const double work = BenchNow() - t0;
    r.Cpu = ProcessCpu(s.Pid()) - cpu0;
    if (r.Walk >= 0 && CountFiles(landed) == tree.Files()) r.Whole = r.Walk + work;
    s.Drain(0.3);
    return r;
}
