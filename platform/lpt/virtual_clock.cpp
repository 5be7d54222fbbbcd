/*
 * Keeps time as a plain counter: each kind of wait goes into its own list and moves now_ on, and
 * TotalWaitMillis() sums only the millisecond list.
 */
#include "platform/lpt/virtual_clock.h"

void VirtualClock::WaitMillis(unsigned ms) {
    waits_.push_back(ms);
    // Widened before multiplying: a 32-bit product would wrap above 4,294,967 ms.
    now_ += static_cast<uint64_t>(ms) * 1000;
}

void VirtualClock::WaitMicros(unsigned us) {
    micro_waits_.push_back(us);
    now_ += us;
}

void VirtualClock::IdleMicros(unsigned us) {
    idle_waits_.push_back(us);
    now_ += us;
}

void VirtualClock::WaitFrom(uint64_t startMicros, unsigned ms) {
    waits_.push_back(ms);
    const uint64_t deadline = DelayDeadline(startMicros, ms);
    if (deadline > now_) now_ = deadline;
}

uint64_t VirtualClock::TotalWaitMillis() const {
    uint64_t total = 0;
    for (unsigned ms : waits_) total += ms;
    return total;
}

// Forgets the records only; the clock keeps its time.
void VirtualClock::ClearWaits() {
    waits_.clear();
    micro_waits_.clear();
    idle_waits_.clear();
}
