#pragma once

#include <cstdint>
#include <string>

#include "platform/lpt/delay.h"

// One parallel port as the program sees it: the three registers of the PC
// port. A backend passes the values through as the DOS program wrote them;
// nothing is inverted or translated on the way.
class PortBackend {
public:
    virtual ~PortBackend() = default;

    virtual void WriteData(uint8_t value) = 0;    // base + 0
    virtual uint8_t ReadStatus() = 0;             // base + 1
    virtual void WriteControl(uint8_t value) = 0; // base + 2

    // The I/O base the BIOS would report for this port.
    virtual uint16_t Base() const = 0;
    // What the port is, for messages: "/dev/parport0", "io:0x378", "sim".
    virtual std::string Name() const = 0;

    // A moment (on the delay's clock) at or after which the last register
    // write had taken effect, as early as the backend knows it: a wait
    // measured from there is never shorter at the wire. By default the
    // time the write returned.
    virtual uint64_t WrittenAtMicros() { return DelayNowMicros(); }

    // Writes out at once what the backend keeps to write later (the
    // simulated controller's log); async-signal-safe, for the ways out of
    // the program.
    virtual void Flush() {}

    // Leaves the port at rest (control 0Eh) and gives it back to the
    // system. Further register access is ignored. Safe to call twice.
    virtual void Close() = 0;
};

// The rest value of the control register: strobe line inactive, printer
// not initialising.
inline constexpr uint8_t kControlRest = 0x0E;
