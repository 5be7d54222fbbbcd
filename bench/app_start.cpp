// The real program in a pty, as an operator starts it: the time from exec
// to the first full frame (the status line is the last thing drawn), then
// the CPU the bare desktop costs while nobody types.
#include "bench/bench_util.h"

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

namespace {

double Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// utime + stime of a process, in seconds.
double ProcessCpu(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    auto close = line.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream rest(line.substr(close + 2));
    std::string field;
    long ut = 0, st = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) ut = std::stol(field);
        if (i == 15) st = std::stol(field);
    }
    return static_cast<double>(ut + st) / sysconf(_SC_CLK_TCK);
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

    int master = -1;
    double t0 = Now();
    pid_t pid = StartInPty(bin, master);
    if (pid < 0) return 1;
    std::string seen;
    bool drawn = ReadUntil(master, "Menu", 5.0, seen);
    double t1 = Now();
    if (!drawn) {
        fprintf(stderr, "no frame from %s\n", bin.c_str());
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        return 1;
    }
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
    printf("start to first full frame: %.1f ms (goal < 100 ms)\n", (t1 - t0) * 1000);
    printf("bare desktop idle %.1f s: CPU %.3f%% of a core (goal < 1%%; clock ticks of 10 ms)\n",
           w1 - w0, (c1 - c0) / (w1 - w0) * 100);
    printf("exit after Alt+X: %s %d\n", WIFEXITED(status) ? "code" : "signal",
           WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status));
    return 0;
}
