/*
 * Plays the receiving end of the cable: register writes set the line levels, a strobe on the
 * control register makes it take a byte, and level changes go to the SimRecord with their time
 * since opening. While the port is open, each register access first lets CatchUp() log a ready
 * rise that has fallen due, so the log stays in time order. After Close() writes are ignored and
 * the status reads FFh.
 */
#include "platform/lpt/sim_controller.h"

#include "platform/lpt/delay.h"

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr uint8_t kStatusReady = 0x08;
constexpr uint8_t kControlStrobe = 0x06;

int OpenOutput(const std::string& path, const char* what, std::string* error) {
    if (path.empty()) return -1;
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // Only the first failure is kept, so when both files fail the message names the capture file,
    // which is opened first.
    if (fd < 0 && error->empty()) {
        *error = "sim: " + std::string(what) + " file " + path + ": " + std::strerror(errno);
    }
    return fd;
}

} // namespace

SimController::SimController(SimOptions options)
    : options_(std::move(options)), opened_at_(DelayNowMicros()), logged_ready_(!options_.stuck) {
    const int capture_fd = OpenOutput(options_.capture_path, "capture", &open_error_);
    const int log_fd = OpenOutput(options_.log_path, "log", &open_error_);
    record_ = std::make_unique<SimRecord>(log_fd, capture_fd);
    // The first line gives the level the ready line starts at.
    Log(opened_at_, SimRecord::kReady, logged_ready_ ? kStatusReady : 0);
}

SimController::~SimController() {
    Close();
}

std::unique_ptr<SimController> SimController::Open(const SimOptions& options, std::string* reason) {
    auto sim = std::make_unique<SimController>(options);
    if (!sim->OpenError().empty()) {
        if (reason) *reason = sim->OpenError();
        return nullptr;
    }
    return sim;
}

bool SimController::TimedReadyAt(uint64_t now) const {
    return !options_.stuck && now >= busy_until_;
}

void SimController::CatchUp(uint64_t now) {
    if (forced_ready_ || options_.stuck) return;
    // The rise is stamped with the moment it fell due. After a byte at 1000 with busy_us 500, an
    // access at 1800 logs the rise at 1500, ahead of its own event.
    if (!logged_ready_ && now >= busy_until_) {
        Log(busy_until_, SimRecord::kReady, kStatusReady);
        logged_ready_ = true;
    }
}

void SimController::Log(uint64_t now, SimRecord::Kind what, uint8_t value) {
    record_->Add(now - opened_at_, what, value);
}

void SimController::Flush() {
    record_->WriteOutAtOnce();
}

bool SimController::Ready() {
    const uint64_t now = DelayNowMicros();
    CatchUp(now);
    return forced_ready_ ? *forced_ready_ : TimedReadyAt(now);
}

void SimController::SetReady(bool high) {
    const uint64_t now = DelayNowMicros();
    // Must come before the level is forced, because CatchUp() does nothing once it is.
    CatchUp(now);
    forced_ready_ = high;
    if (high != logged_ready_) {
        Log(now, SimRecord::kReady, high ? kStatusReady : 0);
        logged_ready_ = high;
    }
}

void SimController::FollowTiming() {
    const uint64_t now = DelayNowMicros();
    forced_ready_.reset();
    const bool level = TimedReadyAt(now);
    if (level != logged_ready_) {
        Log(now, SimRecord::kReady, level ? kStatusReady : 0);
        logged_ready_ = level;
    }
}

void SimController::WriteData(uint8_t value) {
    if (closed_) return;
    const uint64_t now = DelayNowMicros();
    CatchUp(now);
    data_ = value;
    written_at_ = now;
    Log(now, SimRecord::kData, value);
}

uint8_t SimController::ReadStatus() {
    if (closed_) return 0xFF;
    return Ready() ? kStatusReady : 0;
}

void SimController::WriteControl(uint8_t value) {
    if (closed_) return;
    const uint64_t now = DelayNowMicros();
    CatchUp(now);
    const uint8_t previous = control_;
    control_ = value;
    written_at_ = now;
    Log(now, SimRecord::kCtrl, value);
    // Only this exact change takes a byte; writing the strobe value twice in a row takes one.
    if (previous == kControlRest && value == kControlStrobe) TakeByte(now);
}

void SimController::TakeByte(uint64_t now) {
    const bool ready = forced_ready_ ? *forced_ready_ : TimedReadyAt(now);
    if (!ready) ++strobes_not_ready_;

    // Lines at BEh give 41h, two bits set, so parity holds. Lines at 3Eh give C1h, three bits set:
    // a parity error is counted, yet 41h is still stored.
    const uint8_t byte = static_cast<uint8_t>(~data_);
    received_.push_back(byte);
    if (std::popcount(byte) % 2 != 0) ++parity_errors_;
    const uint8_t stored = byte & 0x7F;
    if (stored != 0) {
        captured_.push_back(stored);
        record_->Add(now - opened_at_, SimRecord::kStored, stored);
    }

    if (options_.busy_us > 0) {
        // Moves on even while the level is forced, so FollowTiming() finds the right one.
        busy_until_ = now + options_.busy_us;
        if (!forced_ready_ && !options_.stuck && logged_ready_) {
            Log(now, SimRecord::kReady, 0);
            logged_ready_ = false;
        }
    }
}

void SimController::Close() {
    if (closed_) return;
    // Has to precede closed_, which would make WriteControl() ignore it.
    WriteControl(kControlRest);
    CatchUp(DelayNowMicros());
    closed_ = true;
    record_->Finish();
}
