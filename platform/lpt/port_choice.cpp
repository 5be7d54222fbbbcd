/*
 * Turns the port setting into a PortChoice, deciding by how the text begins: a slash means a
 * device path, io: a register base, sim the simulator with optional settings. ParsePortChoice
 * hands numbers to ParseNumber and the simulator's list to ParseSimOptions, and the first error
 * ends the parse. Nothing is opened here, so a path to a missing device still passes.
 */
#include "platform/lpt/port_choice.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <string_view>

namespace {

// Strict unsigned decimal or 0x-hexadecimal: a number the user mistyped
// must be refused, not read as its first digits.
bool ParseNumber(std::string_view text, int radix, unsigned long max, unsigned long* out) {
    if (text.empty() || text.size() > 16) return false;
    // strtoul needs a terminated string, which a view into the middle of the setting does not
    // promise.
    const std::string copy(text);
    char* end = nullptr;
    // strtoul sets errno on overflow but leaves it alone on success, so a value left by an earlier
    // call has to be cleared first.
    errno = 0;
    const unsigned long value = std::strtoul(copy.c_str(), &end, radix);
    // strtoul would also take a sign, blanks or a second "0x".
    const bool digit_first = radix == 16 ? std::isxdigit(static_cast<unsigned char>(copy[0]))
                                         : std::isdigit(static_cast<unsigned char>(copy[0]));
    if (!digit_first || (radix == 16 && copy.size() > 1 && (copy[1] == 'x' || copy[1] == 'X')) ||
        errno != 0 || end != copy.c_str() + copy.size() || value > max)
        return false;
    *out = value;
    return true;
}

// Takes one item per turn off the front: busy=20,stuck gives busy with 20, then stuck. Only the
// first equals sign splits an item, so a file name may contain further ones but no comma. A
// repeated option overwrites the earlier one. One comma after the last option is accepted, but an
// empty item before a comma is refused as unknown.
bool ParseSimOptions(std::string_view text, SimOptions* sim, std::string* error) {
    while (!text.empty()) {
        const size_t comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
        const size_t eq = item.find('=');
        const std::string_view key = item.substr(0, eq);
        const std::string_view value =
            eq == std::string_view::npos ? std::string_view{} : item.substr(eq + 1);
        const bool has_value = eq != std::string_view::npos;

        if (key == "stuck" && !has_value) {
            sim->stuck = true;
        } else if (key == "capture" && has_value && !value.empty()) {
            sim->capture_path = std::string(value);
        } else if (key == "log" && has_value && !value.empty()) {
            sim->log_path = std::string(value);
        } else if (key == "busy" && has_value) {
            unsigned long us = 0;
            // The limit keeps the value within a 32-bit unsigned, so the cast below loses nothing;
            // ParseNumber also refuses an empty value.
            if (!ParseNumber(value, 10, 4'000'000'000UL, &us)) {
                *error = "sim: busy= needs microseconds as a whole number, not '" +
                         std::string(value) + "'";
                return false;
            }
            sim->busy_us = static_cast<unsigned>(us);
        } else {
            *error = "sim: unknown option '" + std::string(item) +
                     "' (options: capture=FILE, log=FILE, busy=US, stuck)";
            return false;
        }
    }
    return true;
}

} // namespace

// Starts from the defaults, which are the whole answer for an unset or empty setting. On failure
// the choice may already be partly filled, so it counts only when the result is true.
bool ParsePortChoice(const char* text, PortChoice* choice, std::string* error) {
    *choice = PortChoice{};
    const std::string_view value = text ? text : "";
    if (value.empty()) return true;

    if (value.front() == '/') {
        choice->kind = PortChoice::Kind::kDevice;
        choice->device = std::string(value);
        return true;
    }
    if (value.substr(0, 3) == "io:") {
        choice->kind = PortChoice::Kind::kDirectIo;
        const std::string_view number = value.substr(3);
        unsigned long base = 0;
        // Port addresses are always written in hexadecimal; "io:378" read as
        // decimal would drive some other device's registers.
        if (number.substr(0, 2) != "0x" && number.substr(0, 2) != "0X") {
            *error = std::string(value) + ": the base must be hexadecimal, e.g. io:0x378";
            return false;
        }
        // The three registers must fit below 10000h.
        if (!ParseNumber(number.substr(2), 16, 0xFFFD, &base) || base == 0) {
            *error = std::string(value) + ": not a port base between 0x1 and 0xFFFD";
            return false;
        }
        choice->base = static_cast<uint16_t>(base);
        return true;
    }
    if (value == "sim") {
        choice->kind = PortChoice::Kind::kSim;
        return true;
    }
    if (value.substr(0, 4) == "sim:") {
        choice->kind = PortChoice::Kind::kSim;
        return ParseSimOptions(value.substr(4), &choice->sim, error);
    }
    *error = std::string(kPortVariable) + "=" + std::string(value) +
             ": not a port (use /dev/parportN, io:0xBASE or sim)";
    return false;
}
