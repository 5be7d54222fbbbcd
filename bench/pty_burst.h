#pragma once
// Any program (the release binary or the tool it is measured against) in a
// pseudo-terminal of 80 x 25, with the time from a key to the end of the
// burst of output that answers it: a frame leaves a program in one go, so
// the last chunk before a short quiet is the settled screen.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench_util.h"
#include "bench/pty_session.h"

class PtyProgram {
public:
    ~PtyProgram() { Stop(); }

    bool Start(const std::vector<std::string>& argv, const std::string& cwd,
               const PtyEnvironment& env = {}) {
        Pid = StartArgvInPty(argv, Master, cwd, env);
        return Pid > 0;
    }

    void Stop() {
        if (Pid > 0) {
            int status = 0;
            if (waitpid(Pid, &status, WNOHANG) == 0) {
                kill(Pid, SIGKILL);
                waitpid(Pid, &status, 0);
            }
            Pid = -1;
        }
        if (Master >= 0) close(Master);
        Master = -1;
    }

    pid_t ProcessId() const { return Pid; }

    void Send(const std::string& keys) {
        if (write(Master, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size()))
            std::perror("write to pty");
    }

    // Reads until nothing came for quiet seconds.
    void Settle(double quiet) {
        while (ReadChunk(quiet)) {
        }
    }

    // Sends keys and waits for text to appear after them and for its burst
    // to end: the seconds from the keys to the last chunk, or -1.
    double Timed(const std::string& keys, const std::string& text, double limit = 120) {
        Seen.clear();
        const double t0 = BenchNow();
        Last = t0;
        LongestGap = 0;
        Send(keys);
        while (Seen.find(text) == std::string::npos) {
            if (BenchNow() - t0 > limit) {
                std::fprintf(stderr, "no \"%s\" on the screen after %.0f s\n", text.c_str(), limit);
                return -1;
            }
            ReadChunk(0.2);
        }
        while (ReadChunk(Quiet)) {
        }
        return Last - t0;
    }

    // Sends keys and times the burst of output they cause, or -1.
    double TimedBurst(const std::string& keys, double limit = 10) {
        Seen.clear();
        const double t0 = BenchNow();
        Send(keys);
        if (!ReadChunk(limit)) return -1;
        while (ReadChunk(Quiet)) {
        }
        return Last - t0;
    }

    long ResidentKiB() const { return ResidentKiBOf(Pid); }

    // What came since the last timed keys.
    std::string Seen;
    // The longest time without output during the last Timed.
    double LongestGap = 0;
    // The quiet that ends a burst.
    double Quiet = 0.005;

private:
    bool ReadChunk(double timeout) {
        pollfd p{Master, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(timeout * 1000)) <= 0) return false;
        char buf[65536];
        const ssize_t n = read(Master, buf, sizeof buf);
        if (n <= 0) return false;
        const double now = BenchNow();
        LongestGap = std::max(LongestGap, now - Last);
        Last = now;
        Seen.append(buf, static_cast<size_t>(n));
        if (Seen.size() > (4u << 20)) Seen.erase(0, Seen.size() - 65536);
        return true;
    }

    int Master = -1;
    pid_t Pid = -1;
    double Last = 0;
};

inline double MedianOf(std::vector<double> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
