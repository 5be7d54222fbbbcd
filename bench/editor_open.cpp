// Opens a 10 MB part program in an editor window, jumps to its end with
// Ctrl+End, and types 1,000 characters into its middle, each key handled
// and drawn as in the program. Prints the times; goals: open under 0.5 s,
// Ctrl+End under 50 ms, under 1 ms a key. `--quick` uses 1 MB and 100 keys.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>

#include "bench/bench_util.h"
#include "platform/dos/drives.h"
#include "platform/terminal/headless_terminal.h"
#include "platform/ui/desktop.h"
#include "platform/ui/editor/edit_window.h"
#include "platform/ui/program.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

std::string MakeProgram(size_t bytes) {
    std::string s;
    s.reserve(bytes + 64);
    char line[64];
    for (int n = 1; s.size() < bytes; ++n) {
        int len = std::snprintf(line, sizeof line, "N%06d G01 X%d.%03d Y%d.%03d F300\r\n",
                                n % 1000000, n % 400, n % 1000, (n * 7) % 300, (n * 13) % 1000);
        s.append(line, static_cast<size_t>(len));
    }
    return s;
}

} // namespace

int main(int argc, char** argv) {
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const size_t size = quick ? (1u << 20) : 10u * 1000 * 1000;
    const int keys = quick ? 100 : 1000;

    const std::string dir = MakeScratchFolder();
    if (dir.empty()) return 1;
    const std::string text = MakeProgram(size);
    {
        // The stream closes at the end of this block, which flushes the text to disk before the
        // editor opens the file.
        std::ofstream out(dir + "/BIG.NC", std::ios::binary);
        out << text;
    }
    SetDriveTable({{'C', dir}});

    HeadlessTerminal term(80, 25);
    auto* app = new TApplication(term, nullptr, nullptr);
    // The first drawing of the screen is done before t0, so the open time covers only the window.
    app->FlushScreen();

    auto t0 = Clock::now();
    auto* w = static_cast<TEditWindow*>(
        app->InsertWindow(new TEditWindow(Desktop->GetExtent(), "C:\\BIG.NC", 0)));
    app->FlushScreen();
    auto t1 = Clock::now();
    // The length is compared with the generated text so that a missing or partly loaded file fails
    // the run and yields no times.
    if (!w || w->Editor->TextLength() != text.size()) {
        std::fprintf(stderr, "the file did not load\n");
        delete app;
        RemoveTree(dir);
        return 1;
    }

    TEvent end = TEvent::Key(kbCtrlEnd);
    app->HandleEvent(end);
    app->FlushScreen();
    auto t2 = Clock::now();

    // The jump to the middle line and its drawing end before t3, which keeps them out of the
    // typing time.
    w->Editor->SetCurPtr(w->Editor->LineToPtr(w->Editor->LineCount() / 2), false);
    w->Editor->Update();
    app->FlushScreen();
    auto t3 = Clock::now();
    for (int i = 0; i < keys; ++i) {
        TEvent k =
            TEvent::Key(static_cast<uint16_t>('a' + i % 26), static_cast<uint8_t>('a' + i % 26));
        app->HandleEvent(k);
        // Flushing after each key makes every key pay for its own drawing.
        app->FlushScreen();
    }
    auto t4 = Clock::now();

    std::printf("editor: %.1f MB, %d lines\n", text.size() / 1e6, w->Editor->LineCount());
    std::printf("  open and draw:      %8.2f ms   (goal < 500 ms)\n", Ms(t0, t1));
    std::printf("  Ctrl+End and draw:  %8.2f ms   (goal < 50 ms)\n", Ms(t1, t2));
    // This is a mean: 500 ms over 1,000 keys prints 0.5, and a single slow key does not stand out.
    std::printf("  typing in the middle: %6.4f ms a key over %d keys   (goal < 1 ms)\n",
                Ms(t3, t4) / keys, keys);
    delete app;
    RemoveTree(dir);
    return 0;
}
