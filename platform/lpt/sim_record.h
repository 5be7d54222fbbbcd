#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

// What the simulated controller writes to its files, its log of the wire and
// its memory (the capture), kept in memory as it happens and written out by
// a thread of its own.
//
// The controller is called on the transmitter's own timing path, between a
// deadline and the next register write: a system call there for every log
// line would make the instrument what it measures. Add() only stores the
// event; the writer thread turns the events into lines ten times a
// second, so a reader of the files sees them shortly after, and WriteOut()
// or the end of the record brings the files up to date at once.
class SimRecord {
public:
    enum Kind : uint8_t { kReady, kData, kCtrl, kStored };

    // Takes the descriptors (-1: no such file) and closes them at the end.
    SimRecord(int log_fd, int capture_fd);
    ~SimRecord();
    SimRecord(const SimRecord&) = delete;
    SimRecord& operator=(const SimRecord&) = delete;

    // Records a log line ("<at> ready|data|ctrl <value>"), or a byte for the
    // capture (kStored). Makes no system call unless the writer has fallen
    // a whole ring behind.
    void Add(uint64_t at, Kind kind, uint8_t value);
    // Everything recorded so far is in the files when this returns.
    void WriteOut();
    // The same from a signal handler (async-signal-safe); gives up after a
    // short while if the writer cannot be interrupted where it is.
    void WriteOutAtOnce();
    // Stops the writer, writes out the rest and closes the files.
    void Finish();

private:
    struct Event {
        uint64_t at;
        uint8_t kind;
        uint8_t value;
    };
    static constexpr uint64_t kCapacity = uint64_t{1} << 16;

    bool TakeWriting(bool at_once);
    // Writes the events from the tail to the head; the caller holds the
    // writing. Returns whether there were any.
    bool WriteHeld();
    void Run();

    int log_fd_;
    int capture_fd_;
    std::unique_ptr<Event[]> ring_;
    // Events are added at head_ by the controller's thread only, and
    // written from tail_ by whoever holds writing_.
    std::atomic<uint64_t> head_{0};
    std::atomic<uint64_t> tail_{0};
    std::atomic<bool> writing_{false};

    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    bool finished_ = false;
    std::thread writer_;
};
