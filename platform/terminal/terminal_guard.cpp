#include "platform/terminal/terminal_guard.h"

#include "platform/signals/end_signals.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

// A sanitizer that finds a fault ends the program its own way, past every
// handler; it offers a hook for that.
#if defined(__SANITIZE_ADDRESS__) && __has_include(<sanitizer/common_interface_defs.h>)
#include <sanitizer/common_interface_defs.h>
#define VARDLINK_SANITIZER_DEATH_HOOK 1
#endif

namespace {

// Everything a handler touches is plain data set up before the handlers go
// in, so a signal at any moment finds it complete.
constexpr size_t kResetMax = 256;
char g_reset[kResetMax];
size_t g_resetLen = 0;
int g_fd = -1;
termios g_saved{};
void (*g_restore)() = nullptr;
void (*volatile g_exitHook)() = nullptr;
volatile sig_atomic_t g_armed = 0;
bool g_installed = false;
int g_pipe[2] = {-1, -1};
constexpr size_t kMouseMax = 64;
char g_mouseOff[kMouseMax], g_mouseOn[kMouseMax];
size_t g_mouseOffLen = 0, g_mouseOnLen = 0;

struct sigaction g_old[NSIG];
bool g_ours[NSIG];

// A terminal that takes nothing (a full pty nobody reads, a stopped serial
// line) must not hold the way out: each piece waits at most a moment for
// room, and small pieces cannot block once there is room.
void WriteAll(int fd, const char* p, size_t n) {
    while (n > 0) {
        pollfd room{fd, POLLOUT, 0};
        if (poll(&room, 1, 200) <= 0) return;
        const ssize_t w = write(fd, p, n < 64 ? n : 64);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return; // the terminal is gone: nothing more to do
        p += w;
        n -= static_cast<size_t>(w);
    }
}

// The handler's restore: bytes and modes, nothing that allocates or locks.
void SafeRestore() {
    if (!g_armed) return;
    g_armed = 0;
    WriteAll(g_fd, g_reset, g_resetLen);
    tcsetattr(g_fd, TCSANOW, &g_saved);
}

void RunExitHook() {
    if (void (*hook)() = g_exitHook) hook();
}

// The terminal is the last of the end's stages: whatever came before may
// still have shown something on it.
// The port has a stage of its own before this one: the exit hook, which
// would put it at rest a second time, is left out.
void RestoreInOrder(const EndCause&) {
    if (!g_armed) return;
    if (g_restore) g_restore(); // disarms through TerminalGuardDisarm
    SafeRestore();
}

void RestoreAtOnce(const EndCause&) {
    SafeRestore();
}

void OnResize(int) {
    const int savedErrno = errno;
    const char c = 'w';
    if (g_pipe[1] >= 0) {
        [[maybe_unused]] ssize_t r = write(g_pipe[1], &c, 1);
    }
    errno = savedErrno;
}

volatile sig_atomic_t g_continued = 0;

void OnStop(int sig) {
    const int savedErrno = errno;
    const bool armed = g_armed;
    if (armed) WriteAll(g_fd, g_mouseOff, g_mouseOffLen);
    const struct sigaction& before = g_old[SIGTSTP];
    if (before.sa_flags & SA_SIGINFO) {
        if (before.sa_sigaction) before.sa_sigaction(sig, nullptr, nullptr);
    } else if (before.sa_handler != SIG_DFL && before.sa_handler != SIG_IGN) {
        before.sa_handler(sig); // leaves the screen, stops, redraws on return
    } else {
        // Nobody else handles it: stop as the default would.
        struct sigaction dfl {
        }, ours{};
        dfl.sa_handler = SIG_DFL;
        sigemptyset(&dfl.sa_mask);
        sigaction(SIGTSTP, &dfl, &ours);
        sigset_t tstp;
        sigemptyset(&tstp);
        sigaddset(&tstp, SIGTSTP);
        sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
        raise(SIGTSTP);
        sigaction(SIGTSTP, &ours, nullptr);
    }
    // Continued. What the screen shows now is whatever the shell left: the
    // next frame must be drawn whole, so the loop is woken as for a resize.
    if (armed && g_armed) WriteAll(g_fd, g_mouseOn, g_mouseOnLen);
    g_continued = 1;
    OnResize(SIGCONT);
    errno = savedErrno;
}

void AtExit() {
    RestoreTerminalNow();
}

void AtExitHook() {
    RunExitHook();
}

} // namespace

void TerminalGuardSetExitHook(void (*hook)()) {
    g_exitHook = hook;
    static bool registered = false;
    if (!registered) {
        atexit(AtExitHook);
        registered = true;
    }
}

void RestoreTerminalNow() {
    RunExitHook();
    RestoreInOrder(EndCause{});
}

bool TerminalGuardInstall(const TerminalGuardSetup& setup, std::string& error) {
    if (g_installed) TerminalGuardRemove();
    if (pipe(g_pipe) != 0) {
        error = std::string("vardlink: cannot watch the terminal size: ") + strerror(errno);
        g_pipe[0] = g_pipe[1] = -1;
        return false;
    }
    for (int fd : g_pipe) {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    g_resetLen = setup.Reset.size() < kResetMax ? setup.Reset.size() : kResetMax;
    memcpy(g_reset, setup.Reset.data(), g_resetLen);
    g_fd = setup.Fd;
    g_saved = setup.Saved;
    g_restore = setup.Restore;
    g_armed = 1;
    static bool atexitDone = false;
    if (!atexitDone) {
        atexit(AtExit);
#ifdef VARDLINK_SANITIZER_DEATH_HOOK
        __sanitizer_set_death_callback(SafeRestore);
#endif
        atexitDone = true;
    }
    EndSignalsInstall();
    EndSignalsSetCleanup(esTerminal, {RestoreInOrder, RestoreAtOnce});
    struct sigaction sa {};
    sa.sa_handler = OnResize;
    sa.sa_flags = SA_RESTART;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGWINCH, &sa, &g_old[SIGWINCH]);
    g_ours[SIGWINCH] = true;
    g_installed = true;
    return true;
}

void TerminalGuardCatchStop(const std::string& mouseOff, const std::string& mouseOn) {
    if (!g_installed || g_ours[SIGTSTP]) return;
    g_mouseOffLen = std::min(mouseOff.size(), kMouseMax);
    memcpy(g_mouseOff, mouseOff.data(), g_mouseOffLen);
    g_mouseOnLen = std::min(mouseOn.size(), kMouseMax);
    memcpy(g_mouseOn, mouseOn.data(), g_mouseOnLen);
    struct sigaction old {};
    sigaction(SIGTSTP, nullptr, &old);
    // Started with stops ignored (no job control): nothing to do.
    if (!(old.sa_flags & SA_SIGINFO) && old.sa_handler == SIG_IGN) return;
    struct sigaction sa {};
    sa.sa_handler = OnStop;
    sa.sa_flags = SA_RESTART;
    sigemptyset(&sa.sa_mask);
    g_old[SIGTSTP] = old;
    g_ours[SIGTSTP] = true;
    sigaction(SIGTSTP, &sa, nullptr);
}

void TerminalGuardHangUp() {
    EndCause cause;
    cause.Signal = SIGHUP;
    cause.TerminalLost = true;
    EndProgram(cause);
}

void TerminalGuardRemove() {
    if (!g_installed) return;
    g_armed = 0;
    EndSignalsSetCleanup(esTerminal, {});
    for (int sig = 1; sig < NSIG; ++sig) {
        if (g_ours[sig]) {
            sigaction(sig, &g_old[sig], nullptr);
            g_ours[sig] = false;
        }
    }
    for (int& fd : g_pipe) {
        if (fd >= 0) close(fd);
        fd = -1;
    }
    g_restore = nullptr;
    g_installed = false;
}

void TerminalGuardDisarm() {
    g_armed = 0;
}

void TerminalGuardArm() {
    if (g_installed) g_armed = 1;
}

int TerminalGuardResizeFd() {
    return g_pipe[0];
}

bool TerminalGuardTakeContinued() {
    const bool was = g_continued != 0;
    g_continued = 0;
    return was;
}

bool TerminalGuardTakeResize() {
    if (g_pipe[0] < 0) return false;
    bool any = false;
    char buf[64];
    while (read(g_pipe[0], buf, sizeof buf) > 0) any = true;
    return any;
}
