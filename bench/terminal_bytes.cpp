// Bytes the ncursesw backend sends to an xterm-256color terminal: a full
// 80x25 frame, then the change of one 5-character field (the clock, a
// counter), which is what the program does most of the time over a serial
// line or ssh. Also the time a flush takes. Then the release binary itself
// sends a program while its terminal is read at 960 bytes a second (a
// 9,600-baud serial console) and while it is read at once: the bytes that
// reach the controller in the same time, and the bytes per count update.
//
//   bench_terminal_bytes           30 s each way
//   bench_terminal_bytes --quick   5 s each way
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>
#include <vector>

#include "bench/bench_util.h"
#include "bench/pty_session.h"
#include "platform/terminal/ncurses_terminal.h"

namespace {

std::string lastBytes; // what the last Drain read

// Everything the terminal sent, waiting until it has been quiet a moment.
size_t Drain(int master) {
    size_t total = 0;
    char buf[8192];
    lastBytes.clear();
    for (;;) {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, 30) <= 0) return total;
        const ssize_t n = read(master, buf, sizeof buf);
        if (n <= 0) return total;
        total += static_cast<size_t>(n);
        lastBytes.append(buf, static_cast<size_t>(n));
    }
}

// The bytes, control characters shown as \e and \xNN.
std::string Shown(const std::string& bytes) {
    std::string s;
    for (unsigned char c : bytes) {
        char b[8];
        if (c == 0x1B)
            s += "\\e";
        else if (c < 0x20 || c >= 0x7F) {
            std::snprintf(b, sizeof b, "\\x%02X", c);
            s += b;
        } else
            s += static_cast<char>(c);
    }
    return s;
}

void Put(Terminal& t, int x, int y, const char* text, uint8_t attr) {
    std::vector<TCell> cells;
    for (const char* p = text; *p; ++p) cells.push_back(TCell{static_cast<uint8_t>(*p), attr});
    t.WriteCells(x, y, cells.data(), static_cast<int>(cells.size()));
}

void DrawFrame(Terminal& t) {
    std::vector<TCell> row(80, TCell{0xB0, 0x17}); // the desktop pattern
    for (int y = 1; y < 24; ++y) t.WriteCells(0, y, row.data(), 80);
    std::vector<TCell> bar(80, TCell{' ', 0x70});
    t.WriteCells(0, 0, bar.data(), 80);
    t.WriteCells(0, 24, bar.data(), 80);
    Put(t, 2, 0, "File  Edit  Search  Transfer  Options  Window", 0x70);
    Put(t, 1, 24, "F1 Help  F2 Save  F3 Open  Alt+F3 Close  F10 Menu", 0x70);
    // A window with a double frame.
    for (int y = 3; y < 20; ++y) {
        std::vector<TCell> w(60, TCell{' ', 0x1F});
        w[0] = w[59] = TCell{0xBA, 0x1F};
        if (y == 3 || y == 19) {
            for (auto& c : w) c = TCell{0xCD, 0x1F};
            w[0] = TCell{static_cast<uint8_t>(y == 3 ? 0xC9 : 0xC8), 0x1F};
            w[59] = TCell{static_cast<uint8_t>(y == 3 ? 0xBB : 0xBC), 0x1F};
        }
        t.WriteCells(10, y, w.data(), 60);
    }
    for (int y = 4; y < 19; ++y) Put(t, 12, y, "G01 X120.000 Y-35.500 F300  (contour pass)", 0x1E);
    Put(t, 70, 0, "12:00", 0x70);
}

std::string Program(std::size_t size) {
    std::string s;
    for (int n = 1; s.size() < size; ++n) {
        char line[64];
        std::snprintf(line, sizeof line, "N%05d G01 X%07d Y%07d F1500 \r\n", n, n * 13, n * 7);
        s += line;
    }
    s.resize(size);
    return s;
}

struct PaceRun {
    std::size_t strobes = 0;  // bytes at the controller
    std::size_t received = 0; // bytes the terminal got
    bool ok = false;
};

std::size_t StrobesIn(const std::string& log) {
    std::FILE* f = std::fopen(log.c_str(), "r");
    if (!f) return 0;
    char line[64];
    std::size_t n = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::strstr(line, " ctrl 06")) ++n;
    std::fclose(f);
    return n / 2; // each strobe writes 06h twice
}

// The transfer for `seconds`, the terminal read at `bytesPerSecond` (0: at
// once).
PaceRun TransferWithReader(const std::string& dir, double seconds, int bytesPerSecond) {
    PaceRun run;
    const std::string log = dir + (bytesPerSecond ? "/slow.log" : "/fast.log");
    PtySession s;
    if (!s.Start(std::string(VARDLINK_BINARY_DIR) + "/vardlink", dir,
                 {{"VARDLINK_PORT", "sim:log=" + log}, {"VARDLINK_CLOCK", "virtual"}}) ||
        !LoadAndStart(s, "PROG.NC", 7500))
        return run;
    const std::size_t start = StrobesIn(log);
    const double end = BenchNow() + seconds;
    char buf[4096];
    while (BenchNow() < end) {
        if (bytesPerSecond) {
            usleep(100'000);
            const ssize_t n = read(s.Fd(), buf, static_cast<size_t>(bytesPerSecond / 10));
            if (n > 0) run.received += static_cast<size_t>(n);
        } else {
            pollfd p{s.Fd(), POLLIN, 0};
            if (poll(&p, 1, 20) > 0) {
                const ssize_t n = read(s.Fd(), buf, sizeof buf);
                if (n > 0) run.received += static_cast<size_t>(n);
            }
        }
    }
    run.strobes = StrobesIn(log) - start;
    run.ok = true;
    s.Stop();
    return run;
}

} // namespace

int main(int argc, char** argv) {
    const bool quick = argc > 1 && strcmp(argv[1], "--quick") == 0;
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        perror("terminal_bytes: no pseudo terminal");
        return 0;
    }
    const char* name = ptsname(master);
    const int slave = name ? open(name, O_RDWR | O_NOCTTY) : -1;
    if (slave < 0) {
        perror("terminal_bytes: cannot open the pty");
        return 0;
    }
    winsize ws{};
    ws.ws_col = 80;
    ws.ws_row = 25;
    ioctl(master, TIOCSWINSZ, &ws);

    std::string error;
    auto term = NcursesTerminal::OpenOn(slave, slave, "xterm-256color", error);
    if (!term) {
        fprintf(stderr, "terminal_bytes: %s\n", error.c_str());
        return 0;
    }
    const size_t setup = Drain(master);

    DrawFrame(*term);
    term->SetCursor(0, 0, false, false);
    term->Flush();
    const size_t frame = Drain(master);

    term->Flush();
    const size_t idle = Drain(master);

    // One field changes, the rest of the frame is drawn again unchanged (as
    // the framework does when a view redraws itself).
    const int rounds = quick ? 1 : 200;
    size_t changeTotal = 0, changeMax = 0;
    double flushUs = 0;
    char clock[8];
    for (int i = 0; i < rounds; ++i) {
        snprintf(clock, sizeof clock, "12:%02d", (i + 1) % 60);
        DrawFrame(*term);
        Put(*term, 70, 0, clock, 0x70);
        const auto t0 = std::chrono::steady_clock::now();
        term->Flush();
        flushUs += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
                       .count();
        const size_t n = Drain(master);
        if (i == 0) std::printf("  one update as sent: %s\n", Shown(lastBytes).c_str());
        changeTotal += n;
        if (n > changeMax) changeMax = n;
    }

    // The same with the cursor shown in a field, which the terminal must be
    // sent back to after drawing.
    term->SetCursor(20, 10, true, false);
    term->Flush();
    Drain(master);
    Put(*term, 70, 0, "13:37", 0x70);
    term->Flush();
    const size_t withCursor = Drain(master);

    term.reset();
    const size_t restore = Drain(master);

    printf("terminal_bytes (xterm-256color, 80x25)\n");
    printf("  set-up:                         %zu bytes\n", setup);
    printf("  first full frame:               %zu bytes\n", frame);
    printf("  flush with nothing changed:     %zu bytes\n", idle);
    printf("  one 5-char field changed:       %.1f bytes average, %zu max over %d rounds (goal <= "
           "64)\n",
           static_cast<double>(changeTotal) / rounds, changeMax, rounds);
    printf("  same with the cursor shown:     %zu bytes\n", withCursor);
    printf("  restore on exit:                %zu bytes\n", restore);
    printf("  flush time (full redraw, 1 field changed): %.1f us average\n", flushUs / rounds);
    close(slave);
    close(master);

    // The release binary on a terminal that cannot keep up.
    const double seconds = quick ? 5 : 30;
    const std::string dir = MakeScratchFolder();
    if (dir.empty()) return 1;
    {
        std::FILE* f = std::fopen((dir + "/PROG.NC").c_str(), "wb");
        const std::string prog = Program(7500);
        if (f) {
            std::fwrite(prog.data(), 1, prog.size(), f);
            std::fclose(f);
        }
    }
    const PaceRun fast = TransferWithReader(dir, seconds, 0);
    const PaceRun slow = TransferWithReader(dir, seconds, 960);
    RemoveTree(dir);
    if (!fast.ok || !slow.ok || fast.strobes == 0) {
        fprintf(stderr, "terminal_bytes: the transfer runs did not start\n");
        return 1;
    }
    printf("transfer for %.0f s, terminal read at once: %zu bytes at the controller, %zu bytes "
           "to the terminal (%.1f per byte sent)\n",
           seconds, fast.strobes, fast.received,
           static_cast<double>(fast.received) / static_cast<double>(fast.strobes));
    printf("transfer for %.0f s, terminal read at 960 bytes/s: %zu bytes at the controller, "
           "%.2f%% of the pace (goal >= 99%%)\n",
           seconds, slow.strobes,
           100.0 * static_cast<double>(slow.strobes) / static_cast<double>(fast.strobes));
    return 0;
}
