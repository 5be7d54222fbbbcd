#pragma once
// One judge of what went over the parallel port, whatever recorded it: the
// simulated controller's log, the emulator's trace of its port, or a
// recording port in a unit test. Each source becomes a list of port
// accesses; CheckWire holds that list to the controller's rules.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct PortAccess {
    enum class Kind { kData, kStatus, kControl }; // data and control written, status read
    Kind kind;
    uint8_t value;       // as recorded; of a control write only bits 0-3 are pins
    uint64_t micros;     // the source's clock
    int ready = -1;      // the ready line's level, where the source knows it and has no reads
    int source_line = 0; // for messages; 0 when the source has no lines
};

struct WireTrace {
    std::vector<PortAccess> accesses;
    // A source that records status reads must show the ready line read
    // before each byte; one that records the ready line's level instead
    // (the simulated controller's log) must show it high.
    bool has_status_reads = true;
};

// QEMU's log of its trace events parallel_ioport_write/_read, with
// timestamps (-msg timestamp=on), at the port's offsets 0, 1, 2. Only
// lines stamped from `since_micros` up to `until_micros` (seconds since the
// epoch times a million) are read; lines that are not port accesses are
// left out.
bool ParseQemuTrace(std::string_view text, uint64_t since_micros, uint64_t until_micros,
                    WireTrace* trace, std::string* error);
// The simulated controller's log: "MICROS data|ctrl|ready HH" lines.
bool ParseSimLog(std::string_view text, WireTrace* trace, std::string* error);

struct WireRules {
    enum class Segment { kTransfer, kPortTest };

    unsigned strobe_ms = 1, not_lf_ms = 9, is_lf_ms = 35;
    // The part program: its bytes must go out exactly, and the transfer
    // must be whole (lead-in, the file and the byte after it).
    std::optional<std::vector<uint8_t>> file;
    // The driver's claim writes come first; the program's first write is
    // then the rest value.
    bool rest_at_open = false;
    // The last write is the rest value, on its own, as the port is given up.
    bool rest_at_exit = true;
    // What the run did, in order; empty: anything.
    std::vector<Segment> expect;
    // Steps each port test made, when known (the count it showed).
    std::optional<unsigned> port_test_steps;
    // Waits are checked against the settings, never shorter.
    bool check_waits = true;
    // The program must not touch the port at all (it refused to start).
    bool untouched = false;
    // The bits above the pins that every control write carries, where the
    // source shows the driver's own (an interrupt enabled sets bit 4).
    std::optional<uint8_t> control_extra;
};

struct WireReport {
    std::vector<std::string> faults;
    std::size_t accesses = 0;
    unsigned transfers = 0, bytes_sent = 0, status_reads = 0;
    unsigned port_tests = 0, port_test_steps = 0;
    // The least by which a wait exceeded its setting, in microseconds.
    std::optional<int64_t> least_margin_us;
    std::string least_margin_what;
    // The most by which a wait exceeded its setting: a program that waits
    // far longer than asked shows here.
    std::optional<int64_t> most_margin_us;
    std::string most_margin_what;

    bool Ok() const { return faults.empty(); }
    // One line of figures.
    std::string Figures() const;
};

WireReport CheckWire(const WireTrace& trace, const WireRules& rules);

// The byte as the transmitter puts it on the data lines: even parity in
// bit 7 for a byte with an odd number of 1 bits, then inverted.
uint8_t WireByte(uint8_t byte);
