// Judges a recording of the parallel port by the controller's rules and
// prints what it found, for the scripts that drive the release binary:
//   wire_check (--sim-log FILE | --qemu-trace FILE [--since SECONDS] [--until SECONDS])
//              [--file PART] [--delays STROBE,NOTLF,ISLF]
//              [--expect transfer,port-test] [--port-test-steps N]
//              [--rest-at-open] [--no-waits] [--untouched] [--control-extra HH]
// Exit 0 when every rule holds, 1 when one does not, 2 on bad input.
#include "tests/support/wire_check.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

// Returns the bad-input exit code so that main can report and leave in one statement. The message
// goes to stderr, which leaves stdout to the report lines alone.
int Usage(const std::string& why) {
    std::cerr << "wire_check: " << why << "\n";
    return 2;
}

// Binary mode matters because the part program is compared byte by byte, so CR LF must arrive as
// it is on disk. False means the file could not be opened, and *text is then unchanged. An empty
// file still counts as read and gives an empty string.
bool ReadFile(const std::string& path, std::string* text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream s;
    s << in.rdbuf();
    *text = s.str();
    return true;
}

// The digits-only test comes first because strtoul by itself would take leading blanks and a sign,
// and would turn "-1" into a huge number. A number too long for unsigned long comes back as
// ULONG_MAX, which is above the limits used here and so is refused. *out is written even when the
// range check fails.
bool ParseCount(const std::string& text, unsigned long max, unsigned long* out) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    *out = std::strtoul(text.c_str(), nullptr, 10);
    return *out <= max;
}

} // namespace

int main(int argc, char** argv) {
    std::string sim_log, qemu_trace, part, since_text, until_text;
    WireRules rules;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Steps i past the value it takes, so the loop does not read that value as an option. When
        // nothing follows, it returns false, the option's branch is not taken, and the chain ends
        // in the "unknown or incomplete argument" message.
        auto value = [&](std::string* out) {
            if (i + 1 >= argc) return false;
            *out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--sim-log" && value(&sim_log)) {
        } else if (arg == "--qemu-trace" && value(&qemu_trace)) {
        } else if (arg == "--since" && value(&since_text)) {
        } else if (arg == "--until" && value(&until_text)) {
        } else if (arg == "--file" && value(&part)) {
        } else if (arg == "--delays" && value(&v)) {
            unsigned long d[3];
            std::stringstream s(v);
            std::string item;
            int n = 0;
            while (std::getline(s, item, ',') && n < 3)
                if (!ParseCount(item, 65535, &d[n++])) return Usage("bad delay " + item);
            // Too few items end here: "1,9" leaves n at 2.
            if (n != 3) return Usage("--delays takes STROBE,NOTLF,ISLF");
            rules.strobe_ms = static_cast<unsigned>(d[0]);
            rules.not_lf_ms = static_cast<unsigned>(d[1]);
            rules.is_lf_ms = static_cast<unsigned>(d[2]);
        } else if (arg == "--expect" && value(&v)) {
            std::stringstream s(v);
            std::string item;
            // Items are appended in the order given, which is the order the run must follow.
            while (std::getline(s, item, ',')) {
                if (item == "transfer")
                    rules.expect.push_back(WireRules::Segment::kTransfer);
                else if (item == "port-test")
                    rules.expect.push_back(WireRules::Segment::kPortTest);
                else
                    return Usage("--expect knows transfer and port-test, not " + item);
            }
        } else if (arg == "--port-test-steps" && value(&v)) {
            unsigned long n = 0;
            if (!ParseCount(v, 1u << 30, &n)) return Usage("bad step count " + v);
            rules.port_test_steps = static_cast<unsigned>(n);
        } else if (arg == "--rest-at-open") {
            rules.rest_at_open = true;
        } else if (arg == "--no-waits") {
            rules.check_waits = false;
        } else if (arg == "--untouched") {
            rules.untouched = true;
        } else if (arg == "--control-extra" && value(&v)) {
            char* end = nullptr;
            const unsigned long bits = std::strtoul(v.c_str(), &end, 16);
            // An empty value needs its own test, since strtoul would stop at its terminator and
            // *end would look fine. The low four bits are the pins, so 10 is accepted as 10h but
            // 1E is refused.
            if (v.empty() || *end != '\0' || bits > 0xFF || (bits & 0x0F))
                return Usage("--control-extra takes the bits above the pins in hex, not " + v);
            rules.control_extra = static_cast<uint8_t>(bits);
        } else {
            return Usage("unknown or incomplete argument " + arg);
        }
    }
    // Equal means both are missing or both are given, so past this point exactly one source is
    // set.
    if (sim_log.empty() == qemu_trace.empty())
        return Usage("give one of --sim-log FILE and --qemu-trace FILE");

    if (!part.empty()) {
        std::string bytes;
        if (!ReadFile(part, &bytes)) return Usage("cannot read " + part);
        // Set even for an empty part, which differs from no --file at all: then the bytes sent are
        // not compared with a file.
        rules.file = std::vector<uint8_t>(bytes.begin(), bytes.end());
    }
    std::string text, error;
    const std::string& source = sim_log.empty() ? qemu_trace : sim_log;
    if (!ReadFile(source, &text)) return Usage("cannot read " + source);
    WireTrace trace;
    bool parsed;
    if (!sim_log.empty()) {
        parsed = ParseSimLog(text, &trace, &error);
    } else {
        // Seconds since the epoch with a fraction, as date +%s.%N prints it.
        uint64_t window[2] = {0, UINT64_MAX};
        const std::string* texts[2] = {&since_text, &until_text};
        for (int k = 0; k < 2; ++k) {
            if (texts[k]->empty()) continue;
            char* end = nullptr;
            const double seconds = std::strtod(texts[k]->c_str(), &end);
            if (*end != '\0' || seconds < 0) return Usage("bad time " + *texts[k]);
            // For example, 1797928000.5 becomes 1797928000500000, the unit ParseQemuTrace compares
            // stamps in. Anything finer than a microsecond is cut off.
            window[k] = static_cast<uint64_t>(seconds * 1e6);
        }
        parsed = ParseQemuTrace(text, window[0], window[1], &trace, &error);
    }
    // A log that cannot be parsed exits with 2, so a script can tell it from a run that broke a
    // rule.
    if (!parsed) return Usage(source + ": " + error);

    const WireReport report = CheckWire(trace, rules);
    std::cout << "wire: " << report.Figures() << "\n";
    for (const std::string& fault : report.faults) std::cout << "wire fault: " << fault << "\n";
    return report.Ok() ? 0 : 1;
}
