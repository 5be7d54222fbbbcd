/*
 * Parses a recorded list of parallel port accesses, from a QEMU trace or a simulator log, and
 * checks it against the rules for how bytes, strobes and waits go out on the port. Either parser
 * fills a WireTrace, and CheckWire hands that with a WireRules to a Checker, which walks the
 * accesses once with a single cursor and splits them into transfers and port tests. Deviations are
 * collected as fault texts instead of stopping the walk, so one report can show several. The
 * report also carries counts and the tightest and loosest waits, which Figures puts into words.
 */
#include "tests/support/wire_check.h"

#include <bit>
#include <charconv>
#include <cstdio>

namespace {

using Kind = PortAccess::Kind;
using Segment = WireRules::Segment;

// Control values as Value() gives them, after the bits above the pins are masked off, so a
// recorded 1Eh counts as the rest value 0Eh.
constexpr uint8_t kRest = 0x0E, kStrobe = 0x06, kInit = 0x08, kInitDone = 0x0C;
constexpr uint8_t kReadyBit = 0x08;
// The control register's pins (strobe, auto feed, init, select in). The
// bits above them are the port's own settings, not lines to the
// controller: a driver that owns an interrupt sets bit 4 in every write.
constexpr uint8_t kControlPins = 0x0F;
// Each transfer starts with this many zero bytes, which appear on the lines as FFh because data
// goes out complemented.
constexpr unsigned kLeadIn = 16;
constexpr unsigned kInitPulseUs = 50;
constexpr unsigned kPortTestStrobeUs = 1000, kPortTestAfterUs = 9000; // fixed, not the settings
// Fault() adds one closing "... and more" entry after these, so a report holds at most 21 entries.
constexpr std::size_t kMaxFaults = 20;
// Stands for "no such access": Fault() then gives no position and Wait() measures nothing.
constexpr std::size_t kNone = static_cast<std::size_t>(-1);

std::string Hex(unsigned v) {
    char text[8];
    std::snprintf(text, sizeof text, "%02Xh", v);
    return text;
}

const char* SegmentName(Segment s) {
    return s == Segment::kTransfer ? "transfer" : "port test";
}

std::string SegmentList(const std::vector<Segment>& list) {
    std::string text;
    for (Segment s : list) text += (text.empty() ? "" : ", ") + std::string(SegmentName(s));
    return text.empty() ? "nothing" : text;
}

// The whole text must be digits of the base: a sign, a 0x prefix, trailing characters or a value
// too large for 64 bits gives false. On false *out may already have been written, as with "12x",
// so callers use it only after true.
bool ParseUnsigned(std::string_view text, int base, uint64_t* out) {
    if (text.empty()) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *out, base);
    return ec == std::errc() && end == text.data() + text.size();
}

// Takes the next space-separated word off the front of rest. The space after the word stays in
// rest and is skipped by the next call; when nothing is left the word is empty, which
// ParseUnsigned then rejects.
std::string_view Word(std::string_view& rest) {
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    const std::size_t end = rest.find(' ');
    const std::string_view word = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end);
    return word;
}

// Calls `line` for each line of `text` with its number; stops at false.
template <class F> bool ForEachLine(std::string_view text, F line) {
    int number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view one = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // Counted before empty lines are skipped, so the number matches the line in the log
        // itself.
        ++number;
        // Must come before the empty test, so that a blank line ending in CR LF is skipped too.
        if (!one.empty() && one.back() == '\r') one.remove_suffix(1);
        if (one.empty()) continue;
        if (!line(one, number)) return false;
    }
    return true;
}

// Checks one trace, once: the cursor, the counts and the report start fresh with the object and
// are not reset by Run. It keeps references to the trace's accesses and to the rules, so both must
// outlive it.
class Checker {
public:
    Checker(const WireTrace& trace, const WireRules& rules)
        : a_(trace.accesses), reads_(trace.has_status_reads), rules_(rules) {}

    WireReport Run() {
        report_.accesses = a_.size();
        // With this rule a single access is a fault, and no other rule is looked at.
        if (rules_.untouched) {
            if (!a_.empty())
                Fault(0, "the port was touched (" + std::to_string(a_.size()) +
                             " accesses), first a " + Describe(0));
            return report_;
        }
        // Looks through the whole trace by itself and leaves the cursor alone, so it can run
        // before the segments are split.
        if (rules_.control_extra) ControlExtra(*rules_.control_extra);
        if (rules_.rest_at_open) Opening();
        bool rest_at_exit = false;
        // The next one or two accesses decide what begins here. Each branch must move i_ forward
        // or the loop would not end: Transfer steps over the 08h it was called on, and PortTest
        // takes at least the data write and strobe that were just seen.
        while (i_ < a_.size()) {
            if (Is(i_, Kind::kControl, kInit)) {
                Transfer();
                done_.push_back(Segment::kTransfer);
            } else if (Is(i_, Kind::kData) && Is(i_ + 1, Kind::kControl, kStrobe)) {
                PortTest();
                done_.push_back(Segment::kPortTest);
            } else if (Is(i_, Kind::kControl, kRest) && i_ + 1 == a_.size()) {
                // Only a 0Eh that is the very last access counts as the closing rest; one between
                // segments falls through to the unexpected case.
                rest_at_exit = true;
                ++i_;
            } else {
                Fault(i_, "unexpected " + Describe(i_));
                ++i_;
            }
        }
        if (rules_.rest_at_exit && !rest_at_exit)
            Fault(a_.empty() ? kNone : a_.size() - 1,
                  "the port was not put at rest at the end: no lone 0Eh written to control");
        if (!rules_.expect.empty() && done_ != rules_.expect)
            Fault(kNone,
                  "the run was " + SegmentList(done_) + ", expected " + SegmentList(rules_.expect));
        return report_;
    }

private:
    // False past the end of the trace, so callers can ask about i_ + 1 without a check of their
    // own. A negative value matches any value; control values are compared by their pins only.
    bool Is(std::size_t k, Kind kind, int value = -1) const {
        return k < a_.size() && a_[k].kind == kind && (value < 0 || Value(k) == value);
    }
    // What the access put on the lines, or read.
    uint8_t Value(std::size_t k) const {
        return a_[k].kind == Kind::kControl ? a_[k].value & kControlPins : a_[k].value;
    }

    std::string Describe(std::size_t k) const {
        const PortAccess& x = a_[k];
        const char* what = x.kind == Kind::kData     ? "data write "
                           : x.kind == Kind::kStatus ? "status read "
                                                     : "control write ";
        return what + Hex(x.value);
    }

    void Fault(std::size_t k, const std::string& what) {
        // The entry after the last allowed one is replaced by the closing note; with that in place
        // the size exceeds the limit and later faults are dropped.
        if (report_.faults.size() == kMaxFaults) {
            report_.faults.push_back("... and more");
            return;
        }
        if (report_.faults.size() > kMaxFaults) return;
        std::string where;
        // Positions are shown counting from 1, and a source line of 0 means there is none to show.
        if (k != kNone && k < a_.size()) {
            where = "access " + std::to_string(k + 1);
            if (a_[k].source_line) where += " (line " + std::to_string(a_[k].source_line) + ")";
            where += ": ";
        }
        report_.faults.push_back(where + what);
    }

    // A wait from access `from` to access `to` is never shorter than `us`.
    void Wait(std::size_t from, std::size_t to, uint64_t us, const std::string& what) {
        // A missing end of the interval has normally been reported by the caller already, or there
        // was no earlier byte to wait after, so nothing is measured.
        if (!rules_.check_waits || from == kNone || to == kNone) return;
        // Signed, so that a time stamp running backwards gives a negative duration and a fault
        // instead of a huge unsigned wait.
        const int64_t took =
            static_cast<int64_t>(a_[to].micros) - static_cast<int64_t>(a_[from].micros);
        const int64_t margin = took - static_cast<int64_t>(us);
        if (margin < 0)
            Fault(to, what + " lasted " + std::to_string(took) + " us, less than its " +
                          std::to_string(us) + " us");
        // Margins are kept for waits that were too short as well, so the least margin can be
        // negative. A 50 us pulse that lasted 62 us has a margin of 12.
        if (!report_.least_margin_us || margin < *report_.least_margin_us) {
            report_.least_margin_us = margin;
            report_.least_margin_what = what;
        }
        if (!report_.most_margin_us || margin > *report_.most_margin_us) {
            report_.most_margin_us = margin;
            report_.most_margin_what = what;
        }
    }

    // Compares the bits above the pins in every control write: 1Eh carries 10h. It stops at the
    // first mismatch, since a setting that is wrong throughout would otherwise fill the fault list
    // by itself.
    void ControlExtra(uint8_t extra) {
        for (std::size_t k = 0; k < a_.size(); ++k) {
            const uint8_t above = a_[k].value & static_cast<uint8_t>(~kControlPins);
            if (a_[k].kind == Kind::kControl && above != extra) {
                Fault(k, Describe(k) + " carries " + Hex(above) + " above the pins, expected " +
                             Hex(extra));
                return;
            }
        }
    }

    // The driver's own writes when the port is claimed, then the program's
    // rest value.
    void Opening() {
        // Up to four control writes are passed over, but only values the program does not use
        // itself, so the loop cannot swallow the rest value or the start of a transfer.
        constexpr int kClaimWrites = 4;
        for (int k = 0; k < kClaimWrites && Is(i_, Kind::kControl) && Value(i_) != kRest &&
                        Value(i_) != kInit && Value(i_) != kStrobe;
             ++k)
            ++i_;
        if (Is(i_, Kind::kControl, kRest)) {
            ++i_;
        } else {
            Fault(i_ < a_.size() ? i_ : kNone,
                  "the port was not put at rest (0Eh to control) when it was opened");
        }
    }

    // Entered with i_ on the 08h write. Expects 0Ch, three times 0Eh, then the bytes, and leaves
    // i_ on the first access that does not belong to them. A missing step is reported without
    // moving the cursor, so the following steps are still matched against the same access.
    void Transfer() {
        const std::size_t start = i_;
        ++report_.transfers;
        ++i_;
        if (Is(i_, Kind::kControl, kInitDone)) {
            Wait(i_ - 1, i_, kInitPulseUs, "the printer initialisation pulse");
            ++i_;
        } else {
            Fault(start, "printer initialisation 08h not followed by 0Ch");
        }
        unsigned rests = 0;
        while (rests < 3 && Is(i_, Kind::kControl, kRest)) {
            ++i_;
            ++rests;
        }
        if (rests != 3)
            Fault(start, "expected control 0Eh three times before the lead-in, found " +
                             std::to_string(rests));

        // Lead-in, file and one closing byte: a file of 100 bytes makes 117. Without a file the
        // length is unknown, so the limit is out of reach and the loop ends at the first access
        // that is not a byte.
        const std::size_t expected =
            rules_.file ? kLeadIn + rules_.file->size() + 1 : static_cast<std::size_t>(-1);
        unsigned sent = 0;
        // Eight bits wide, so it wraps to 0 after 255. The lead-in counts too: the first byte of
        // the file finds it at 16.
        uint8_t line_length = 0;
        std::size_t previous_end = kNone;
        uint64_t previous_wait_us = 0;
        while (sent < expected) {
            std::size_t first_read = kNone, last_read = kNone;
            // The first read shows when the program stopped waiting after the previous byte; the
            // last one is what it acted on when it put the next byte out.
            while (Is(i_, Kind::kStatus)) {
                if (first_read == kNone) first_read = i_;
                last_read = i_++;
                ++report_.status_reads;
            }
            // A byte of this transfer: after reads, or written twice.
            // Anything else (the port test's single writes) ends it.
            const bool byte = Is(i_, Kind::kData) &&
                              (last_read != kNone || Is(i_ + 1, Kind::kData, a_[i_].value));
            // Reads without a byte after them: the transfer was stopped
            // while the controller was not ready.
            if (!byte) break;
            const unsigned number = ++sent;
            const std::size_t data = i_;
            const uint8_t written = a_[i_++].value;
            const std::string name = "byte " + std::to_string(number);

            // With status reads in the trace, the last read before the data must show the ready
            // bit. Without them the state recorded with the data write is used, and -1 (not known)
            // is no fault.
            if (reads_) {
                if (last_read == kNone)
                    Fault(data, name + " was put on the data lines without reading the ready line");
                else if (!(a_[last_read].value & kReadyBit))
                    Fault(data, name + " was put on the data lines after the ready line read low");
            } else if (a_[data].ready == 0) {
                Fault(data, name + " was put on the data lines while the ready line was low");
            }
            // The previous byte's wait runs from its last access to the first read of the ready
            // line, so time spent polling does not count towards it. Before the first byte
            // previous_end is kNone and nothing is checked.
            Wait(previous_end, first_read != kNone ? first_read : data, previous_wait_us,
                 "the wait after byte " + std::to_string(number - 1));

            if (Is(i_, Kind::kData, written))
                ++i_;
            else
                Fault(data, name + ": data written once, not twice");
            // strobe ends up as the last 06h and strobe_end as the first 0Eh, so the pulse is
            // measured at its shortest, from the second strobe write to the first rest write.
            std::size_t strobe = kNone, strobe_end = kNone;
            for (int k = 0; k < 2; ++k) {
                if (Is(i_, Kind::kControl, kStrobe)) {
                    strobe = i_++;
                } else {
                    Fault(i_ < a_.size() ? i_ : data,
                          name + (k == 0 ? ": no strobe (06h) after the data"
                                         : ": strobe written once, not twice"));
                    // Leaving here gives one fault for a missing pair of writes, not two.
                    break;
                }
            }
            for (int k = 0; k < 2; ++k) {
                if (Is(i_, Kind::kControl, kRest)) {
                    if (strobe_end == kNone) strobe_end = i_;
                    ++i_;
                } else {
                    Fault(i_ < a_.size() ? i_ : data,
                          name + (k == 0 ? ": strobe not ended with 0Eh"
                                         : ": rest written once, not twice"));
                    break;
                }
            }
            Wait(strobe, strobe_end, rules_.strobe_ms * 1000ull, name + "'s strobe");
            previous_end = i_ - 1;

            // Undoes the complement: value is the byte with its parity bit, as WireByte built it.
            const uint8_t value = static_cast<uint8_t>(~written);
            if (number <= kLeadIn) {
                if (value != 0)
                    Fault(data, "lead-in " + name + " went out as " + Hex(written) + ", not FFh");
            } else {
                // An odd count of ones is a fault only when the top bit is clear. A file byte that
                // already has the top bit set, such as 83h with three ones, cannot be made even by
                // setting it and goes out odd.
                if (std::popcount(value) % 2 != 0 && !(value & 0x80))
                    Fault(data, name + " went out as " + Hex(written) + ": " + Hex(value) +
                                    " has odd parity");
                // Byte 17 is index 0 of the file. The closing byte lies one past the end and is
                // not compared with anything.
                const std::size_t at = number - kLeadIn - 1;
                if (rules_.file && at < rules_.file->size()) {
                    const uint8_t want = WireByte((*rules_.file)[at]);
                    if (written != want)
                        Fault(data, name + " went out as " + Hex(written) + ", expected " +
                                        Hex(want) + " for the file's " + Hex((*rules_.file)[at]));
                }
            }
            // The wait after it, as the transmitter counts lines: the LF
            // test sees the byte before its parity bit.
            if (value == 0x0A) {
                // One is_lf_ms for each full 20 characters of the line and one more: 45 characters
                // at 100 ms give (2 + 1) * 100 = 300 ms. The milliseconds are cut to 16 bits
                // before they become microseconds, so the expected wait wraps above 65535 ms.
                previous_wait_us =
                    static_cast<uint16_t>((line_length / 20 + 1) * rules_.is_lf_ms) * 1000ull;
                line_length = 0;
            } else {
                previous_wait_us = rules_.not_lf_ms * 1000ull;
                ++line_length;
            }
        }
        report_.bytes_sent += sent;
        if (rules_.file && sent != expected)
            Fault(start, "the transfer sent " + std::to_string(sent) + " bytes, expected 16 + " +
                             std::to_string(rules_.file->size()) +
                             " + 1 = " + std::to_string(expected));
    }

    // Steps of the port test: the counter's complement, strobe, rest, each
    // once, with the fixed waits of 1, 1 and 9 ms.
    void PortTest() {
        ++report_.port_tests;
        unsigned steps = 0;
        std::size_t previous_end = kNone;
        // A step writes its data once, so two data writes in a row end the test. Run then decides
        // what the next access begins.
        while (Is(i_, Kind::kData) && !Is(i_ + 1, Kind::kData)) {
            // Steps count from 1, so the first writes FEh and the second FDh. The cast keeps the
            // low eight bits: step 256 writes FFh and step 257 FEh again.
            const uint8_t want = static_cast<uint8_t>(~(steps + 1));
            // Start pressed again: the count begins anew. After 256 steps
            // the counter has wrapped through 0 and FEh is its next step.
            if (steps > 0 && a_[i_].value == 0xFE && want != 0xFE) break;
            ++steps;
            const std::string name = "port test step " + std::to_string(steps);
            const std::size_t data = i_;
            if (a_[i_].value != want)
                Fault(data, name + " wrote " + Hex(a_[i_].value) + ", expected " + Hex(want));
            ++i_;
            std::size_t strobe = kNone, rest = kNone;
            if (Is(i_, Kind::kControl, kStrobe))
                strobe = i_++;
            else
                Fault(data, name + ": no strobe (06h) after the data");
            if (Is(i_, Kind::kControl, kRest))
                rest = i_++;
            else
                Fault(data, name + ": strobe not ended with 0Eh");
            // Skipped for the first step, and after a step whose rest write was missing, because
            // previous_end is kNone then.
            Wait(previous_end, data, kPortTestAfterUs,
                 "the wait after port test step " + std::to_string(steps - 1));
            Wait(data, strobe, kPortTestStrobeUs, name + ": data before strobe");
            Wait(strobe, rest, kPortTestStrobeUs, name + "'s strobe");
            previous_end = rest;
        }
        // The report adds up the steps of all port tests, while the comparison below is made for
        // each test alone: 300 steps match a counter showing 44.
        report_.port_test_steps += steps;
        // The counter shows the steps modulo 256.
        if (rules_.port_test_steps && steps % 256 != *rules_.port_test_steps % 256)
            Fault(kNone, "the port test made " + std::to_string(steps) +
                             " steps; its counter showed " +
                             std::to_string(*rules_.port_test_steps));
    }

    const std::vector<PortAccess>& a_;
    const bool reads_;
    const WireRules& rules_;
    WireReport report_;
    // The segments in the order they were found, for comparison with rules_.expect.
    std::vector<Segment> done_;
    // The next access not yet consumed. Transfer, PortTest and Opening all move it, and each
    // relies on where the one before left it.
    std::size_t i_ = 0;
};

} // namespace

// Sets the top bit when the count of ones is odd, then complements the byte. 41h has two ones and
// goes out as BEh; 43h has three, becomes C3h and goes out as 3Ch.
uint8_t WireByte(uint8_t byte) {
    const uint8_t with_parity = std::popcount(byte) % 2 ? static_cast<uint8_t>(byte | 0x80) : byte;
    return static_cast<uint8_t>(~with_parity);
}

// Keeps the accesses stamped from since_micros to until_micros, both included. On false *error
// names the line, and *trace holds what was read before it.
bool ParseQemuTrace(std::string_view text, uint64_t since_micros, uint64_t until_micros,
                    WireTrace* trace, std::string* error) {
    *trace = WireTrace{};
    return ForEachLine(text, [&](std::string_view line, int number) {
        // PID@SECONDS.MICROS:parallel_ioport_write write [SW] addr 0x02 val 0x0e
        const std::size_t at = line.find('@'), colon = line.find(':');
        const std::size_t event = line.find("parallel_ioport_");
        // Other lines in the log are skipped without complaint; only a port access line must be
        // well formed.
        if (event == std::string_view::npos) return true;
        const auto bad = [&](const char* what) {
            *error = "line " + std::to_string(number) + ": " + what + ": " + std::string(line);
            return false;
        };
        if (at == std::string_view::npos || colon == std::string_view::npos || colon < at)
            return bad("no timestamp (run QEMU with -msg timestamp=on)");
        const std::string_view stamp = line.substr(at + 1, colon - at - 1);
        const std::size_t dot = stamp.find('.');
        uint64_t seconds = 0, micros = 0;
        // Exactly six digits are required because they are read as a plain number: "12.5" would
        // otherwise mean 5 us and not half a second.
        if (dot == std::string_view::npos || stamp.size() - dot - 1 != 6 ||
            !ParseUnsigned(stamp.substr(0, dot), 10, &seconds) ||
            !ParseUnsigned(stamp.substr(dot + 1), 10, &micros))
            return bad("timestamp not seconds.micros");
        const uint64_t when = seconds * 1'000'000 + micros;
        // Comes before the register is looked at, so accesses outside the time window may be of a
        // kind the program never makes.
        if (when < since_micros || when > until_micros) return true;

        const bool write = line.substr(event).starts_with("parallel_ioport_write");
        const std::size_t addr = line.find("addr 0x"), val = line.find("val 0x");
        uint64_t offset = 0, value = 0;
        // The offsets 7 and 6 step over "addr 0x" and "val 0x", as from_chars takes no prefix. A
        // field that is not there leaves an empty word, which fails to parse below.
        std::string_view rest = addr == std::string_view::npos ? "" : line.substr(addr + 7);
        std::string_view offset_text = Word(rest);
        rest = val == std::string_view::npos ? "" : line.substr(val + 6);
        std::string_view value_text = Word(rest);
        if (!ParseUnsigned(offset_text, 16, &offset) || !ParseUnsigned(value_text, 16, &value) ||
            value > 0xFF)
            return bad("no register and value");
        // Register 0 is data and 2 is control, both only written; 1 is status, only read. Any
        // other pairing ends the parse with an error.
        Kind kind;
        if (write && offset == 0)
            kind = Kind::kData;
        else if (write && offset == 2)
            kind = Kind::kControl;
        else if (!write && offset == 1)
            kind = Kind::kStatus;
        else
            return bad("the program never makes this access");
        // The ready state is left as -1 since this kind of trace has the status reads themselves.
        trace->accesses.push_back({kind, static_cast<uint8_t>(value), when, -1, number});
        return true;
    });
}

// Reads lines of time, register and hex value. A "ready" line makes no access of its own: it sets
// the state that later data and ctrl lines carry, so after "ready 08" they are stored with ready 1
// until another ready line changes it.
bool ParseSimLog(std::string_view text, WireTrace* trace, std::string* error) {
    *trace = WireTrace{};
    // Has to follow the reset above; it makes the Checker judge readiness by the stored state and
    // not by reads.
    trace->has_status_reads = false;
    int ready = -1;
    return ForEachLine(text, [&](std::string_view line, int number) {
        std::string_view rest = line;
        const std::string_view when_text = Word(rest), what = Word(rest), value_text = Word(rest);
        uint64_t when = 0, value = 0;
        // A fourth word on the line is an error too.
        if (!ParseUnsigned(when_text, 10, &when) || !ParseUnsigned(value_text, 16, &value) ||
            value > 0xFF || !Word(rest).empty()) {
            *error =
                "line " + std::to_string(number) + ": not MICROS REGISTER HH: " + std::string(line);
            return false;
        }
        if (what == "ready") {
            ready = (value & kReadyBit) ? 1 : 0;
        } else if (what == "data" || what == "ctrl") {
            trace->accesses.push_back({what == "data" ? Kind::kData : Kind::kControl,
                                       static_cast<uint8_t>(value), when, ready, number});
        } else {
            *error = "line " + std::to_string(number) + ": unknown register " + std::string(what);
            return false;
        }
        return true;
    });
}

// The two margins are left out when no wait was measured, for example when waits are not checked.
std::string WireReport::Figures() const {
    std::string text = std::to_string(accesses) + " port accesses checked, " +
                       std::to_string(transfers) + " transfer(s), " + std::to_string(bytes_sent) +
                       " bytes sent, " + std::to_string(status_reads) + " status reads, " +
                       std::to_string(port_tests) + " port test(s) of " +
                       std::to_string(port_test_steps) + " steps";
    if (least_margin_us)
        text += ", least wait margin " + std::to_string(*least_margin_us) + " us (" +
                least_margin_what + ")";
    if (most_margin_us)
        text += ", longest excess " + std::to_string(*most_margin_us) + " us (" +
                most_margin_what + ")";
    return text;
}

// A new Checker for each call, so nothing carries over from one trace to the next.
WireReport CheckWire(const WireTrace& trace, const WireRules& rules) {
    return Checker(trace, rules).Run();
}
