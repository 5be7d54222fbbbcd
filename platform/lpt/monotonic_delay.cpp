#include "platform/lpt/monotonic_delay.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <ctime>
#include <sys/prctl.h>

namespace {

constexpr int64_t kMinMarginNs = 5'000;
constexpr int64_t kMaxMarginNs = 300'000;
// Added to the expected lateness so that an ordinary wake-up lands before
// the deadline and only the poll decides the end.
constexpr int64_t kGuardNs = 3'000;

timespec ToTimespec(int64_t ns) {
    timespec ts;
    ts.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
    ts.tv_nsec = static_cast<long>(ns % 1'000'000'000);
    return ts;
}

void SleepUntil(int64_t target_ns) {
    const timespec ts = ToTimespec(target_ns);
    // An absolute deadline survives signals: simply sleep again.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
}

// The default timer slack of 50 us is added to every sleep of an ordinary
// thread; the kernel keeps it per thread, so each thread that waits sets it.
void MinimiseTimerSlackOnce() {
    thread_local bool done = false;
    if (!done) {
        prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
        done = true;
    }
}

inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

} // namespace

int64_t MonotonicNanos() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

void MonotonicDelay::Learn(int64_t late_ns) {
    // A preempted wake-up says nothing about the usual latency; cap it so
    // one outlier does not make the following waits poll for long.
    late_ns_[late_next_] = std::clamp<int64_t>(late_ns, 0, kMaxMarginNs);
    late_next_ = (late_next_ + 1) % kSamples;
    late_count_ = std::min(late_count_ + 1, kSamples);

    // Wake early enough for 90 of 100 wake-ups; the few later ones overshoot
    // by a few microseconds, which costs less than polling for all of them.
    std::array<int64_t, kSamples> sorted = late_ns_;
    const auto end = sorted.begin() + static_cast<std::ptrdiff_t>(late_count_);
    const auto rank = sorted.begin() + static_cast<std::ptrdiff_t>((late_count_ - 1) * 90 / 100);
    std::nth_element(sorted.begin(), rank, end);
    margin_ns_ = std::clamp<int64_t>(*rank + kGuardNs, kMinMarginNs, kMaxMarginNs);
}

void MonotonicDelay::WaitUntil(int64_t deadline_ns) {
    MinimiseTimerSlackOnce();
    int64_t now = MonotonicNanos();
    const int64_t wake = deadline_ns - margin_ns_;
    if (wake > now) {
        SleepUntil(wake);
        now = MonotonicNanos();
        Learn(now - wake);
    } else if (now - wake < kMaxMarginNs) {
        // Someone slept to about `wake` for us; how late it woke counts
        // as ours.
        Learn(now - wake);
    }
    const int64_t spin_from = now;
    while (now < deadline_ns) {
        CpuRelax();
        now = MonotonicNanos();
    }
    spins_[spin_count_++ % kSpinsKept] = now - spin_from;
}

std::vector<int64_t> MonotonicDelay::RecentSpins() const {
    const std::size_t n = static_cast<std::size_t>(std::min<uint64_t>(spin_count_, kSpinsKept));
    return std::vector<int64_t>(spins_.begin(), spins_.begin() + static_cast<std::ptrdiff_t>(n));
}

void MonotonicDelay::WaitMillis(unsigned ms) {
    if (ms == 0) return;
    WaitUntil(MonotonicNanos() + static_cast<int64_t>(ms) * 1'000'000);
}

void MonotonicDelay::WaitMicros(unsigned us) {
    if (us == 0) return;
    WaitUntil(MonotonicNanos() + static_cast<int64_t>(us) * 1'000);
}

void MonotonicDelay::IdleMicros(unsigned us) {
    if (us == 0) return;
    MinimiseTimerSlackOnce();
    SleepUntil(MonotonicNanos() + static_cast<int64_t>(us) * 1'000);
}

uint64_t MonotonicDelay::NowMicros() {
    return static_cast<uint64_t>(MonotonicNanos() / 1'000);
}

void MonotonicDelay::WaitFrom(uint64_t startMicros, unsigned ms) {
    // NowMicros truncates, so the event may have happened up to a
    // microsecond after startMicros: one more keeps the wait a minimum.
    WaitUntil(static_cast<int64_t>(DelayDeadline(startMicros, ms) + 1) * 1'000);
}
