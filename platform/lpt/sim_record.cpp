#include "platform/lpt/sim_record.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <pthread.h>
#include <unistd.h>

namespace {

// The writer looks for new events this often, busy or not: each look is a
// wake-up of its own (as dear as the transmitter's poll of a silent
// controller), a tenth of a second is soon enough for a reader of the files,
// and the ring holds far more than a transfer records meanwhile (at most a
// few thousand events a second at the shortest delays).
constexpr auto kPause = std::chrono::milliseconds(100);
// How long a signal handler waits for the writer to finish a write.
constexpr int64_t kAtOnceWaitNs = 50'000'000;

void WriteAll(int fd, const char* bytes, size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, bytes, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return;
        }
        bytes += n;
        size -= static_cast<size_t>(n);
    }
}

int64_t Nanos() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// Collects output in a buffer on the stack and writes it when full: no
// allocation and no stdio, so a signal handler may use it.
struct Output {
    explicit Output(int descriptor) : fd(descriptor) {}
    ~Output() { Flush(); }
    void Put(const char* text, size_t n) {
        if (fd < 0) return;
        if (used + n > sizeof buffer) Flush();
        for (size_t i = 0; i < n; ++i) buffer[used++] = text[i];
    }
    void Flush() {
        if (used > 0) WriteAll(fd, buffer, used);
        used = 0;
    }
    int fd;
    size_t used = 0;
    char buffer[4096];
};

// "<at> <what> <value>\n": the time in decimal, the value in two hex digits.
size_t FormatLine(char* line, uint64_t at, uint8_t kind, uint8_t value) {
    static constexpr const char* kNames[] = {"ready", "data", "ctrl"};
    char digits[20];
    size_t n = 0, d = 0;
    do {
        digits[d++] = static_cast<char>('0' + at % 10);
        at /= 10;
    } while (at > 0);
    while (d > 0) line[n++] = digits[--d];
    line[n++] = ' ';
    for (const char* p = kNames[kind]; *p; ++p) line[n++] = *p;
    line[n++] = ' ';
    static constexpr char kHex[] = "0123456789ABCDEF";
    line[n++] = kHex[value >> 4];
    line[n++] = kHex[value & 15];
    line[n++] = '\n';
    return n;
}

} // namespace

SimRecord::SimRecord(int log_fd, int capture_fd)
    : log_fd_(log_fd), capture_fd_(capture_fd) {
    if (log_fd_ < 0 && capture_fd_ < 0) return;
    ring_.reset(new Event[kCapacity]);
    // The writer takes no signal: a handler that writes the record out
    // runs on the program's own thread, never in the middle of a write.
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    writer_ = std::thread([this] { Run(); });
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

SimRecord::~SimRecord() {
    Finish();
}

void SimRecord::Add(uint64_t at, Kind kind, uint8_t value) {
    if (log_fd_ < 0 && kind != kStored) return;
    if (capture_fd_ < 0 && kind == kStored) return;
    const uint64_t head = head_.load(std::memory_order_relaxed);
    if (head - tail_.load(std::memory_order_acquire) >= kCapacity) WriteOut();
    ring_[head % kCapacity] = Event{at, kind, value};
    head_.store(head + 1, std::memory_order_release);
}

bool SimRecord::TakeWriting(bool at_once) {
    const int64_t give_up = at_once ? Nanos() + kAtOnceWaitNs : 0;
    for (;;) {
        bool expected = false;
        if (writing_.compare_exchange_weak(expected, true, std::memory_order_acquire)) return true;
        if (at_once && Nanos() > give_up) return false;
        if (!at_once) std::this_thread::yield();
    }
}

bool SimRecord::WriteHeld() {
    uint64_t tail = tail_.load(std::memory_order_relaxed);
    const uint64_t head = head_.load(std::memory_order_acquire);
    if (tail == head) return false;
    Output log(log_fd_), capture(capture_fd_);
    for (; tail != head; ++tail) {
        const Event& e = ring_[tail % kCapacity];
        if (e.kind == kStored) {
            const char byte = static_cast<char>(e.value);
            capture.Put(&byte, 1);
        } else {
            char line[40];
            log.Put(line, FormatLine(line, e.at, e.kind, e.value));
        }
    }
    log.Flush();
    capture.Flush();
    tail_.store(head, std::memory_order_release);
    return true;
}

void SimRecord::WriteOut() {
    if (!TakeWriting(false)) return;
    WriteHeld();
    writing_.store(false, std::memory_order_release);
}

void SimRecord::WriteOutAtOnce() {
    if (!TakeWriting(true)) return;
    WriteHeld();
    writing_.store(false, std::memory_order_release);
}

void SimRecord::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stop_) {
        wake_.wait_for(lock, kPause);
        if (stop_) break;
        lock.unlock();
        if (TakeWriting(false)) {
            WriteHeld();
            writing_.store(false, std::memory_order_release);
        }
        lock.lock();
    }
}

void SimRecord::Finish() {
    if (finished_) return;
    finished_ = true;
    if (writer_.joinable()) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        writer_.join();
    }
    WriteOut();
    if (log_fd_ >= 0) close(log_fd_);
    if (capture_fd_ >= 0) close(capture_fd_);
    log_fd_ = capture_fd_ = -1;
}
