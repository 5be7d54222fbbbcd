/*
 * Appends register accesses to a single event list stamped with the delay clock, so data, status
 * and control accesses keep their order relative to each other; Written() filters that list by
 * register.
 */
#include "platform/lpt/recording_port.h"

#include "platform/lpt/delay.h"

void RecordingPort::WriteData(uint8_t value) {
    events_.push_back({Access::kData, value, DelayNowMicros()});
}

uint8_t RecordingPort::ReadStatus() {
    events_.push_back({Access::kStatus, status_, DelayNowMicros()});
    return status_;
}

void RecordingPort::WriteControl(uint8_t value) {
    events_.push_back({Access::kControl, value, DelayNowMicros()});
}

void RecordingPort::Close() {
    if (closed_) return;
    // Goes through WriteControl(), so the rest value is recorded as a control event.
    WriteControl(kControlRest);
    closed_ = true;
}

std::vector<uint8_t> RecordingPort::Written(Access access) const {
    std::vector<uint8_t> values;
    for (const Event& e : events_)
        if (e.access == access) values.push_back(e.value);
    return values;
}
