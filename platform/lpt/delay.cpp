#include "platform/lpt/delay.h"

#include "platform/lpt/monotonic_delay.h"

#include <sched.h>
#include <sys/mman.h>
#include <sys/resource.h>

namespace {

DelayService* installed = nullptr;
bool realtimeHeld = false;
bool realtimeAsked = false;

DelayService& Current() {
    return installed ? *installed : DelayRealService();
}

} // namespace

DelayService& DelayRealService() {
    static MonotonicDelay real;
    return real;
}

DelayService* DelayInstall(DelayService* service) {
    DelayService* previous = installed ? installed : &DelayRealService();
    installed = service;
    return previous;
}

void Delay(unsigned ms) {
    Current().WaitMillis(ms);
}
void DelayMicros(unsigned us) {
    Current().WaitMicros(us);
}
void DelayIdleMicros(unsigned us) {
    Current().IdleMicros(us);
}
uint64_t DelayNowMicros() {
    return Current().NowMicros();
}
void DelayFrom(uint64_t startMicros, unsigned ms) {
    Current().WaitFrom(startMicros, ms);
}
uint64_t DelayWakeEarlyMicros() {
    return Current().WakeEarlyMicros();
}

DelayRealtimeResult DelayInitRealtime() {
    DelayRealtimeResult result;
    // The lowest real-time priority is enough to run before every ordinary
    // process; the program blocks in its waits, and the kernel's real-time
    // throttling keeps the rest of the system alive in any case. A shell
    // started from the program must not inherit the priority: whatever the
    // operator runs there could starve the machine.
    sched_param param{};
    param.sched_priority = sched_get_priority_min(SCHED_FIFO);
    result.realtime = sched_setscheduler(0, SCHED_FIFO | SCHED_RESET_ON_FORK, &param) == 0;

#if defined(__SANITIZE_ADDRESS__)
    // The address sanitizer reserves terabytes of shadow memory; locking it
    // would try to make all of it resident.
#else
    // Locking future mappings under a finite RLIMIT_MEMLOCK would make later
    // allocations fail once the limit is reached, turning a timing aid into
    // "out of memory". Lift the limit where we may; lock the future only
    // where nothing limits it, and otherwise only what is mapped now.
    rlimit limit{RLIM_INFINITY, RLIM_INFINITY};
    setrlimit(RLIMIT_MEMLOCK, &limit);
    const bool unlimited =
        getrlimit(RLIMIT_MEMLOCK, &limit) == 0 && limit.rlim_cur == RLIM_INFINITY;
    result.locked = mlockall(unlimited ? (MCL_CURRENT | MCL_FUTURE) : MCL_CURRENT) == 0;
#endif
    realtimeHeld = result.realtime;
    realtimeAsked = true;
    return result;
}

void DelayEndRealtime() {
    sched_param param{};
    param.sched_priority = 0;
    sched_setscheduler(0, SCHED_OTHER, &param);
#if !defined(__SANITIZE_ADDRESS__)
    munlockall();
#endif
    realtimeHeld = false;
    realtimeAsked = false;
}

void DelayHoldRealtime(bool wanted) {
    if (wanted == realtimeAsked) return;
    if (wanted)
        DelayInitRealtime();
    else
        DelayEndRealtime();
}

bool DelayRealtimeHeld() {
    return realtimeHeld;
}
