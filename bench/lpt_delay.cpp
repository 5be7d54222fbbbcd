// How exactly the millisecond delay keeps its waits, against a plain
// relative sleep: overshoot per wait, early ends (there must be none) and
// the CPU the waits cost. Run with --quick for a short proof that it works.

#include "platform/lpt/delay.h"
#include "platform/lpt/monotonic_delay.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <sys/resource.h>
#include <vector>

namespace {

// Overshoot is the time taken less the time asked, in microseconds, so a wait that ended early
// counts as negative in these figures.
struct Figures {
    double mean_us = 0, median_us = 0, p99_us = 0, max_us = 0;
    int early = 0;
    double cpu_percent = 0; // CPU time as a share of the time waited
};

// User and system time of the whole process, all threads included.
double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// When a signal interrupts the sleep, the kernel writes the time left back into rel and the loop
// sleeps just that remainder. 9 ms becomes 0 s and 9,000,000 ns.
void PlainSleep(unsigned ms) {
    timespec rel{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1'000'000};
    while (clock_nanosleep(CLOCK_MONOTONIC, 0, &rel, &rel) != 0) {
    }
}

void RealDelay(unsigned ms) {
    Delay(ms);
}

// Times count calls of wait one by one and sums them up. The count must be above zero, since the
// median and the maximum read elements of the list.
Figures Measure(void (*wait)(unsigned), unsigned ms, int count) {
    std::vector<double> over;
    over.reserve(static_cast<size_t>(count));
    Figures f;
    const double cpu_before = CpuSeconds();
    for (int i = 0; i < count; ++i) {
        const int64_t start = MonotonicNanos();
        wait(ms);
        const int64_t took = MonotonicNanos() - start;
        const int64_t asked = static_cast<int64_t>(ms) * 1'000'000;
        if (took < asked) ++f.early;
        over.push_back(static_cast<double>(took - asked) / 1000.0);
    }
    // Read before the sort, so that working out the statistics is not charged to the waits.
    const double cpu = CpuSeconds() - cpu_before;
    std::sort(over.begin(), over.end());
    double sum = 0;
    for (double v : over) sum += v;
    f.mean_us = sum / count;
    f.median_us = over[over.size() / 2];
    // With 50 waits the index is 49, the last element, so p99 equals the maximum in a quick run;
    // larger counts separate the two.
    f.p99_us = over[std::min(over.size() - 1, static_cast<size_t>(over.size() * 0.99))];
    f.max_us = over.back();
    // The share is of the time asked, not the time taken: 2,000 waits of 1 ms are 2 s, so 0.02 s
    // of CPU gives 1%.
    f.cpu_percent = 100.0 * cpu / (static_cast<double>(ms) * count / 1000.0);
    return f;
}

void Row(const char* what, unsigned ms, int count, const Figures& f) {
    std::printf("%-34s %2u ms %5d %8.1f %8.1f %8.1f %8.1f %6d %6.1f%%\n", what, ms, count,
                f.mean_us, f.median_us, f.p99_us, f.max_us, f.early, f.cpu_percent);
}

void Run(const char* what, void (*wait)(unsigned), int count1, int count9) {
    Row(what, 1, count1, Measure(wait, 1, count1));
    Row(what, 9, count9, Measure(wait, 9, count9));
}

} // namespace

int main(int argc, char** argv) {
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const int count1 = quick ? 50 : 2000;
    const int count9 = quick ? 50 : 500;

    std::printf(
        "lpt_delay: overshoot of each wait in microseconds; cpu = CPU time / time waited\n");
    std::printf("goal for the delay: mean < 20, p99 < 100, cpu < 5%%, early 0\n\n");
    std::printf("%-34s %5s %5s %8s %8s %8s %8s %6s %7s\n", "", "wait", "count", "mean", "median",
                "p99", "max", "early", "cpu");

    // First, while this thread still has the default timer slack.
    Run("plain relative nanosleep", PlainSleep, count1, count9);
    Run("delay", RealDelay, count1, count9);
    // Printed after the delay's rows, so the margin reflects those waits. The cast is unchecked
    // and needs the real service to be a MonotonicDelay.
    std::printf(
        "(sleep margin learnt: %.1f us)\n",
        static_cast<double>(static_cast<MonotonicDelay&>(DelayRealService()).MarginNanos()) /
            1000.0);

    if (!quick) {
        // This changes the scheduling of the running process, so it comes after the ordinary rows.
        const DelayRealtimeResult rt = DelayInitRealtime();
        std::printf("\nreal-time scheduling: %s, memory locked: %s\n", rt.realtime ? "yes" : "no",
                    rt.locked ? "yes" : "no");
        // If neither was granted, conditions are as before and another pair of rows would show
        // nothing new.
        if (rt.realtime || rt.locked)
            Run("delay after DelayInitRealtime", RealDelay, count1, count9);
    }
    return 0;
}
