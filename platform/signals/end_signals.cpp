#include "platform/signals/end_signals.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// A broken pipe ends the program too (a command-line send whose reader of
// its progress went away): in order, so that the byte in progress is
// completed and the transfer logged, as for any other end.
const int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};
const int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// A loop that looks for the signal gets this long to end in order; past it
// the handler ends the program itself. Long enough for a strobe of the
// longest setting the dialog offers and for the recovery files of a big
// edit on a slow disk.
constexpr unsigned kGraceSeconds = 10;

using CleanupFn = void (*)(const EndCause&);

// Everything a handler reads is plain data or lock-free atomics, complete
// at every moment.
std::atomic<CleanupFn> g_orderly[esStageCount];
std::atomic<CleanupFn> g_atOnce[esStageCount];
volatile sig_atomic_t g_pending = 0;
volatile sig_atomic_t g_deferDepth = 0;
volatile sig_atomic_t g_keyboardHeld = 0;
// The stage an ending is at: a second signal during an orderly ending
// finishes from there (the stage it interrupted included) and not again
// from the start.
volatile sig_atomic_t g_stage = 0;
volatile sig_atomic_t g_ending = 0;
volatile sig_atomic_t g_atOnceRunning = 0;
int g_wake[2] = {-1, -1};
bool g_installed = false;
struct sigaction g_old[NSIG];
bool g_ours[NSIG];

bool IsCrash(int sig) {
    for (int c : kCrashSignals)
        if (c == sig) return true;
    return false;
}

void Unblock(int sig) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

// Ends the process by `sig` with its default action, so that a parent sees
// the signal; a handler of someone else's put back by then that returns
// still ends it.
[[noreturn]] void DieBy(int sig) {
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, nullptr);
    Unblock(sig);
    raise(sig);
    _exit(128 + sig);
}

void RunAtOnce(const EndCause& cause) {
    for (int s = g_stage; s < esStageCount; ++s) {
        g_stage = s;
        if (CleanupFn f = g_atOnce[s].load(std::memory_order_acquire)) f(cause);
    }
    g_stage = esStageCount;
}

void OnAlarm(int);

void ArmGrace() {
    struct sigaction sa {};
    sa.sa_handler = OnAlarm;
    sigemptyset(&sa.sa_mask);
    struct sigaction old {};
    sigaction(SIGALRM, &sa, &old);
    if (!g_ours[SIGALRM]) g_old[SIGALRM] = old;
    g_ours[SIGALRM] = true;
    alarm(kGraceSeconds);
}

// The handler-safe halves, once however many signals arrive meanwhile.
void RunAtOnceFor(int sig) {
    if (g_atOnceRunning) return;
    g_atOnceRunning = 1;
    EndCause cause;
    cause.Signal = sig;
    cause.AtOnce = true;
    RunAtOnce(cause);
}

void EndAtOnce(int sig) {
    RunAtOnceFor(sig);
    DieBy(sig);
}

void OnAlarm(int) {
    const int sig = g_pending ? static_cast<int>(g_pending) : SIGTERM;
    EndAtOnce(sig);
}

void OnSignal(int sig, siginfo_t* info, void*) {
    const int savedErrno = errno;
    if (g_keyboardHeld && (sig == SIGINT || sig == SIGQUIT)) return;
    if (IsCrash(sig)) {
        RunAtOnceFor(sig);
        // The handler of before (a sanitizer's report, or the default) has
        // the last word. A fault of the code itself happens again when this
        // handler returns; a signal sent by someone is sent again.
        sigaction(sig, &g_old[sig], nullptr);
        g_ours[sig] = false;
        const bool fault = sig != SIGABRT && info != nullptr && info->si_code > 0;
        if (!fault) {
            Unblock(sig);
            raise(sig);
        }
        errno = savedErrno;
        return;
    }
    if (!g_pending && !g_ending && g_deferDepth > 0) {
        g_pending = sig;
        if (g_wake[1] >= 0) {
            const char c = 's';
            [[maybe_unused]] ssize_t w = write(g_wake[1], &c, 1);
        }
        ArmGrace();
        errno = savedErrno;
        return;
    }
    EndAtOnce(sig);
}

void Catch(int sig) {
    struct sigaction old {};
    sigaction(sig, nullptr, &old);
    if (!(old.sa_flags & SA_SIGINFO) && old.sa_handler == SIG_IGN) return;
    struct sigaction sa {};
    sa.sa_sigaction = OnSignal;
    sa.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&sa.sa_mask);
    // One ending at a time: the end signals wait while a handler runs.
    for (int s : kEndSignals) sigaddset(&sa.sa_mask, s);
    g_old[sig] = old;
    g_ours[sig] = true;
    sigaction(sig, &sa, nullptr);
}

} // namespace

void EndSignalsInstall() {
    if (g_installed) return;
    if (g_wake[0] < 0 && pipe(g_wake) == 0) {
        for (int fd : g_wake) {
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
            fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
    }
    for (int sig : kEndSignals) Catch(sig);
    for (int sig : kCrashSignals) Catch(sig);
    g_installed = true;
}

void EndSignalsSetCleanup(EndStage stage, EndCleanup cleanup) {
    if (stage < 0 || stage >= esStageCount) return;
    g_orderly[stage].store(cleanup.Orderly, std::memory_order_release);
    g_atOnce[stage].store(cleanup.AtOnce, std::memory_order_release);
}

void EndSignalsDefer(bool on) {
    if (on)
        g_deferDepth = g_deferDepth + 1;
    else if (g_deferDepth > 0)
        g_deferDepth = g_deferDepth - 1;
}

int EndSignalPending() {
    return g_pending;
}

int EndSignalWakeFd() {
    return g_wake[0];
}

void EndProgram(const EndCause& cause) {
    // Reached again from inside a stage: that stage is not run again.
    if (g_ending) g_stage = g_stage + 1;
    g_ending = 1;
    EndCause orderly = cause;
    orderly.AtOnce = false;
    // A stage that has no orderly half runs its handler-safe one. The stage
    // counts as reached while it runs, so that a second signal cutting it
    // short still gets its handler-safe half.
    while (g_stage < esStageCount) {
        const int s = g_stage;
        CleanupFn f = g_orderly[s].load(std::memory_order_acquire);
        if (!f) f = g_atOnce[s].load(std::memory_order_acquire);
        if (f) f(orderly);
        g_stage = s + 1;
    }
    alarm(0);
    DieBy(cause.Signal > 0 ? cause.Signal : SIGTERM);
}

void EndProgramIfPending() {
    if (const int sig = g_pending) {
        EndCause cause;
        cause.Signal = sig;
        EndProgram(cause);
    }
}

void EndSignalsHoldKeyboard(bool held) {
    EndSignalsInstall();
    g_keyboardHeld = held ? 1 : 0;
}

const char* EndSignalName(int sig) {
    switch (sig) {
    case SIGHUP: return "SIGHUP";
    case SIGINT: return "SIGINT";
    case SIGQUIT: return "SIGQUIT";
    case SIGTERM: return "SIGTERM";
    case SIGPIPE: return "SIGPIPE";
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    case SIGALRM: return "SIGALRM";
    default: break;
    }
    static char other[24];
    snprintf(other, sizeof other, "signal %d", sig);
    return other;
}

void ResetEndSignals() {
    alarm(0);
    for (int s = 0; s < esStageCount; ++s) {
        g_orderly[s].store(nullptr);
        g_atOnce[s].store(nullptr);
    }
    for (int sig = 1; sig < NSIG; ++sig)
        if (g_ours[sig]) {
            sigaction(sig, &g_old[sig], nullptr);
            g_ours[sig] = false;
        }
    if (g_wake[0] >= 0) {
        char buf[16];
        while (read(g_wake[0], buf, sizeof buf) > 0) {
        }
    }
    g_pending = 0;
    g_deferDepth = 0;
    g_keyboardHeld = 0;
    g_stage = 0;
    g_ending = 0;
    g_atOnceRunning = 0;
    g_installed = false;
}
