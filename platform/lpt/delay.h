#pragma once

#include <cstdint>

// Blocking waits and the clock they are measured against.
//
// Every wait of the transmitter and the port test is a minimum the
// controller relies on: a wait never ends before the time asked for. The
// waits go through a replaceable service so that tests run them on a
// virtual clock instead of real time.

class DelayService {
public:
    virtual ~DelayService() = default;

    // Blocks for at least `ms` milliseconds.
    virtual void WaitMillis(unsigned ms) = 0;
    // Blocks for at least `us` microseconds, ending as close to it as the
    // system allows (the printer initialisation pulse).
    virtual void WaitMicros(unsigned us) = 0;
    // Blocks for at least `us` microseconds without polling the clock; it may
    // end late. For pacing a loop that polls the ready line.
    virtual void IdleMicros(unsigned us) = 0;
    // Microseconds on a clock that never goes back.
    virtual uint64_t NowMicros() = 0;
    // Blocks until at least `ms` milliseconds after `startMicros` (a
    // NowMicros reading): a wait measured from an event that happened
    // earlier, so the time the program spent since counts towards it. Ends
    // at once when that moment has passed.
    virtual void WaitFrom(uint64_t startMicros, unsigned ms) = 0;
    // How long before a wait's deadline a caller that sleeps elsewhere (the
    // event loop) should come back to end it with WaitFrom: long enough
    // that an ordinary wake-up is not late, short enough that little is
    // left to spin. The real delay follows what the machine shows.
    virtual uint64_t WakeEarlyMicros() { return 300; }
};

// The routines the program calls; they go to the installed service.
void Delay(unsigned ms);
void DelayMicros(unsigned us);
void DelayIdleMicros(unsigned us);
uint64_t DelayNowMicros();
void DelayFrom(uint64_t startMicros, unsigned ms);
uint64_t DelayWakeEarlyMicros();
// The first moment a DelayFrom(startMicros, ms) may end.
inline uint64_t DelayDeadline(uint64_t startMicros, unsigned ms) {
    return startMicros + static_cast<uint64_t>(ms) * 1000;
}

// Installs `service` (not owned) for all waits; nullptr puts the real delay
// back. Returns the service that was installed before.
DelayService* DelayInstall(DelayService* service);
// The real delay against the monotonic clock.
DelayService& DelayRealService();

struct DelayRealtimeResult {
    bool realtime = false; // the process runs with real-time scheduling
    bool locked = false;   // its memory is locked
};

// Asks for real-time scheduling and locked memory, which take away the rare
// long outliers of a wait; where the system refuses, nothing changes and
// nothing is reported but the result. The program holds them only while the
// port is being driven (a transfer or the port test runs): a real-time
// process that lists 16,000 files starves every other one on its CPU.
DelayRealtimeResult DelayInitRealtime();
// Back to ordinary scheduling, memory unlocked.
void DelayEndRealtime();
// Real-time on or off as `wanted` says; asks the system only on a change.
void DelayHoldRealtime(bool wanted);
// Whether the process holds real-time scheduling now (as asked by
// DelayHoldRealtime or DelayInitRealtime and granted).
bool DelayRealtimeHeld();
