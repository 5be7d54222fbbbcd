#pragma once

#include "platform/lpt/delay.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// The real delay: sleeps to an absolute deadline on the monotonic clock
// until shortly before it, then polls the clock up to the deadline.
//
// A plain relative sleep ends late by the timer slack and the wake-up
// latency, ~100 us on an ordinary kernel: ten percent of a 1 ms strobe.
// Polling the whole wait would be exact but burns a CPU for the length of
// a transfer. The sleep is therefore cut short by a margin that follows the
// wake-up latency this machine actually shows (a high percentile of the
// recent wake-ups), so the poll that finishes the wait is short; the rare
// wake-up later than the margin ends the wait a few microseconds late. A
// caller that sleeps elsewhere (the event loop, woken WakeEarlyMicros
// before the deadline) is only polled to the end, and how late it came
// back is learnt the same way.
class MonotonicDelay : public DelayService {
public:
    void WaitMillis(unsigned ms) override;
    void WaitMicros(unsigned us) override;
    void IdleMicros(unsigned us) override;
    uint64_t NowMicros() override;
    void WaitFrom(uint64_t startMicros, unsigned ms) override;
    // The sleep margin: a caller that sleeps to the deadline less this and
    // then calls WaitFrom leaves only the last microseconds to the spin,
    // and its own lateness teaches the margin as this delay's sleeps do.
    uint64_t WakeEarlyMicros() override { return static_cast<uint64_t>(margin_ns_ + 999) / 1000; }

    // Current sleep margin in nanoseconds (for the benchmark).
    int64_t MarginNanos() const { return margin_ns_; }
    // How long the waits spun at their ends, in nanoseconds: the last
    // kSpinsKept of them (for the benchmark).
    static constexpr std::size_t kSpinsKept = 1 << 14;
    std::vector<int64_t> RecentSpins() const;

private:
    void WaitUntil(int64_t deadline_ns);
    void Learn(int64_t late_ns);

    static constexpr std::size_t kSamples = 64;

    // Start conservatively; the margin shrinks to what the machine needs.
    int64_t margin_ns_ = 200'000;
    std::array<int64_t, kSamples> late_ns_{};
    std::size_t late_count_ = 0; // samples taken, the ring is full from kSamples
    std::size_t late_next_ = 0;
    std::array<int64_t, kSpinsKept> spins_{};
    uint64_t spin_count_ = 0;
};

// Monotonic clock in nanoseconds.
int64_t MonotonicNanos();
