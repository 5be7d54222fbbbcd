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
};

// The routines the program calls; they go to the installed service.
void Delay(unsigned ms);
void DelayMicros(unsigned us);
void DelayIdleMicros(unsigned us);
uint64_t DelayNowMicros();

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
// long outliers of a wait. Called once at start-up; where the system refuses,
// nothing changes and nothing is reported but the result.
DelayRealtimeResult DelayInitRealtime();
