// The transfer as the operator runs it: the release binary in a pty, the
// simulated controller's log read afterwards. Prints
//   - the pace: from the first strobe to the end of the last, against the
//     ideal of the pacing rule, and the shortest strobe and wait seen
//     against their settings (never shorter);
//   - the time from a click (close the dialog) or a key (Alt-D, open it
//     again) to its effect on the screen while the transfer runs;
//   - the CPU while a controller that never gets ready holds the line low
//     with the dialog open.
//
//   bench_transfer_pace            7,500 bytes (about 90 s), 30 s stuck
//   bench_transfer_pace --quick    400 bytes, 3 s stuck (about 15 s in all)
//   bench_transfer_pace --busy=US  the controller keeps its ready line low
//                                  US microseconds after each byte; also
//                                  prints the time from the line's rise to
//                                  the next strobe
//   bench_transfer_pace --stuck=S  only the stuck controller, for S seconds,
//                                  sending a 7,500-byte file
//   --bin=PATH                     another build of the program, to
//                                  compare two under the same load
#include <sched.h>
#include <sys/epoll.h>
#include <sys/prctl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "bench/pty_session.h"

namespace {

constexpr int LineBytes = 40;
constexpr unsigned StrobeMs = 1, NotLfMs = 9, IsLfMs = 35; // the defaults

std::string Program(std::size_t size) {
    std::string s;
    for (int n = 1; s.size() < size; ++n) {
        char line[80];
        std::snprintf(line, sizeof line, "N%05d G01 X%07d Y%07d F1500   ", n, n * 13, n * 7);
        std::string l(line);
        l.resize(LineBytes - 2, ' ');
        s += l + "\r\n";
    }
    s.resize(size);
    return s;
}

struct Wire {
    std::vector<uint64_t> strobeStart, strobeEnd; // microseconds
    std::vector<uint8_t> data;                    // data lines at each strobe
    // When the ready line rose before each strobe, where it had gone low
    // since the one before; 0 where it had not.
    std::vector<uint64_t> roseBefore;
};

Wire ReadLog(const std::string& path) {
    Wire w;
    std::ifstream in(path);
    std::string line;
    uint8_t control = 0x0E, data = 0;
    uint64_t rose = 0; // when the line last rose after being low; 0: not since
    while (std::getline(in, line)) {
        std::istringstream f(line);
        uint64_t t;
        std::string reg, hex;
        if (!(f >> t >> reg >> hex)) continue;
        const auto v = static_cast<uint8_t>(std::strtoul(hex.c_str(), nullptr, 16));
        if (reg == "data") data = v;
        if (reg == "ready") rose = v ? t : 0;
        if (reg != "ctrl") continue;
        if (control == 0x0E && v == 0x06) {
            w.roseBefore.push_back(rose);
            rose = 0;
            w.strobeStart.push_back(t);
            w.data.push_back(data);
        } else if (control == 0x06 && v == 0x0E) {
            w.strobeEnd.push_back(t);
        }
        control = v;
    }
    return w;
}

std::size_t Strobes(const std::string& path) {
    return ReadLog(path).strobeEnd.size();
}

// The wait the pacing rule asks for after each byte, in milliseconds.
std::vector<unsigned> RuleWaits(const std::vector<uint8_t>& data) {
    std::vector<unsigned> waits;
    uint8_t lineLength = 0;
    for (uint8_t d : data) {
        const auto byte = static_cast<uint8_t>((0xFF - d) & 0x7F);
        if (byte == 0x0A) {
            waits.push_back(static_cast<uint16_t>((lineLength / 20 + 1) * IsLfMs));
            lineLength = 0;
        } else {
            waits.push_back(NotLfMs);
            ++lineLength;
        }
    }
    return waits;
}

// Times the process was put on a CPU: one for each wake-up of a process
// that sleeps between short pieces of work.
uint64_t Wakeups(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
    unsigned long long ns = 0, delay = 0, count = 0;
    in >> ns >> delay >> count;
    return count;
}

// A process that does nothing but wait every `pace` seconds, in an epoll
// set with one descriptor that never gets ready, as the program waits for
// its terminal; with scheduling `policy`. Its pid, or -1.
pid_t BareWaits(double pace, int policy) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    sched_param param{};
    if (policy == SCHED_FIFO) param.sched_priority = sched_get_priority_min(SCHED_FIFO);
    sched_setscheduler(0, policy, &param);
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    int never[2];
    const int ep = epoll_create1(0);
    if (ep < 0 || pipe(never) != 0) _exit(1);
    epoll_event e{};
    e.events = EPOLLIN;
    e.data.fd = never[0];
    epoll_ctl(ep, EPOLL_CTL_ADD, never[0], &e);
    const auto ns = static_cast<long>(pace * 1e9);
    const timespec ts{ns / 1'000'000'000, ns % 1'000'000'000};
    for (;;) {
        epoll_event ready;
        epoll_pwait2(ep, &ready, 1, &ts, nullptr);
    }
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

} // namespace

int main(int argc, char** argv) {
    bool quick = false;
    unsigned busy = 0;
    double stuckOnly = 0;
    std::string bin = std::string(VARDLINK_BINARY_DIR) + "/vardlink";
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--quick"))
            quick = true;
        else if (!std::strncmp(argv[i], "--busy=", 7))
            busy = static_cast<unsigned>(std::strtoul(argv[i] + 7, nullptr, 10));
        else if (!std::strncmp(argv[i], "--stuck=", 8))
            stuckOnly = std::strtod(argv[i] + 8, nullptr);
        else if (!std::strncmp(argv[i], "--bin=", 6))
            bin = argv[i] + 6;
    }
    // The reader plays the terminal; on a machine busy with other work it
    // would add its own scheduling delays to every figure. Where allowed it
    // runs in real time, as the program does while it drives the port.
    sched_param param{};
    param.sched_priority = sched_get_priority_min(SCHED_FIFO);
    const bool rtReader = sched_setscheduler(0, SCHED_FIFO | SCHED_RESET_ON_FORK, &param) == 0;
    const std::size_t size = quick ? 400 : 7500;
    const double stuckSeconds = stuckOnly > 0 ? stuckOnly : quick ? 3 : 30;
    const int clicks = quick ? 30 : 200;
    const std::string dir = MakeScratchFolder();
    if (dir.empty()) return 1;
    { std::ofstream(dir + "/PROG.NC", std::ios::binary) << Program(size); }
    // The largest file the controller takes: the panel's figures run over
    // all of it.
    { std::ofstream(dir + "/FULL.NC", std::ios::binary) << Program(7500); }
    int rc = 0;

    // The pace.
    if (stuckOnly <= 0) {
        const std::string log = dir + "/pace.log";
        std::string port = "sim:log=" + log;
        if (busy) port += ",busy=" + std::to_string(busy);
        PtySession s;
        if (!s.Start(bin, dir, {{"VARDLINK_PORT", port}, {"VARDLINK_CLOCK", "virtual"}}) ||
            !LoadAndStart(s, "PROG.NC", size)) {
            std::fprintf(stderr, "could not start a transfer in %s\n", bin.c_str());
            RemoveTree(dir);
            return 1;
        }
        const double c0 = ProcessCpu(s.Pid()), w0 = BenchNow();
        const std::size_t want = 16 + size + 1;
        const double limit = static_cast<double>(size) * (0.02 + busy / 1e6) + 30;
        while (Strobes(log) < want && BenchNow() - w0 < limit) s.Drain(0.25);
        const double c1 = ProcessCpu(s.Pid()), w1 = BenchNow();
        s.Send("\x1b"
               "x");
        s.Drain(0.3);
        s.Stop();

        const Wire w = ReadLog(log);
        if (w.strobeEnd.size() != want || w.strobeStart.size() != want) {
            std::fprintf(stderr, "expected %zu strobes, the log has %zu\n", want,
                         w.strobeEnd.size());
            rc = 1;
        } else {
            const std::vector<unsigned> rule = RuleWaits(w.data);
            double ideal = 0;
            uint64_t shortestStrobe = UINT64_MAX;
            double worstWait = 1e9; // smallest measured / rule
            std::vector<double> late, reaction;
            for (std::size_t i = 0; i < want; ++i) {
                // The line rose after the wait before this byte had ended:
                // what the program took to see it and strobe.
                if (i > 0 && w.roseBefore[i] > w.strobeEnd[i - 1] + rule[i - 1] * 1000ull)
                    reaction.push_back(static_cast<double>(w.strobeStart[i] - w.roseBefore[i]));
                const unsigned waitMs = rule[i];
                shortestStrobe = std::min(shortestStrobe, w.strobeEnd[i] - w.strobeStart[i]);
                if (i + 1 < want) {
                    const double gap = static_cast<double>(w.strobeStart[i + 1] - w.strobeEnd[i]);
                    // The controller's busy time runs from the strobe's start.
                    ideal += std::max<double>((StrobeMs + waitMs) * 1000.0, busy);
                    worstWait = std::min(worstWait, gap / (waitMs * 1000.0));
                    late.push_back(gap - waitMs * 1000.0);
                }
            }
            const double measured = static_cast<double>(w.strobeEnd.back() - w.strobeStart.front());
            std::printf("transfer pace: %zu bytes of %d-byte lines, delays %u/%u/%u ms, busy %u us,"
                        " release binary in a pty\n",
                        size, LineBytes, StrobeMs, NotLfMs, IsLfMs, busy);
            std::printf("  first strobe to end of last  %.3f s, ideal %.3f s, ratio %.4f\n",
                        measured / 1e6, ideal / 1e6, measured / ideal);
            std::printf(
                "  shortest strobe %.3f ms (setting %u); shortest wait %.4f x its setting\n",
                static_cast<double>(shortestStrobe) / 1000.0, StrobeMs, worstWait);
            std::printf("  wait beyond the setting: median %.0f us, p99 %.0f us, max %.0f us\n",
                        Percentile(late, 0.5), Percentile(late, 0.99), Percentile(late, 1.0));
            std::printf("  CPU %.2f%% of a core during the transfer\n",
                        100.0 * (c1 - c0) / (w1 - w0));
            if (!reaction.empty())
                std::printf("  ready line's rise to the next strobe (%zu bytes): median %.0f us, "
                            "p99 %.0f us, max %.0f us (goal < 2.5 ms)\n",
                            reaction.size(), Percentile(reaction, 0.5), Percentile(reaction, 0.99),
                            Percentile(reaction, 1.0));
            if (shortestStrobe < StrobeMs * 1000u || worstWait < 1.0) rc = 1;
        }
    }
    if (busy) {
        RemoveTree(dir);
        return rc;
    }

    // Click and key latency during a transfer.
    if (stuckOnly <= 0) {
        const std::string log = dir + "/keys.log";
        PtySession s;
        if (!s.Start(bin, dir,
                     {{"VARDLINK_PORT", "sim:log=" + log}, {"VARDLINK_CLOCK", "virtual"}}) ||
            !LoadAndStart(s, "PROG.NC", size)) {
            std::fprintf(stderr, "could not start a transfer for the latency run\n");
            rc = 1;
        } else {
            std::vector<double> lat;
            // The close icon of the centred 60 x 12 dialog (row 7, column 14),
            // 1-based as the mouse report counts.
            const std::string click = "\x1b[<0;14;7M\x1b[<0;14;7m";
            unsigned seed = 12345;
            for (int i = 0; i < clicks; ++i) {
                seed = seed * 1103515245 + 12345;
                s.Drain(0.005 + (seed >> 16) % 25 / 1000.0); // land anywhere in a wait
                s.Forget();
                double t = BenchNow();
                s.Send(click);
                if (!s.ReadUntil("\xe2\x96\x91", 1)) break; // the desktop shows again
                lat.push_back((BenchNow() - t) * 1000);
                s.Drain(0.005);
                s.Forget();
                t = BenchNow();
                s.Send("\x1b"
                       "d");
                if (!s.ReadUntil("VARDEN", 1)) break;
                lat.push_back((BenchNow() - t) * 1000);
            }
            std::printf("input to screen during a transfer (%zu clicks and keys%s): median %.2f "
                        "ms, p99 %.2f ms, max %.2f ms (goal p99 < 5 ms)\n",
                        lat.size(), rtReader ? ", reader in real time" : "", Percentile(lat, 0.5),
                        Percentile(lat, 0.99), Percentile(lat, 1.0));
            if (lat.size() != static_cast<std::size_t>(2 * clicks)) rc = 1;
        }
    }

    // A controller that never gets ready.
    {
        PtySession s;
        if (!s.Start(bin, dir, {{"VARDLINK_PORT", "sim:stuck"}, {"VARDLINK_CLOCK", "virtual"}}) ||
            !LoadAndStart(s, "FULL.NC", 7500)) {
            std::fprintf(stderr, "could not start a transfer for the stuck run\n");
            rc = 1;
        } else {
            s.Drain(0.2); // past the first, quicker looks at the line
            const uint64_t p0 = Wakeups(s.Pid());
            const double d0 = BenchNow();
            s.Drain(0.8);
            const double pace = (BenchNow() - d0) / static_cast<double>(Wakeups(s.Pid()) - p0);
            // What a wake-up costs on this machine whatever the program does:
            // a process that only waits, as often, with the program's policy.
            const pid_t bare = BareWaits(pace, sched_getscheduler(s.Pid()) & ~SCHED_RESET_ON_FORK);
            const double c0 = ProcessCpu(s.Pid()), w0 = BenchNow();
            const uint64_t n0 = Wakeups(s.Pid());
            const double b0 = ProcessCpu(bare);
            const uint64_t m0 = Wakeups(bare);
            s.Drain(stuckSeconds);
            const double c1 = ProcessCpu(s.Pid()), w1 = BenchNow();
            const uint64_t n1 = Wakeups(s.Pid());
            const double b1 = ProcessCpu(bare);
            const uint64_t m1 = Wakeups(bare);
            if (bare > 0) {
                kill(bare, SIGKILL);
                waitpid(bare, nullptr, 0);
            }
            const double each = (c1 - c0) / static_cast<double>(std::max<uint64_t>(n1 - n0, 1));
            const double bareEach = (b1 - b0) / static_cast<double>(std::max<uint64_t>(m1 - m0, 1));
            std::printf("controller never ready, dialog open, 7,500 bytes loaded, %.0f s: CPU "
                        "%.2f%% of a core (goal < 1%%)\n",
                        w1 - w0, 100.0 * (c1 - c0) / (w1 - w0));
            std::printf("  %.0f wake-ups a second, %.1f us of CPU each; a process that only waits "
                        "as often: %.1f us each (%.2f%%)\n",
                        static_cast<double>(n1 - n0) / (w1 - w0), each * 1e6, bareEach * 1e6,
                        100.0 * (b1 - b0) / (w1 - w0));
        }
    }
    RemoveTree(dir);
    return rc;
}
