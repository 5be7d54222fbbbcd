// Opens a 10 MB text file in the text viewer and prints how long that takes
// and what the viewer holds in memory per line. Goal: under 0.5 s.
// `--quick` reads a 1 MB file once.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/bench_util.h"
#include "dialogs/file_viewer.h"
#include "platform/dos/drives.h"
#include "platform/dos/memory.h"
#include "platform/ui/program.h"

namespace {

// A part program: blocks of 10 to 60 characters, CR LF, now and then a
// long comment line.
std::string MakeProgram(std::size_t bytes, int& lines) {
    std::string s;
    s.reserve(bytes + 128);
    lines = 0;
    unsigned seed = 12345;
    while (s.size() < bytes) {
        seed = seed * 1103515245u + 12345u;
        int len = 10 + static_cast<int>((seed >> 16) % 51);
        if ((seed >> 8) % 97 == 0) len = 200;
        char block[16];
        std::snprintf(block, sizeof block, "N%05d ", lines % 100000);
        std::string line = block;
        while (static_cast<int>(line.size()) < len) line += "G01 X12.345 Y-6.789 F250 ";
        line.resize(static_cast<std::size_t>(len));
        s += line + "\r\n";
        ++lines;
    }
    return s;
}

} // namespace

int main(int argc, char** argv) {
    bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const std::size_t bytes = quick ? (1u << 20) : 10u * 1000u * 1000u;
    const int rounds = quick ? 1 : 7;

    std::string base = MakeScratchFolder();
    if (base.empty()) return 1;
    SetDriveTable({{'C', base}});
    // The viewer asks the same memory test the program installs.
    LowMemoryTest = [] { return LowMemory(); };

    int lines = 0;
    std::string text = MakeProgram(bytes, lines);
    {
        std::ofstream out(base + "/BIG.NC", std::ios::binary);
        out << text;
    }

    std::vector<double> times;
    std::size_t held = 0;
    int count = 0;
    TPoint limit;
    for (int r = 0; r < rounds; ++r) {
        auto t0 = std::chrono::steady_clock::now();
        auto* v = new TFileViewer(TRect(0, 0, 78, 21), nullptr, nullptr, "C:\\BIG.NC");
        auto t1 = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double>(t1 - t0).count());
        held = v->FileLines->MemoryBytes();
        count = v->FileLines->Count();
        limit = v->Limit;
        delete v;
    }
    std::sort(times.begin(), times.end());
    RemoveTree(base);

    std::size_t textBytes = text.size() - 2u * static_cast<std::size_t>(lines);
    std::printf("viewer open: %zu bytes, %d lines (%d read), longest %d\n", text.size(), lines,
                count, limit.X);
    std::printf("  time: best %.1f ms, median %.1f ms over %d rounds (goal: under 500 ms)\n",
                times.front() * 1e3, times[times.size() / 2] * 1e3, rounds);
    std::printf("  memory held: %zu bytes, %.1f bytes per line (%.1f of them the line's text)\n",
                held, count ? double(held) / count : 0.0, count ? double(textBytes) / count : 0.0);
    return 0;
}
