// What the program leaves to the other processes of its CPU: the release
// binary in a pty and an ordinary process that only reads the clock (a
// spinner, keeping the largest gap between two of its reads) are put on the
// same CPU; the commander then enters a folder of 16,380 files. Prints
//   - the longest the spinner went without the CPU during each listing,
//     against the same time with the program idle;
//   - the program's scheduling policy seen during the listings (ordinary:
//     it holds real time only while it drives the port) and, for contrast,
//     during a transfer and after the transfer dialog closed;
//   - the same listing with the program forced into real time from outside,
//     as it ran before it dropped real time outside transfers.
//
//   bench_listing_stall           10 listings, 3 forced into real time
//   bench_listing_stall --quick   3 listings, 1 forced (about 6 s)
#include <fcntl.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_util.h"
#include "bench/pty_session.h"

namespace {

constexpr int BigFolderFiles = 16'380;

int64_t NowNanos() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// Shared with the spinner process. A new window starts when the bench asks
// (Reset) and the spinner answered (Ack): from then on MaxGap is the
// longest time between two of its clock reads.
struct SpinShared {
    std::atomic<int> Reset{0}, Ack{0}, Stop{0};
    std::atomic<int64_t> MaxGapNs{0};
};

[[noreturn]] void Spin(SpinShared& s) {
    // An ordinary process, whatever the bench runs as.
    sched_param param{};
    sched_setscheduler(0, SCHED_OTHER, &param);
    int64_t prev = NowNanos(), longest = 0;
    int seen = s.Reset.load();
    while (!s.Stop.load(std::memory_order_relaxed)) {
        const int64_t now = NowNanos();
        if (now - prev > longest) {
            longest = now - prev;
            s.MaxGapNs.store(longest, std::memory_order_relaxed);
        }
        prev = now;
        const int want = s.Reset.load(std::memory_order_relaxed);
        if (want != seen) {
            seen = want;
            longest = 0;
            s.MaxGapNs.store(0);
            s.Ack.store(want);
            prev = NowNanos();
        }
    }
    _exit(0);
}

void NewWindow(SpinShared& s) {
    const int want = s.Reset.load() + 1;
    s.Reset.store(want);
    const double end = BenchNow() + 2;
    while (s.Ack.load() != want && BenchNow() < end)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
}

double WindowMs(SpinShared& s) {
    return static_cast<double>(s.MaxGapNs.load()) / 1e6;
}

bool PinTo(pid_t pid, int cpu) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    bool all = true;
    // Every thread of the process.
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    if (DIR* d = opendir(tasks.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.')
                all = sched_setaffinity(std::atoi(e->d_name), sizeof set, &set) == 0 && all;
        closedir(d);
    } else {
        all = sched_setaffinity(pid, sizeof set, &set) == 0;
    }
    return all;
}

// The CPU of the bench's own set that was idle the longest over 200 ms, so
// that other work on the machine disturbs the figures as little as it can.
int QuietestCpu(const cpu_set_t& allowed) {
    auto idle = [] {
        std::vector<long long> v;
        std::ifstream in("/proc/stat");
        std::string line;
        while (std::getline(in, line)) {
            if (line.rfind("cpu", 0) != 0 || line.size() < 4 || line[3] == ' ') continue;
            std::istringstream f(line.substr(3));
            long long cpu, user, nice, sys, idleTicks;
            if (f >> cpu >> user >> nice >> sys >> idleTicks) {
                if (static_cast<std::size_t>(cpu) >= v.size())
                    v.resize(static_cast<std::size_t>(cpu) + 1, 0);
                v[static_cast<std::size_t>(cpu)] = idleTicks;
            }
        }
        return v;
    };
    const auto a = idle();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto b = idle();
    int best = -1;
    long long bestIdle = -1;
    for (std::size_t c = 0; c < a.size() && c < b.size(); ++c) {
        if (!CPU_ISSET(c, &allowed)) continue;
        if (b[c] - a[c] > bestIdle) {
            bestIdle = b[c] - a[c];
            best = static_cast<int>(c);
        }
    }
    return best;
}

const char* PolicyName(int policy) {
    switch (policy) {
    case SCHED_OTHER:
        return "SCHED_OTHER";
    case SCHED_FIFO:
        return "SCHED_FIFO";
    case SCHED_RR:
        return "SCHED_RR";
    case SCHED_BATCH:
        return "SCHED_BATCH";
    case SCHED_IDLE:
        return "SCHED_IDLE";
    default:
        return "unknown";
    }
}

// The policies a process showed while a step ran: sampled every 200 us from
// a thread of the bench (on another CPU than the program).
class PolicyWatch {
public:
    explicit PolicyWatch(pid_t pid) : pid_(pid), thread_([this] { Run(); }) {}
    ~PolicyWatch() { Finish(); }
    void Finish() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    // "SCHED_OTHER (n samples)", each policy seen.
    std::string Seen() const {
        std::string out;
        for (int p = 0; p < 8; ++p) {
            if (!counts_[p]) continue;
            if (!out.empty()) out += ", ";
            out += std::string(PolicyName(p)) + " (" + std::to_string(counts_[p]) + " samples)";
        }
        return out.empty() ? "nothing sampled" : out;
    }
    bool OnlyOrdinary() const {
        for (int p = 1; p < 8; ++p)
            if (counts_[p]) return false;
        return counts_[SCHED_OTHER] > 0;
    }
    bool Any(int policy) const { return counts_[policy] > 0; }

private:
    void Run() {
        while (!stop_) {
            const int p = sched_getscheduler(pid_) & ~SCHED_RESET_ON_FORK;
            if (p >= 0 && p < 8) ++counts_[p];
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    pid_t pid_;
    std::atomic<bool> stop_{false};
    long counts_[8] = {};
    std::thread thread_;
};

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Round {
    double StallMs, ListingMs;
};

// One listing: from the root the cursor on BIG, Space enters it; the round
// ends 100 ms after its first name showed. Up goes back for the next round.
bool Listing(PtySession& s, SpinShared& spin, Round& r) {
    s.Drain(0.15);
    s.Forget();
    NewWindow(spin);
    const double t0 = BenchNow();
    s.Send(" ");
    if (!s.ReadUntil("a1b2c3", 10)) {
        std::fprintf(stderr, "the listing of BIG never showed\n");
        return false;
    }
    r.ListingMs = (BenchNow() - t0) * 1000;
    s.Drain(0.1);
    r.StallMs = WindowMs(spin);
    s.Send("u");
    s.Drain(0.2);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const int rounds = quick ? 3 : 10, forcedRounds = quick ? 1 : 3;
    const std::string bin = std::string(VARDLINK_BINARY_DIR) + "/vardlink";

    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    sched_getaffinity(0, sizeof allowed, &allowed);
    const int cpu = QuietestCpu(allowed);
    if (cpu < 0) {
        std::fprintf(stderr, "no CPU to pin to\n");
        return 1;
    }
    // The bench (the terminal, the policy watch) keeps off that CPU where
    // there is another one, so that only the program and the spinner share it.
    if (CPU_COUNT(&allowed) > 1) {
        cpu_set_t rest = allowed;
        CPU_CLR(cpu, &rest);
        sched_setaffinity(0, sizeof rest, &rest);
    }

    const std::string base = MakeScratchFolder();
    if (base.empty()) return 1;
    const std::string big = base + "/BIG";
    mkdir(big.c_str(), 0755);
    const double m0 = BenchNow();
    for (int i = 0; i < BigFolderFiles; ++i) {
        char name[32];
        if (i == 0)
            std::snprintf(name, sizeof name, "/A1B2C3.NC");
        else
            std::snprintf(name, sizeof name, "/F%05d.NC", i);
        const int fd = open((big + name).c_str(), O_CREAT | O_WRONLY, 0644);
        if (fd < 0) {
            std::perror("big folder");
            RemoveTree(base);
            return 1;
        }
        close(fd);
    }
    const double made = BenchNow() - m0;
    {
        std::string program;
        for (int n = 1; program.size() < 400; ++n) {
            char line[40];
            std::snprintf(line, sizeof line, "N%d G01 X%d\r\n", n, n * 13);
            program += line;
        }
        program.resize(400);
        std::ofstream(base + "/PROG.NC", std::ios::binary) << program;
    }

    auto* spin = static_cast<SpinShared*>(mmap(nullptr, sizeof(SpinShared), PROT_READ | PROT_WRITE,
                                               MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    if (spin == MAP_FAILED) {
        std::perror("mmap");
        RemoveTree(base);
        return 1;
    }
    new (spin) SpinShared;
    const pid_t spinner = fork();
    if (spinner == 0) {
        PinTo(0, cpu);
        Spin(*spin);
    }
    PinTo(spinner, cpu);

    int rc = 0;
    std::printf("listing stall%s: release binary and an ordinary spinner on CPU %d, folder of "
                "%d files (made in %.1f s)\n",
                quick ? " --quick" : "", cpu, BigFolderFiles, made);
    {
        PtySession s;
        if (!s.Start(bin, base,
                     {{"VARDLINK_PORT", "sim"},
                      {"VARDLINK_CLOCK", "virtual"},
                      {"VARDLINK_DRIVES", "C=" + base}}) ||
            !PinTo(s.Pid(), cpu) || !s.ReadUntil("Menu", 5)) {
            std::fprintf(stderr, "could not start %s on CPU %d\n", bin.c_str(), cpu);
            rc = 1;
        } else {
            s.Send("\x1bt"); // Tools
            s.Drain(0.3);
            s.Forget();
            s.Send("n"); // Commander
            if (!s.ReadUntil("Commander", 5)) {
                std::fprintf(stderr, "no commander on the screen\n");
                rc = 1;
            }
            s.Drain(0.3);
            // The same time with the program waiting for a key.
            std::vector<double> quiet;
            for (int i = 0; i < rounds && rc == 0; ++i) {
                NewWindow(*spin);
                s.Drain(0.25);
                quiet.push_back(WindowMs(*spin));
            }
            // The kernel's own share-out: an ordinary busy loop in the
            // program's place for as long. With a 250 Hz tick and a kernel
            // that preempts only at the tick, a slice of 3 ms ends at the
            // second tick: 8 ms is what any ordinary process may take.
            std::vector<double> hogged;
            for (int i = 0; i < rounds && rc == 0; ++i) {
                const pid_t hog = fork();
                if (hog == 0) {
                    setsid(); // a session of its own, as the program has
                    PinTo(0, cpu);
                    sched_param other{};
                    sched_setscheduler(0, SCHED_OTHER, &other);
                    const int64_t end = NowNanos() + 250'000'000;
                    while (NowNanos() < end) {
                    }
                    _exit(0);
                }
                PinTo(hog, cpu);
                NewWindow(*spin);
                waitpid(hog, nullptr, 0);
                hogged.push_back(WindowMs(*spin));
            }
            std::vector<double> stalls, listings;
            PolicyWatch watch(s.Pid());
            for (int i = 0; i < rounds && rc == 0; ++i) {
                Round r{};
                if (!Listing(s, *spin, r)) {
                    rc = 1;
                    break;
                }
                stalls.push_back(r.StallMs);
                listings.push_back(r.ListingMs);
            }
            watch.Finish();
            if (rc == 0) {
                std::printf("  key to the listing on the screen: median %.1f ms, max %.1f ms\n",
                            Median(listings), *std::max_element(listings.begin(), listings.end()));
                std::printf("  longest stall of the spinner during a listing: median %.2f ms, max "
                            "%.2f ms (goal <= 10 ms)\n",
                            Median(stalls), *std::max_element(stalls.begin(), stalls.end()));
                std::printf("  the same time with the program idle: median %.2f ms, max %.2f ms\n",
                            Median(quiet), *std::max_element(quiet.begin(), quiet.end()));
                std::printf("  an ordinary busy loop in the program's place: median %.2f ms, max "
                            "%.2f ms\n",
                            Median(hogged), *std::max_element(hogged.begin(), hogged.end()));
                std::printf("  program's policy during the listings: %s\n", watch.Seen().c_str());
                if (!watch.OnlyOrdinary()) rc = 1;
            }

            // As it was: the whole program in real time.
            sched_param param{};
            param.sched_priority = sched_get_priority_min(SCHED_FIFO);
            if (rc == 0 && sched_setscheduler(s.Pid(), SCHED_FIFO, &param) == 0) {
                std::vector<double> forced;
                for (int i = 0; i < forcedRounds; ++i) {
                    Round r{};
                    if (!Listing(s, *spin, r)) {
                        rc = 1;
                        break;
                    }
                    forced.push_back(r.StallMs);
                }
                param.sched_priority = 0;
                sched_setscheduler(s.Pid(), SCHED_OTHER, &param);
                if (!forced.empty())
                    std::printf("  for contrast, the program forced into SCHED_FIFO: longest "
                                "stall max %.2f ms\n",
                                *std::max_element(forced.begin(), forced.end()));
            } else if (rc == 0) {
                std::printf("  for contrast: real time is not allowed here, not measured\n");
            }
        }
    }

    // A transfer: real time while it runs, ordinary again once its dialog
    // closed (the transfer pauses).
    {
        PtySession s;
        if (!s.Start(bin, base,
                     {{"VARDLINK_PORT", "sim"},
                      {"VARDLINK_CLOCK", "virtual"},
                      {"VARDLINK_DRIVES", "C=" + base}}) ||
            !LoadAndStart(s, "PROG.NC", 400)) {
            std::fprintf(stderr, "could not start a transfer\n");
            rc = 1;
        } else {
            std::string during, after;
            {
                PolicyWatch watch(s.Pid());
                s.Drain(0.5);
                watch.Finish();
                during = watch.Seen();
            }
            s.Send("\x1b"); // closes the dialog: the transfer pauses
            s.Drain(0.3);
            bool ordinaryAfter = false;
            {
                PolicyWatch watch(s.Pid());
                s.Drain(0.3);
                watch.Finish();
                after = watch.Seen();
                ordinaryAfter = watch.OnlyOrdinary();
            }
            std::printf("  program's policy during a transfer: %s\n", during.c_str());
            std::printf("  after its dialog closed (paused): %s\n", after.c_str());
            if (!ordinaryAfter) rc = 1;
        }
    }

    spin->Stop.store(1);
    waitpid(spinner, nullptr, 0);
    RemoveTree(base);
    return rc;
}
