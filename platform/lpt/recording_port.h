#pragma once

#include "platform/lpt/port_backend.h"

#include <cstdint>
#include <string>
#include <vector>

// A port that only remembers: every register access in order, with the time
// of the installed delay clock, and a status register the test sets. For
// checking exactly what goes on the wire.
class RecordingPort : public PortBackend {
public:
    enum class Access { kData, kStatus, kControl };
    struct Event {
        Access access;
        uint8_t value; // written, or returned for a status read
        uint64_t micros;
        bool operator==(const Event&) const = default;
    };

    explicit RecordingPort(uint16_t base = 0x378) : base_(base) {}

    void WriteData(uint8_t value) override;
    uint8_t ReadStatus() override;
    void WriteControl(uint8_t value) override;
    uint16_t Base() const override { return base_; }
    std::string Name() const override { return "recording"; }
    void Close() override;

    void SetStatus(uint8_t status) { status_ = status; }
    bool Closed() const { return closed_; }

    const std::vector<Event>& Events() const { return events_; }
    // The values written to one register, in order.
    std::vector<uint8_t> Written(Access access) const;
    void Clear() { events_.clear(); }

private:
    uint16_t base_;
    uint8_t status_ = 0x08;
    bool closed_ = false;
    std::vector<Event> events_;
};
