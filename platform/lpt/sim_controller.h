#pragma once

#include "platform/lpt/port_backend.h"
#include "platform/lpt/sim_record.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// What the simulated controller is asked to be.
struct SimOptions {
    std::string capture_path; // empty: no capture file
    std::string log_path;     // empty: no log file
    unsigned busy_us = 0;     // ready line low this long after each byte
    bool stuck = false;       // ready line never high
};

// The CNC controller at the other end of the cable, so that the program can
// be used and tested without hardware.
//
// It takes a byte when the control register goes from 0Eh to 06h: the data
// lines, inverted, are the byte, and bit 7 carries even parity over all
// eight bits. Its memory (the capture file) receives each byte with bit 7
// cleared, without the NUL bytes of leader and feed. The ready line
// (status bit 3) follows `busy_us` and `stuck` unless a test sets it.
//
// Time comes from DelayNowMicros(), so under a virtual clock the busy time
// and the log run in virtual time.
class SimController : public PortBackend {
public:
    // Opens the capture and log files named in `options`; if one cannot be
    // opened, OpenError() says why and the controller works without it.
    explicit SimController(SimOptions options = {});
    ~SimController() override;
    SimController(const SimController&) = delete;
    SimController& operator=(const SimController&) = delete;

    // Builds a controller whose files could all be opened, or returns null
    // with the reason.
    static std::unique_ptr<SimController> Open(const SimOptions& options, std::string* reason);

    void WriteData(uint8_t value) override;
    uint8_t ReadStatus() override;
    void WriteControl(uint8_t value) override;
    uint16_t Base() const override { return 0x378; }
    std::string Name() const override { return "sim"; }
    void Close() override;
    // The log and the capture are written out shortly after each event, by
    // a thread of their own; this brings them up to date now.
    void Flush() override;
    // The controller sees a write at the time it logs for it.
    uint64_t WrittenAtMicros() override { return written_at_; }

    const std::string& OpenError() const { return open_error_; }

    // Level of the ready line now.
    bool Ready();
    // Holds the ready line at `high` until FollowTiming() is called.
    void SetReady(bool high);
    // Lets the ready line follow busy/stuck again.
    void FollowTiming();

    // Bytes taken, one per strobe, as the data lines carried them (inverted
    // back, bit 7 as received).
    const std::vector<uint8_t>& Received() const { return received_; }
    // The controller's memory: bit 7 cleared, NUL bytes left out.
    const std::vector<uint8_t>& Captured() const { return captured_; }
    uint64_t Strobes() const { return received_.size(); }
    uint64_t Bytes() const { return captured_.size(); }
    uint64_t ParityErrors() const { return parity_errors_; }
    // Strobes that came while the ready line was low: a real controller
    // would have missed them.
    uint64_t StrobesWhileNotReady() const { return strobes_not_ready_; }

    uint8_t Data() const { return data_; }
    uint8_t Control() const { return control_; }

private:
    bool TimedReadyAt(uint64_t now) const;
    // Writes the ready-line change that happened since the last event, at
    // the time it happened, so the log stays in time order.
    void CatchUp(uint64_t now);
    void Log(uint64_t now, SimRecord::Kind what, uint8_t value);
    void TakeByte(uint64_t now);

    SimOptions options_;
    std::string open_error_;
    std::unique_ptr<SimRecord> record_;
    bool closed_ = false;

    uint64_t opened_at_;
    uint64_t busy_until_ = 0;
    uint64_t written_at_ = 0;
    std::optional<bool> forced_ready_;
    bool logged_ready_; // the level the log last showed

    uint8_t data_ = 0;
    uint8_t control_ = kControlRest;
    std::vector<uint8_t> received_;
    std::vector<uint8_t> captured_;
    uint64_t parity_errors_ = 0;
    uint64_t strobes_not_ready_ = 0;
};
