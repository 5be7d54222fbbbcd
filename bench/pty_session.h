#pragma once
// The release binary in a pseudo-terminal, as an operator runs it: start it
// with an environment, send it keys, read what it draws, and look at the
// CPU it used. For the benchmarks that measure the program itself.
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
#include <utility>
#include <vector>

inline double BenchNow() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// CPU time of a process, in seconds: the scheduler's own count in
// nanoseconds where the kernel keeps it (a process that wakes 500 times a
// second for a few microseconds is missed or overcharged by the 10 ms
// clock ticks of utime and stime), otherwise utime + stime.
inline double ProcessCpu(pid_t pid) {
    {
        std::ifstream sched("/proc/" + std::to_string(pid) + "/schedstat");
        unsigned long long ns = 0;
        if (sched >> ns) return static_cast<double>(ns) / 1e9;
    }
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
    return static_cast<double>(ut + st) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

using PtyEnvironment = std::vector<std::pair<std::string, std::string>>;

// Starts argv (its first word found on PATH, as a shell would) in a fresh
// 80x25 pty, in folder cwd, with the extra environment variables given; the
// pty's master side goes to master. The child's pid, or -1.
inline pid_t StartArgvInPty(const std::vector<std::string>& argv, int& master,
                            const std::string& cwd, const PtyEnvironment& env) {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) || unlockpt(master)) return -1;
    const std::string slaveName = ptsname(master);
    const pid_t pid = fork();
    if (pid == 0) {
        setsid();
        int slave = open(slaveName.c_str(), O_RDWR);
        winsize ws{25, 80, 0, 0};
        ioctl(slave, TIOCSWINSZ, &ws);
        ioctl(slave, TIOCSCTTY, 0);
        dup2(slave, 0);
        dup2(slave, 1);
        dup2(slave, 2);
        if (chdir(cwd.c_str()) != 0) _exit(126);
        setenv("TERM", "xterm-256color", 1);
        for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    return pid;
}

// Starts bin alone, as StartArgvInPty does.
inline pid_t StartInPty(const std::string& bin, int& master, const std::string& cwd,
                        const PtyEnvironment& env) {
    return StartArgvInPty({bin}, master, cwd, env);
}

class PtySession {
public:
    bool Start(const std::string& bin, const std::string& cwd, const PtyEnvironment& env) {
        pid_ = StartInPty(bin, master_, cwd, env);
        return pid_ > 0;
    }
    ~PtySession() { Stop(); }

    pid_t Pid() const { return pid_; }
    int Fd() const { return master_; }

    // Reads what the program draws for up to `limit` seconds; true as soon
    // as `what` has appeared in what was read since the last Forget.
    bool ReadUntil(const std::string& what, double limit) {
        const double end = BenchNow() + limit;
        for (;;) {
            if (!what.empty() && seen_.find(what) != std::string::npos) return true;
            const double left = end - BenchNow();
            if (left <= 0) return false;
            pollfd p{master_, POLLIN, 0};
            const int ms = static_cast<int>(left * 1000) + 1;
            if (poll(&p, 1, ms < 5 ? ms : 5) > 0) {
                char buf[16384];
                const ssize_t n = read(master_, buf, sizeof buf);
                if (n <= 0) return false;
                seen_.append(buf, static_cast<size_t>(n));
                if (seen_.size() > (1u << 20)) seen_.erase(0, seen_.size() - 4096);
            }
        }
    }
    // Reads (and so keeps the terminal moving) for `seconds`.
    void Drain(double seconds) { ReadUntil(std::string(), seconds); }
    void Forget() { seen_.clear(); }
    bool Send(const std::string& bytes) {
        return write(master_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    }

    void Stop() {
        if (pid_ > 0) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == 0) {
                kill(pid_, SIGTERM);
                waitpid(pid_, &status, 0);
            }
            pid_ = -1;
        }
        if (master_ >= 0) close(master_);
        master_ = -1;
    }

private:
    int master_ = -1;
    pid_t pid_ = -1;
    std::string seen_;
};

// What the operator does to send a file: Alt-D, LoadFile, the folder as it
// is, the file's name. True once the count field shows size + 2.
inline bool Expect(PtySession& s, const char* what) {
    if (s.ReadUntil(what, 5)) return true;
    std::fprintf(stderr, "no \"%s\" on the screen\n", what);
    return false;
}

inline bool LoadAndStart(PtySession& s, const char* file, std::size_t size) {
    if (!Expect(s, "Menu")) return false;
    s.Forget();
    s.Send("\x1b"
           "d");
    if (!Expect(s, "VARDEN")) return false;
    s.Send("\r");
    if (!Expect(s, "Directory")) return false;
    s.Forget();
    s.Send("\r");
    if (!Expect(s, "Open file")) return false;
    s.Forget();
    s.Send(std::string(file) + "\r");
    // The count field, as the transfer starts.
    const std::string count = std::to_string(size + 2);
    return Expect(s, count.c_str());
}
