// The real program in a pty, as an operator starts it: the time from exec
// to the first full frame (the status line is the last thing drawn), then
// the CPU the bare desktop costs while nobody types.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "bench/pty_session.h"

namespace {

double Now() {
    return BenchNow();
}

// Reads what the program writes until `what` appears or the time is up.
bool ReadUntil(int fd, const std::string& what, double limit, std::string& seen) {
    double end = Now() + limit;
    char buf[8192];
    while (Now() < end) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 20) > 0) {
            ssize_t n = read(fd, buf, sizeof buf);
            if (n <= 0) return false;
            seen.append(buf, static_cast<size_t>(n));
            if (seen.find(what) != std::string::npos) return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    double idle = quick ? 0.5 : 5.0;
    std::string bin = std::string(VARDLINK_BINARY_DIR) + "/vardlink";

    PtySession session;
    double t0 = Now();
    if (!session.Start(bin, ".", {{"VARDLINK_PORT", "sim"}, {"VARDLINK_CLOCK", "virtual"}}))
        return 1;
    const int master = session.Fd();
    const pid_t pid = session.Pid();
    std::string seen;
    bool drawn = ReadUntil(master, "Menu", 5.0, seen);
    double t1 = Now();
    // The date and clock are part of the first frame: the idle work runs
    // before the loop first waits.
    char year[8];
    const time_t wall = time(nullptr);
    std::strftime(year, sizeof year, "-%Y", localtime(&wall));
    const bool dated = seen.find(year) != std::string::npos;
    if (!drawn) {
        fprintf(stderr, "no frame from %s\n", bin.c_str());
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        return 1;
    }
    // The clock keeps the second while keys arrive every 100 ms: its colon
    // (row 1, column 77) blinks once a second.
    const double keysFor = quick ? 2.0 : 5.0;
    std::string during;
    for (double end = Now() + keysFor; Now() < end;) {
        if (write(master, "\x1b[B", 3) != 3) break;
        ReadUntil(master, "\x01never", 0.1, during);
    }
    std::size_t blinks = 0;
    for (std::size_t at = 0; (at = during.find("\x1b[1;77H", at)) != std::string::npos; ++at)
        ++blinks;
    seen += during;
    // Let the start settle, then measure the idle desktop.
    ReadUntil(master, "\x01never", 0.3, seen);
    double c0 = ProcessCpu(pid), w0 = Now();
    ReadUntil(master, "\x01never", idle, seen);
    double c1 = ProcessCpu(pid), w1 = Now();
    if (write(master, "\x1bx", 2) != 2) {
    }
    ReadUntil(master, "\x01never", 1.0, seen);
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == 0) {
        kill(pid, SIGTERM);
        waitpid(pid, &status, 0);
    }
    printf("start to first full frame: %.1f ms, date and clock %s (goal < 20 ms, with them)\n",
           (t1 - t0) * 1000, dated ? "in it" : "MISSING");
    printf("clock while a key arrives every 100 ms: %zu blinks in %.0f s (goal: one a second)\n",
           blinks, keysFor);
    printf("bare desktop idle %.1f s: CPU %.3f%% of a core (goal < 1%%)\n", w1 - w0,
           (c1 - c0) / (w1 - w0) * 100);
    printf("exit after Alt+X: %s %d\n", WIFEXITED(status) ? "code" : "signal",
           WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status));
    return 0;
}
