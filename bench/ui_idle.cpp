// The event loop's idle policy, measured on the real terminal backend over
// a pty: the CPU an application with an open modal dialog costs while
// nobody types, and how many empty events per second reach a view that
// asks for them continuously.
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "platform/terminal/ncurses_terminal.h"
#include "platform/ui/desktop.h"
#include "platform/ui/dialog.h"
#include "platform/ui/program.h"

namespace {

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// A dialog that counts the empty events it gets and, when asked to, wants
// them without pause, as the transfer dialog does while it sends.
class TCountingDialog : public TDialog {
public:
    TCountingDialog(bool continuous)
        : TDialog(TRect(20, 5, 60, 15), "Idle"), Continuous(continuous) {}
    void HandleEvent(TEvent& e) override {
        if (e.What == evNothing) {
            ++Empty;
            if (Continuous) Application->RequestIdleEvents(0);
        }
        TDialog::HandleEvent(e);
    }
    bool Continuous;
    long Empty = 0;
};

struct Pty {
    int Master = -1, Slave = -1;
    bool Open() {
        Master = posix_openpt(O_RDWR | O_NOCTTY);
        if (Master < 0 || grantpt(Master) != 0 || unlockpt(Master) != 0) return false;
        Slave = open(ptsname(Master), O_RDWR | O_NOCTTY);
        return Slave >= 0;
    }
};

// Reads and drops what the program draws, so the pty never fills up.
void Drain(int fd, std::atomic<bool>& stop) {
    char buf[4096];
    while (!stop) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 50) > 0 && read(fd, buf, sizeof buf) <= 0) break;
    }
}

bool Measure(bool continuous, double seconds, double& cpuShare, double& emptyPerSecond) {
    Pty pty;
    if (!pty.Open()) return false;
    std::string error;
    auto term = NcursesTerminal::OpenOn(pty.Slave, pty.Slave, "xterm-256color", error);
    if (!term) {
        fprintf(stderr, "terminal: %s\n", error.c_str());
        return false;
    }
    std::atomic<bool> stop{false};
    std::thread drain(Drain, pty.Master, std::ref(stop));
    long empty = 0;
    double cpu0 = 0, t0 = 0, cpu1 = 0, t1 = 0;
    {
        TApplication app(*term, nullptr, nullptr);
        // Esc from the "keyboard" after the measured time ends the dialog.
        std::thread typist([&] {
            std::this_thread::sleep_for(std::chrono::duration<double>(seconds + 0.3));
            if (write(pty.Master, "\x1b", 1) != 1) {
            }
        });
        auto* d = new TCountingDialog(continuous);
        // The first 0.3 s draw the screen; measure after that.
        std::thread marker([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            cpu0 = CpuSeconds();
            t0 = Now();
        });
        Desktop->ExecView(d);
        cpu1 = CpuSeconds();
        t1 = Now();
        marker.join();
        typist.join();
        empty = d->Empty;
        delete d;
    }
    term.reset();
    stop = true;
    drain.join();
    close(pty.Slave);
    close(pty.Master);
    cpuShare = (cpu1 - cpu0) / (t1 - t0);
    emptyPerSecond = empty / (t1 - t0 + 0.3);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    double idleSeconds = quick ? 0.5 : 5.0, busySeconds = quick ? 0.3 : 2.0;
    double cpu = 0, rate = 0;
    if (!Measure(false, idleSeconds, cpu, rate)) return 1;
    printf(
        "modal dialog, no input, %.1f s: CPU %.3f%% of a core (goal < 1%%), %.1f empty events/s\n",
        idleSeconds, cpu * 100, rate);
    if (!Measure(true, busySeconds, cpu, rate)) return 1;
    printf("view asking for continuous empty events, %.1f s: %.0f empty events/s (goal >= 20000), "
           "CPU %.0f%%\n",
           busySeconds, rate, cpu * 100);
    return 0;
}
