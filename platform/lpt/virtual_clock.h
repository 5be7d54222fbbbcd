#pragma once

#include "platform/lpt/delay.h"

#include <cstdint>
#include <vector>

// A clock for tests: every wait returns at once, moves the clock on by
// exactly the time asked for and is recorded, so a test can check the
// timing of a whole transfer without spending it.
//
// Install it with DelayInstall(&clock) and put the real delay back with
// DelayInstall(nullptr) before the clock goes away.
class VirtualClock : public DelayService {
public:
    explicit VirtualClock(uint64_t start_micros = 0) : now_(start_micros) {}

    void WaitMillis(unsigned ms) override;
    void WaitMicros(unsigned us) override;
    void IdleMicros(unsigned us) override;
    uint64_t NowMicros() override { return now_; }
    // Recorded as a wait of ms (what was asked for); the clock moves on to
    // the deadline, or not at all when it has passed.
    void WaitFrom(uint64_t startMicros, unsigned ms) override;

    // Moves the clock on without recording a wait (time passing between
    // events).
    void Advance(uint64_t us) { now_ += us; }

    // Millisecond waits in the order they were asked for.
    const std::vector<unsigned>& Waits() const { return waits_; }
    // Precise sub-millisecond waits, in microseconds.
    const std::vector<unsigned>& MicroWaits() const { return micro_waits_; }
    // Idle pauses of polling loops, in microseconds.
    const std::vector<unsigned>& IdleWaits() const { return idle_waits_; }
    // Sum of the millisecond waits.
    uint64_t TotalWaitMillis() const;

    void ClearWaits();

private:
    uint64_t now_;
    std::vector<unsigned> waits_;
    std::vector<unsigned> micro_waits_;
    std::vector<unsigned> idle_waits_;
};
