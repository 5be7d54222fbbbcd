// The transfer as the operator runs it: the release binary in a pty, the
// simulated controller's log read afterwards, beside its anchor in the same
// run. Prints
//   - the pace at the default delays and at 1/1/1 ms: from the first strobe
//     to the end of the last, against the ideal of the pacing rule, round by
//     round and the median; each wait's overshoot (median, p99, maximum);
//     the CPU; beside it a bare real-time loop that does the same waits with
//     the same delay and the same simulated controller, started at the same
//     moment (its spins at the end of each wait printed);
//   - that the instrument costs nothing: the bare loop with the controller's
//     log in memory, with no log (its own clock readings kept), and with a
//     line written to the file at each register write;
//   - the time from a click (close the dialog) or a key (Alt-D, open it
//     again) to its effect on the screen while the transfer runs;
//   - the CPU while a controller that never gets ready holds the line low
//     with the dialog open, beside a process that only waits as often
//     (measured right after it, for as long).
// Every run of the program and of the loop is checked on its own: the
// capture equals the file, and the wire checker finds every wait at least
// its setting.
//
//   bench_transfer_pace            7,500 bytes, 5 rounds each, 30 s stuck
//   bench_transfer_pace --quick    200 bytes, 2 rounds, 2 s stuck (about 25 s)
//   --rounds=N --size=BYTES        other rounds or sizes
//   --busy=US                      only the pace at the default delays, the
//                                  controller keeping its ready line low US
//                                  microseconds after each byte; prints the
//                                  time from the line's rise to the strobe
//   --stuck=S                      only the stuck controller, for S seconds
//   --bin=PATH                     another build of the program
//   --only=defaults|1/1/1|instrument  only the pace at those delays, or the loop
//                                  recorded three ways
//   --keep                         keep the logs (the folder is printed)
#include <sched.h>
#include <sys/epoll.h>
#include <sys/prctl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "bench/pty_session.h"
#include "platform/lpt/delay.h"
#include "platform/lpt/monotonic_delay.h"
#include "platform/lpt/port.h"
#include "platform/lpt/sim_controller.h"

namespace {

constexpr int LineBytes = 40;

struct Delays {
    unsigned strobe, notLf, isLf;
    std::string Text() const {
        return std::to_string(strobe) + "/" + std::to_string(notLf) + "/" + std::to_string(isLf);
    }
    std::string Commas() const {
        return std::to_string(strobe) + "," + std::to_string(notLf) + "," + std::to_string(isLf);
    }
};
constexpr Delays Defaults{1, 9, 35};
constexpr Delays Shortest{1, 1, 1};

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

// The wait the pacing rule asks for after each byte, in milliseconds.
std::vector<unsigned> RuleWaits(const std::vector<uint8_t>& data, Delays d) {
    std::vector<unsigned> waits;
    uint8_t lineLength = 0;
    for (uint8_t v : data) {
        const auto byte = static_cast<uint8_t>((0xFF - v) & 0x7F);
        if (byte == 0x0A) {
            waits.push_back(static_cast<uint16_t>((lineLength / 20 + 1) * d.isLf));
            lineLength = 0;
        } else {
            waits.push_back(d.notLf);
            ++lineLength;
        }
    }
    return waits;
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

struct Spread {
    double median = 0, p99 = 0, max = 0;
};
Spread SpreadOf(const std::vector<double>& v) {
    return {Percentile(v, 0.5), Percentile(v, 0.99), Percentile(v, 1.0)};
}

// What one run put on the wire, as the controller's log has it.
struct Pace {
    bool complete = false;
    double measured = 0, ideal = 0; // microseconds
    // Each wait's length on the wire beyond its setting: the strobe from
    // its first 06h to the first 0Eh, the wait after a byte from there to
    // the next first 06h (both include the register writes around them).
    std::vector<double> strobeOver, waitOver;
    std::vector<double> reaction; // the ready line's rise to the strobe
    double Ratio() const { return ideal > 0 ? measured / ideal : 0; }
};

Pace Judge(const std::string& log, Delays d, unsigned busy, std::size_t want) {
    Pace p;
    const Wire w = ReadLog(log);
    if (w.strobeEnd.size() != want || w.strobeStart.size() != want) {
        std::fprintf(stderr, "%s: expected %zu strobes, the log has %zu\n", log.c_str(), want,
                     w.strobeEnd.size());
        return p;
    }
    p.complete = true;
    const std::vector<unsigned> rule = RuleWaits(w.data, d);
    for (std::size_t i = 0; i < want; ++i) {
        if (i > 0 && w.roseBefore[i] > w.strobeEnd[i - 1] + rule[i - 1] * 1000ull)
            p.reaction.push_back(static_cast<double>(w.strobeStart[i] - w.roseBefore[i]));
        p.strobeOver.push_back(static_cast<double>(w.strobeEnd[i] - w.strobeStart[i]) -
                               d.strobe * 1000.0);
        if (i + 1 < want) {
            const double gap = static_cast<double>(w.strobeStart[i + 1] - w.strobeEnd[i]);
            // The controller's busy time runs from the strobe's start.
            p.ideal += std::max<double>((d.strobe + rule[i]) * 1000.0, busy);
            p.waitOver.push_back(gap - rule[i] * 1000.0);
        }
    }
    p.ideal += d.strobe * 1000.0;
    p.measured = static_cast<double>(w.strobeEnd.back() - w.strobeStart.front());
    return p;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The independent checks of a run: the controller's memory holds exactly
// the file, and the wire checker finds the handshake and every wait at
// least its setting.
struct Checks {
    bool capture = false, wire = false;
    bool Ok() const { return capture && wire; }
};
Checks Check(const std::string& log, const std::string& capture, const std::string& file,
             Delays d) {
    Checks c;
    c.capture = ReadAll(capture) == ReadAll(file);
    const std::string cmd = std::string(VARDLINK_BINARY_DIR) + "/wire_check --sim-log '" + log +
                            "' --file '" + file + "' --delays " + d.Commas() +
                            " --expect transfer > '" + log + ".check' 2>&1";
    c.wire = std::system(cmd.c_str()) == 0;
    if (!c.wire) std::fprintf(stderr, "wire check of %s:\n%s", log.c_str(),
                              ReadAll(log + ".check").c_str());
    return c;
}

// CPU of each thread of a process, by the scheduler's count: the first is
// the program's own thread, the rest (the simulated controller's writer)
// follow.
std::vector<double> ThreadsCpu(pid_t pid) {
    std::vector<double> cpu;
    const std::string dir = "/proc/" + std::to_string(pid) + "/task";
    DIR* d = opendir(dir.c_str());
    if (!d) return cpu;
    std::vector<std::string> tids;
    while (dirent* e = readdir(d))
        if (e->d_name[0] != '.') tids.push_back(e->d_name);
    closedir(d);
    const std::string self = std::to_string(pid);
    std::sort(tids.begin(), tids.end(), [&](const std::string& a, const std::string& b) {
        return (a == self) != (b == self) ? a == self : a < b;
    });
    for (const std::string& t : tids) {
        std::ifstream in(dir + "/" + t + "/schedstat");
        unsigned long long ns = 0;
        in >> ns;
        cpu.push_back(static_cast<double>(ns) / 1e9);
    }
    return cpu;
}
double Sum(const std::vector<double>& v) {
    double s = 0;
    for (double x : v) s += x;
    return s;
}

// Times the process was put on a CPU: one for each wake-up of a process
// that sleeps between short pieces of work.
uint64_t Wakeups(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
    unsigned long long ns = 0, delay = 0, count = 0;
    in >> ns >> delay >> count;
    return count;
}

std::string Fmt(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Fmt(const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// ---- the anchor: the transmitter's waits in a bare real-time loop ----

enum class Record {
    kMemory,    // the simulated controller's log, kept in memory as the program has it
    kOwn,       // no log: the loop keeps its own clock readings and writes them at the end
    kEachWrite, // a line written to the file at each register write
};

struct LoopRun {
    Pace pace;
    Checks checks;
    double cpu = 0, cpuAll = 0, seconds = 0; // the loop's thread, the process
    std::vector<double> spins;               // microseconds
    // How late each wait returned, in microseconds, beside its spin.
    std::vector<double> late;
    long switches = 0; // times the loop was taken off its CPU against its will
};

// Where the long waits of a loop lost their time: woken after the deadline
// (the spin found nothing left to do), or taken off the CPU while it spun.
std::string LongWaits(const LoopRun& l) {
    int wokeLate = 0, heldInSpin = 0;
    for (std::size_t i = 0; i < l.late.size(); ++i) {
        if (l.late[i] < 50) continue;
        if (l.spins[i] < 1)
            ++wokeLate;
        else
            ++heldInSpin;
    }
    return Fmt("%d waits over 50 us late: %d woken late, %d held off the CPU while spinning; %ld "
               "involuntary switches",
               wokeLate + heldInSpin, wokeLate, heldInSpin, l.switches);
}

// Sends `file` as the transmitter does (lead-in, parity, inverted data,
// every level written twice, the waits measured from the second write)
// with the program's delay in real time. Runs in a child; `stats` gets its
// CPU and the spins that ended its waits.
[[noreturn]] void BareLoopChild(Record how, const std::string& file, Delays d,
                                const std::string& log, const std::string& capture,
                                const std::string& stats) {
    DelayInitRealtime();
    const std::string text = ReadAll(file);
    SimOptions options;
    options.capture_path = capture;
    if (how == Record::kMemory) options.log_path = log;
    LptInstall(std::make_unique<SimController>(options));
    struct Event {
        uint64_t at;
        const char* what;
        uint8_t value;
    };
    std::vector<Event> own;
    own.reserve(8 * (text.size() + 32));
    const int fd = how == Record::kEachWrite ? open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644)
                                             : -1;
    const uint64_t opened = DelayNowMicros();
    auto note = [&](const char* what, uint8_t value) {
        const uint64_t at = PortWrittenAtMicros() - opened;
        if (how == Record::kOwn) own.push_back({at, what, value});
        if (fd >= 0) {
            char line[64];
            const int n = std::snprintf(line, sizeof line, "%llu %s %02X\n",
                                        static_cast<unsigned long long>(at), what, value);
            if (write(fd, line, static_cast<size_t>(n)) != n) _exit(3);
        }
    };
    auto data = [&](uint8_t v) {
        PortOut(0x378, v);
        note("data", v);
    };
    auto control = [&](uint8_t v) {
        PortOut(0x37A, v);
        note("ctrl", v);
    };
    // How late each wait returned after its deadline, to tell apart where
    // a long one lost its time.
    std::vector<int64_t> late;
    late.reserve(2 * (text.size() + 32));
    auto timedWait = [&](unsigned ms) {
        const uint64_t from = PortWrittenAtMicros();
        DelayFrom(from, ms);
        late.push_back(MonotonicNanos() - static_cast<int64_t>(DelayDeadline(from, ms) + 1) * 1000);
    };
    const double cpu0 = [] {
        timespec t;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
    }();
    const double wall0 = BenchNow();
    // The printer initialisation, then the rest level, as a transfer starts.
    control(0x08);
    DelayMicros(50);
    control(0x0C);
    control(0x0E);
    control(0x0E);
    control(0x0E);
    uint8_t lineLength = 0, last = 0;
    const std::size_t total = 16 + text.size() + 1;
    for (std::size_t i = 0; i < total; ++i) {
        uint8_t byte = 0;
        if (i >= 16) {
            byte = i - 16 < text.size() ? static_cast<uint8_t>(text[i - 16]) : 0;
            last = byte;
            if (__builtin_popcount(byte) & 1) byte |= 0x80;
        }
        while (!(PortIn(0x379) & 0x08)) {
        }
        const auto inverted = static_cast<uint8_t>(0xFF - byte);
        data(inverted);
        data(inverted);
        control(0x06);
        control(0x06);
        timedWait(d.strobe);
        control(0x0E);
        control(0x0E);
        const unsigned wait = last == 0x0A ? (lineLength / 20 + 1) * d.isLf : d.notLf;
        timedWait(wait);
        lineLength = last == 0x0A ? 0 : static_cast<uint8_t>(lineLength + 1);
    }
    timespec t, all;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    // The port at rest at the end, as the program leaves it.
    if (how != Record::kMemory) note("ctrl", 0x0E);
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &all);
    const double wall = BenchNow() - wall0;
    LptReset();
    if (fd >= 0) close(fd);
    if (how == Record::kOwn) {
        std::ofstream out(log);
        out << "0 ready 08\n";
        for (const Event& e : own) {
            char line[64];
            std::snprintf(line, sizeof line, "%llu %s %02X\n",
                          static_cast<unsigned long long>(e.at), e.what, e.value);
            out << line;
        }
    }
    std::ofstream out(stats);
    std::vector<int64_t> spins = static_cast<MonotonicDelay&>(DelayRealService()).RecentSpins();
    // The spins of the waits in `late`, the last of all.
    if (spins.size() > late.size()) spins.erase(spins.begin(), spins.end() - late.size());
    if (spins.size() < late.size()) late.erase(late.begin(), late.end() - spins.size());
    long switches = 0;
    {
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line))
            if (!line.compare(0, 27, "nonvoluntary_ctxt_switches:"))
                switches = std::atol(line.c_str() + 27);
    }
    out << (static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9 - cpu0) << ' '
        << (static_cast<double>(all.tv_sec) + static_cast<double>(all.tv_nsec) / 1e9) << ' '
        << wall << ' ' << switches << ' ' << spins.size() << '\n';
    for (std::size_t i = 0; i < spins.size(); ++i)
        out << static_cast<double>(spins[i]) / 1000.0 << ' ' << static_cast<double>(late[i]) / 1000.0
            << '\n';
    out.close();
    _exit(0);
}

pid_t StartBareLoop(Record how, const std::string& file, Delays d, const std::string& log,
                    const std::string& capture, const std::string& stats) {
    const pid_t pid = fork();
    if (pid == 0) BareLoopChild(how, file, d, log, capture, stats);
    return pid;
}

LoopRun FinishBareLoop(pid_t pid, const std::string& file, Delays d, const std::string& log,
                       const std::string& capture, const std::string& stats, std::size_t want) {
    LoopRun r;
    int status = 0;
    waitpid(pid, &status, 0);
    r.pace = Judge(log, d, 0, want);
    r.checks = Check(log, capture, file, d);
    std::ifstream in(stats);
    std::size_t n = 0;
    in >> r.cpu >> r.cpuAll >> r.seconds >> r.switches >> n;
    double spin, late;
    while (in >> spin >> late) {
        r.spins.push_back(spin);
        r.late.push_back(late);
    }
    return r;
}

// ---- the program ----

struct ProgramRun {
    Pace pace;
    Checks checks;
    double cpu = 0, cpuWriter = 0, seconds = 0; // the program's thread, the log's writer
};

// As the operator leaves: Escape closes the dialog, Alt-X ends the
// program (which leaves the port at rest once, as the wire checker wants).
void Quit(PtySession& s) {
    s.Send("\x1b");
    s.Drain(0.3);
    s.Send("\x1b"
           "x");
    for (const double end = BenchNow() + 3; BenchNow() < end;) {
        s.Drain(0.05);
        if (waitpid(s.Pid(), nullptr, WNOHANG) == s.Pid()) break;
    }
    s.Stop();
}

// The program beside its settings file, so that it sends with `d`.
std::string Install(const std::string& bin, const std::string& dir, Delays d) {
    const std::string home = dir + "/p" + std::to_string(d.strobe) + "-" +
                             std::to_string(d.notLf) + "-" + std::to_string(d.isLf);
    std::filesystem::create_directories(home);
    std::filesystem::copy_file(bin, home + "/vardlink",
                               std::filesystem::copy_options::overwrite_existing);
    const uint16_t words[6] = {1, static_cast<uint16_t>(d.strobe), static_cast<uint16_t>(d.notLf),
                               static_cast<uint16_t>(d.isLf), 1, 100};
    std::ofstream ini(home + "/VARDLINK.ini", std::ios::binary);
    for (uint16_t w : words) {
        const char le[2] = {static_cast<char>(w & 0xFF), static_cast<char>(w >> 8)};
        ini.write(le, 2);
    }
    return home + "/vardlink";
}

bool RunProgram(const std::string& prog, const std::string& dir, const std::string& name,
                Delays d, std::size_t size, unsigned busy, const std::string& tag, ProgramRun& r) {
    const std::string log = dir + "/" + tag + ".log", capture = dir + "/" + tag + ".cap";
    std::string port = "sim:capture=" + capture + ",log=" + log;
    if (busy) port += ",busy=" + std::to_string(busy);
    PtySession s;
    if (!s.Start(prog, dir, {{"VARDLINK_PORT", port}, {"VARDLINK_CLOCK", "virtual"}}) ||
        !LoadAndStart(s, name.c_str(), size)) {
        std::fprintf(stderr, "could not start a transfer in %s\n", prog.c_str());
        return false;
    }
    const std::vector<double> c0 = ThreadsCpu(s.Pid());
    const double w0 = BenchNow();
    const std::size_t want = 16 + size + 1;
    const double limit = static_cast<double>(size) * (0.05 + busy / 1e6) + 30;
    // The log is read only once it has stopped growing, so that the reader
    // costs the machine little while the transfer runs.
    for (off_t size0 = -1; BenchNow() - w0 < limit;) {
        s.Drain(0.5);
        struct stat st {};
        const off_t size1 = stat(log.c_str(), &st) == 0 ? st.st_size : 0;
        if (size1 == size0 && ReadLog(log).strobeEnd.size() >= want) break;
        size0 = size1;
    }
    const std::vector<double> c1 = ThreadsCpu(s.Pid());
    const double w1 = BenchNow();
    Quit(s);
    r.seconds = w1 - w0;
    r.cpu = c1.empty() || c0.empty() ? 0 : c1[0] - c0[0];
    r.cpuWriter = Sum(c1) - Sum(c0) - r.cpu;
    r.pace = Judge(log, d, busy, want);
    r.checks = Check(log, capture, dir + "/" + name, d);
    return r.pace.complete;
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

std::vector<std::string> Results; // the rows for bench/RESULTS.md

void Row(const std::string& what, const std::string& measured, const std::string& goal) {
    Results.push_back("| `transfer_pace` | " + what + " | " + measured + " | " + goal + " |");
}

std::string Over(const char* what, const std::vector<double>& v) {
    const Spread s = SpreadOf(v);
    return Fmt("%s median %.0f, p99 %.0f, max %.0f us", what, s.median, s.p99, s.max);
}

double Median(std::vector<double> v) {
    return Percentile(std::move(v), 0.5);
}

// Rounds of the program at `d`, each beside the bare loop started at the
// same moment. Returns false when a run failed or a check did not hold.
bool PaceRounds(const std::string& bin, const std::string& dir, Delays d, std::size_t size,
                int rounds, double goal) {
    const std::string prog = Install(bin, dir, d);
    const std::string file = dir + "/PROG.NC";
    const std::size_t want = 16 + size + 1;
    std::printf("\ntransfer pace at %s ms: %zu bytes of %d-byte lines, release binary in a pty, "
                "beside the bare real-time loop\n",
                d.Text().c_str(), size, LineBytes);
    std::printf("  %-5s %-8s %-8s %-28s %-28s %-7s %-8s %s\n", "round", "program", "loop",
                "program: strobe over (us)", "program: wait over (us)", "CPU", "loop CPU",
                "checks");
    bool ok = true;
    std::vector<double> ratios, loopRatios, cpus, loopCpus, writers;
    std::vector<double> strobeOver, waitOver, loopStrobeOver, loopWaitOver, spins;
    for (int r = 0; r < rounds; ++r) {
        const std::string tag = "r" + std::to_string(d.strobe) + "-" + std::to_string(d.notLf) +
                                "-" + std::to_string(d.isLf) + "-" + std::to_string(r);
        const std::string llog = dir + "/" + tag + "-loop.log", lcap = dir + "/" + tag + "-loop.cap",
                          lstats = dir + "/" + tag + "-loop.stats";
        const pid_t loop = StartBareLoop(Record::kMemory, file, d, llog, lcap, lstats);
        ProgramRun p;
        const bool ran = RunProgram(prog, dir, "PROG.NC", d, size, 0, tag, p);
        const LoopRun l = FinishBareLoop(loop, file, d, llog, lcap, lstats, want);
        if (!ran || !l.pace.complete) {
            ok = false;
            continue;
        }
        ratios.push_back(p.pace.Ratio());
        loopRatios.push_back(l.pace.Ratio());
        const double cpu = 100 * p.cpu / p.seconds, loopCpu = 100 * l.cpu / l.seconds;
        cpus.push_back(cpu);
        loopCpus.push_back(loopCpu);
        writers.push_back(100 * p.cpuWriter / p.seconds);
        strobeOver.insert(strobeOver.end(), p.pace.strobeOver.begin(), p.pace.strobeOver.end());
        waitOver.insert(waitOver.end(), p.pace.waitOver.begin(), p.pace.waitOver.end());
        loopStrobeOver.insert(loopStrobeOver.end(), l.pace.strobeOver.begin(),
                              l.pace.strobeOver.end());
        loopWaitOver.insert(loopWaitOver.end(), l.pace.waitOver.begin(), l.pace.waitOver.end());
        spins.insert(spins.end(), l.spins.begin(), l.spins.end());
        const Spread so = SpreadOf(p.pace.strobeOver), wo = SpreadOf(p.pace.waitOver);
        std::printf("  %-5d %-8.4f %-8.4f %-28s %-28s %-7s %-8s %s\n", r + 1, p.pace.Ratio(),
                    l.pace.Ratio(), Fmt("%.0f / %.0f / %.0f", so.median, so.p99, so.max).c_str(),
                    Fmt("%.0f / %.0f / %.0f", wo.median, wo.p99, wo.max).c_str(),
                    Fmt("%.2f%%", cpu).c_str(), Fmt("%.2f%%", loopCpu).c_str(),
                    p.checks.Ok() && l.checks.Ok() ? "capture = file, every wait >= setting"
                                                   : "FAILED");
        std::printf("        the loop's long waits: %s\n", LongWaits(l).c_str());
        if (!p.checks.Ok() || !l.checks.Ok()) ok = false;
    }
    if (ratios.empty()) return false;
    const double ratio = Median(ratios), cpu = Median(cpus);
    const Spread sp = SpreadOf(spins);
    std::printf("  median of %zu rounds: program %.4f x the ideal (goal <= %.3f), loop %.4f\n",
                ratios.size(), ratio, goal, Median(loopRatios));
    std::printf("  overshoot per wait, all rounds: %s; %s\n",
                Over("strobe", strobeOver).c_str(), Over("wait after the byte", waitOver).c_str());
    std::printf("  the loop's: %s; %s\n", Over("strobe", loopStrobeOver).c_str(),
                Over("wait after the byte", loopWaitOver).c_str());
    const double cpuGoal = d.notLf == 1 ? 5.0 : 1.5;
    std::printf("  CPU: program %.2f%% of a core (goal <= %.1f%%), the log's writer thread "
                "%.2f%%; the bare loop %.2f%%\n",
                cpu, cpuGoal, Median(writers), Median(loopCpus));
    std::printf("  spin at the end of each wait (the loop's delay): median %.1f, p99 %.1f, max "
                "%.1f us\n",
                sp.median, sp.p99, sp.max);
    Row(Fmt("pace at %s ms, %zu bytes, median of %zu rounds, beside the bare real-time loop",
            d.Text().c_str(), size, ratios.size()),
        Fmt("%.4f x the ideal (rounds %.4f-%.4f); loop %.4f; %s; %s", ratio,
            *std::min_element(ratios.begin(), ratios.end()),
            *std::max_element(ratios.begin(), ratios.end()), Median(loopRatios),
            Over("strobe over", strobeOver).c_str(), Over("wait over", waitOver).c_str()),
        Fmt("<= %.3f, never a wait shorter than its setting%s", goal,
            ok ? " (held: capture = file, wire checker passed, every run)" : " (FAILED)"));
    Row(Fmt("CPU of that transfer at %s ms", d.Text().c_str()),
        Fmt("%.2f %% of a core (log writer thread %.2f %%); bare loop %.2f %%; spins median "
            "%.1f, p99 %.1f, max %.1f us",
            cpu, Median(writers), Median(loopCpus), sp.median, sp.p99, sp.max),
        Fmt("<= %.1f %%", cpuGoal));
    // The figures are printed against their goals; only a run that did
    // not complete or broke a rule of the wire fails the benchmark.
    return ok;
}

// The bare loop three times over, the three started together in each
// round so that they meet the same machine: what the instrument costs.
bool InstrumentCost(const std::string& dir, Delays d, std::size_t size, int rounds) {
    const std::string file = dir + "/PROG.NC";
    const std::size_t want = 16 + size + 1;
    std::printf("\nthe instrument: the bare loop at %s ms, %zu bytes, recorded three ways at the "
                "same time, %d rounds\n",
                d.Text().c_str(), size, rounds);
    const struct {
        Record how;
        const char* name;
    } ways[] = {{Record::kOwn, "no log, its own clock readings"},
                {Record::kMemory, "the controller's log in memory"},
                {Record::kEachWrite, "a line written at each register write"}};
    std::vector<double> ratio[3];
    std::vector<LoopRun> last(3);
    bool ok = true;
    for (int r = 0; r < rounds; ++r) {
        pid_t pids[3];
        std::string tags[3];
        for (int w = 0; w < 3; ++w) {
            tags[w] = dir + "/instrument-" + std::to_string(w) + "-" + std::to_string(r);
            pids[w] = StartBareLoop(ways[w].how, file, d, tags[w] + ".log", tags[w] + ".cap",
                                    tags[w] + ".stats");
        }
        std::printf("  round %d:", r + 1);
        for (int w = 0; w < 3; ++w) {
            const LoopRun l = FinishBareLoop(pids[w], file, d, tags[w] + ".log", tags[w] + ".cap",
                                             tags[w] + ".stats", want);
            if (!l.pace.complete || !l.checks.Ok()) ok = false;
            ratio[w].push_back(l.pace.Ratio());
            std::printf(" %.4f", l.pace.Ratio());
            last[w] = l;
        }
        std::printf("\n");
    }
    for (int w = 0; w < 3; ++w) {
        std::printf("  %-40s median %.4f x the ideal; last round: %s; %s\n", ways[w].name,
                    Median(ratio[w]), Over("strobe", last[w].pace.strobeOver).c_str(),
                    Over("wait", last[w].pace.waitOver).c_str());
        std::printf("  %-40s %s\n", "", LongWaits(last[w]).c_str());
    }
    Row(Fmt("the instrument: bare real-time loop at %s ms, %zu bytes, with no log / the log in "
            "memory / a line written at each register write, the three at the same time, "
            "median of %d rounds",
            d.Text().c_str(), size, rounds),
        Fmt("%.4f / %.4f / %.4f x the ideal", Median(ratio[0]), Median(ratio[1]),
            Median(ratio[2])),
        "the log in memory costs nothing measurable");
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    bool quick = false, keep = false;
    unsigned busy = 0;
    double stuckOnly = 0;
    int rounds = 0;
    std::size_t size = 0;
    std::string only; // "defaults" or "1/1/1": only the pace at those delays
    std::string bin = std::string(VARDLINK_BINARY_DIR) + "/vardlink";
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--quick"))
            quick = true;
        else if (!std::strncmp(argv[i], "--busy=", 7))
            busy = static_cast<unsigned>(std::strtoul(argv[i] + 7, nullptr, 10));
        else if (!std::strncmp(argv[i], "--stuck=", 8))
            stuckOnly = std::strtod(argv[i] + 8, nullptr);
        else if (!std::strncmp(argv[i], "--rounds=", 9))
            rounds = std::atoi(argv[i] + 9);
        else if (!std::strncmp(argv[i], "--size=", 7))
            size = std::strtoul(argv[i] + 7, nullptr, 10);
        else if (!std::strncmp(argv[i], "--only=", 7))
            only = argv[i] + 7;
        else if (!std::strcmp(argv[i], "--keep"))
            keep = true;
        else if (!std::strncmp(argv[i], "--bin=", 6))
            bin = argv[i] + 6;
    }
    // Each round's line as it is measured, also into a file.
    setvbuf(stdout, nullptr, _IOLBF, 0);
    if (!rounds) rounds = quick ? 2 : 5;
    if (!size) size = quick ? 200 : 7500;
    // The reader plays the terminal; on a machine busy with other work it
    // would add its own scheduling delays to every figure. Where allowed it
    // runs in real time, as the program does while it drives the port.
    sched_param param{};
    param.sched_priority = sched_get_priority_min(SCHED_FIFO);
    const bool rtReader = sched_setscheduler(0, SCHED_FIFO | SCHED_RESET_ON_FORK, &param) == 0;
    const double stuckSeconds = stuckOnly > 0 ? stuckOnly : quick ? 2 : 30;
    const int clicks = quick ? 30 : 200;
    const std::string dir = MakeScratchFolder();
    if (dir.empty()) return 1;
    { std::ofstream(dir + "/PROG.NC", std::ios::binary) << Program(size); }
    // The largest file the controller takes: the panel's figures run over
    // all of it.
    { std::ofstream(dir + "/FULL.NC", std::ios::binary) << Program(7500); }
    int rc = 0;

    if (busy) {
        const std::string prog = Install(bin, dir, Defaults);
        ProgramRun p;
        if (!RunProgram(prog, dir, "PROG.NC", Defaults, size, busy, "busy", p)) {
            RemoveTree(dir);
            return 1;
        }
        // The whole process: the log's writer lives in it too.
        const double cpu = 100 * (p.cpu + p.cpuWriter) / p.seconds;
        const Spread re = SpreadOf(p.pace.reaction);
        std::printf("controller busy %u us after each byte, %zu bytes at %s ms: %.4f x the "
                    "controller-bound ideal; CPU %.2f%% of a core, the whole process (the "
                    "program's thread %.2f%%, the log's writer %.2f%%)%s\n",
                    busy, size, Defaults.Text().c_str(), p.pace.Ratio(), cpu,
                    100 * p.cpu / p.seconds, 100 * p.cpuWriter / p.seconds,
                    busy == 20000 ? " (goal < 1.2%)" : "");
        std::printf("  ready line's rise to the next strobe (%zu bytes): median %.0f us, p99 %.0f "
                    "us, max %.0f us (goal < 2.5 ms while the line was low < 100 ms)\n",
                    p.pace.reaction.size(), re.median, re.p99, re.max);
        std::printf("  checks: %s\n", p.checks.Ok() ? "capture = file, every wait >= setting"
                                                    : "FAILED");
        Row(Fmt("controller busy %u us after each byte, %zu bytes", busy, size),
            Fmt("CPU %.2f %% of a core, the whole process (log writer %.2f %%); %.4f x the "
                "controller-bound ideal; line's rise to the strobe median %.0f, p99 %.0f, max "
                "%.0f us",
                cpu, 100 * p.cpuWriter / p.seconds, p.pace.Ratio(), re.median, re.p99, re.max),
            busy == 20000 ? "CPU < 1.2 %; rise to strobe < 2.5 ms" : "rise to strobe < 2.5 ms");
        if (!p.checks.Ok() || re.max > 2500) rc = 1;
    } else if (stuckOnly <= 0) {
        if ((only.empty() || only == "instrument") && !InstrumentCost(dir, Shortest, size, rounds))
            rc = 1;
        if ((only.empty() || only == "defaults") &&
            !PaceRounds(bin, dir, Defaults, size, rounds, 1.001))
            rc = 1;
        if ((only.empty() || only == "1/1/1") &&
            !PaceRounds(bin, dir, Shortest, size, rounds, 1.003))
            rc = 1;
    }

    // Click and key latency during a transfer.
    if (stuckOnly <= 0 && !busy && only.empty()) {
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
            std::printf("\ninput to screen during a transfer (%zu clicks and keys%s): median %.2f "
                        "ms, p99 %.2f ms, max %.2f ms (goal p99 < 5 ms)\n",
                        lat.size(), rtReader ? ", reader in real time" : "", Percentile(lat, 0.5),
                        Percentile(lat, 0.99), Percentile(lat, 1.0));
            Row(Fmt("click (close the dialog) and Alt-D (open it) to the screen while the "
                    "transfer runs, %zu inputs",
                    lat.size()),
                Fmt("median %.2f ms, p99 %.2f ms, max %.2f ms", Percentile(lat, 0.5),
                    Percentile(lat, 0.99), Percentile(lat, 1.0)),
                "p99 < 5 ms");
            if (lat.size() != static_cast<std::size_t>(2 * clicks)) rc = 1;
        }
    }

    // A controller that never gets ready.
    if (!busy && only.empty()) {
        PtySession s;
        if (!s.Start(bin, dir, {{"VARDLINK_PORT", "sim:stuck"}, {"VARDLINK_CLOCK", "virtual"}}) ||
            !LoadAndStart(s, "FULL.NC", 7500)) {
            std::fprintf(stderr, "could not start a transfer for the stuck run\n");
            rc = 1;
        } else {
            // Past the first, quicker looks at the line.
            s.Drain(2.5);
            const int policy = sched_getscheduler(s.Pid()) & ~SCHED_RESET_ON_FORK;
            const double c0 = ProcessCpu(s.Pid()), w0 = BenchNow();
            const uint64_t n0 = Wakeups(s.Pid());
            s.Drain(stuckSeconds);
            const double c1 = ProcessCpu(s.Pid()), w1 = BenchNow();
            const uint64_t n1 = Wakeups(s.Pid());
            const double rate = static_cast<double>(n1 - n0) / (w1 - w0);
            // What a wake-up costs on this machine whatever the program does:
            // a process that only waits, as often as the program woke, with
            // its policy, for as long (the program waits on meanwhile).
            const pid_t bare = BareWaits(1.0 / std::max(rate, 0.1), policy);
            const double b0 = ProcessCpu(bare), v0 = BenchNow();
            const uint64_t m0 = Wakeups(bare);
            s.Drain(w1 - w0);
            const double b1 = ProcessCpu(bare), v1 = BenchNow();
            const uint64_t m1 = Wakeups(bare);
            if (bare > 0) {
                kill(bare, SIGKILL);
                waitpid(bare, nullptr, 0);
            }
            const double cpu = 100.0 * (c1 - c0) / (w1 - w0);
            const double bareCpu = 100.0 * (b1 - b0) / (v1 - v0);
            const double each = (c1 - c0) / static_cast<double>(std::max<uint64_t>(n1 - n0, 1));
            const double bareEach = (b1 - b0) / static_cast<double>(std::max<uint64_t>(m1 - m0, 1));
            std::printf("\ncontroller never ready, dialog open, 7,500 bytes loaded, %.0f s: CPU "
                        "%.3f%% of a core (goal < 0.2%%)\n",
                        w1 - w0, cpu);
            std::printf("  %.1f wake-ups a second, %.1f us of CPU each; a process that only waits "
                        "as often: %.1f us each (%.3f%%)\n",
                        rate, each * 1e6, bareEach * 1e6, bareCpu);
            Row(Fmt("`sim:stuck`, dialog open, 7,500 bytes loaded, %.0f s, beside a process that "
                    "only waits as often",
                    w1 - w0),
                Fmt("%.3f %% of a core, %.1f wake-ups a second; the bare waker %.3f %%", cpu, rate,
                    bareCpu),
                "< 0.2 %");
        }
    }

    std::printf("\nresults (rows of bench/RESULTS.md):\n");
    for (const std::string& r : Results) std::printf("%s\n", r.c_str());
    if (keep)
        std::printf("logs kept in %s\n", dir.c_str());
    else
        RemoveTree(dir);
    return rc;
}
