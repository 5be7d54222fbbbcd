/*
 * Turns the argument vector into one CommandLine value, and supplies the texts that go with it:
 * usage, version, and a form of outside text fit for a terminal. Parsing prints nothing and opens
 * no file; a refusal comes back as kind Bad with its reason, which main prints through
 * PrintableText, followed by the usage. The functions share no state, so they can be called in any
 * order.
 */
#include "app/command_line.h"

#include <cstdint>
#include <cstdio>
#include <string_view>

#ifndef VARDLINK_VERSION
// The fallback when the build defines no version; a definition has to be a quoted string, since
// VersionText joins it to text.
#define VARDLINK_VERSION "0"
#endif

namespace {

// A whole number of seconds, digits only: "10s" or "-1" must not become
// some other timeout than the one meant.
bool ReadSeconds(std::string_view text, unsigned& seconds) {
    // Six digits at most keep the value to 999999, so the sum below cannot overflow. The caller's
    // variable is written only on success.
    if (text.empty() || text.size() > 6) return false;
    unsigned value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    seconds = value;
    return true;
}

// Starts from a fresh CommandLine, so nothing parsed before the error, such as a file or a
// timeout, reaches the caller.
CommandLine Bad(std::string error) {
    CommandLine c;
    c.What = CommandLine::Kind::Bad;
    c.Error = std::move(error);
    return c;
}

// The length of a well-formed UTF-8 sequence at text[i], or 0 for one that
// is not (an overlong form could stand for a control character) or that is
// a C1 control character (U+0080 to U+009F: 8-bit escape and control
// sequence introducers).
std::size_t PrintableSequence(const std::string& text, std::size_t i) {
    // Through unsigned char, because a plain char may be signed and bytes from 0x80 up would then
    // compare as negative.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    const std::size_t n = lead >= 0xF0 && lead <= 0xF4 ? 4
                          : lead >= 0xE0 && lead < 0xF0 ? 3
                          : lead >= 0xC2 && lead < 0xE0 ? 2
                                                        : 0;
    // A sequence cut off by the end of the text is refused here, before the loop could read past
    // it.
    if (n == 0 || i + n > text.size()) return 0;
    // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for 2, 3 or 4 bytes. C3 A9 gives
    // 3, then 3 << 6 | 0x29 = 0xE9.
    uint32_t code = lead & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        code = code << 6 | (byte(i + k) & 0x3F);
    }
    const uint32_t shortest = n == 2 ? 0x80 : n == 3 ? 0x800 : 0x10000;
    // E0 82 9B decodes to 0x9B, below the 0x800 a three-byte form must reach, so it is refused.
    // Surrogates are no characters of their own.
    if (code < shortest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return code < 0xA0 ? 0 : n;
}

} // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv) {
    CommandLine c;
    if (argc <= 1) return c;
    const std::string_view first = argv[1];
    if (first == "--help" || first == "-h" || first == "--version") {
        if (argc > 2) return Bad("unexpected argument '" + std::string(argv[2]) + "'");
        c.What = first == "--version" ? CommandLine::Kind::Version : CommandLine::Kind::Help;
        return c;
    }
    if (first != "send" && first != "check")
        return Bad("unknown argument '" + std::string(first) + "'");
    c.What = first == "send" ? CommandLine::Kind::Send : CommandLine::Kind::Check;
    // After "--" every argument is taken as a file name, so "send -- -part" can name a file that
    // starts with a dash.
    bool options = true, haveFile = false;
    for (int i = 2; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (options && arg == "--") {
            options = false;
        } else if (options && c.What == CommandLine::Kind::Send && arg == "--anyway") {
            // For check this option falls through to the unknown option refusal, as --timeout
            // does.
            c.Anyway = true;
        } else if (options && c.What == CommandLine::Kind::Send &&
                   (arg == "--timeout" || arg.substr(0, 10) == "--timeout=")) {
            std::string_view value;
            if (arg == "--timeout") {
                if (i + 1 >= argc) return Bad("--timeout needs a number of seconds");
                // Steps over the value so that the loop does not read it again as the file. In
                // "--timeout --anyway" the second word is the value, and is refused as no number.
                value = argv[++i];
            } else {
                value = arg.substr(10);
            }
            // Zero is refused because TimeoutSeconds uses 0 for no time limit. When the option is
            // repeated, the last value holds.
            if (!ReadSeconds(value, c.TimeoutSeconds) || c.TimeoutSeconds == 0)
                return Bad("--timeout needs a whole number of seconds from 1, not '" +
                           std::string(value) + "'");
        } else if (options && arg.size() > 1 && arg[0] == '-') {
            // A lone "-" is one character long and so passes as a file name.
            return Bad("unknown option '" + std::string(arg) + "'");
        } else if (haveFile) {
            return Bad("one file only, not also '" + std::string(arg) + "'");
        } else {
            c.File = std::string(arg);
            haveFile = true;
        }
    }
    if (!haveFile) return Bad(std::string(first) + " needs a file");
    return c;
}

std::string UsageText() {
    // The statuses listed here repeat the ExitStatus values, so the two have to change together.
    return "Usage: vardlink                  the desktop\n"
           "       vardlink send [--anyway] [--timeout S] FILE\n"
           "                                 send FILE to the controller\n"
           "       vardlink check FILE       only the check before sending\n"
           "       vardlink --help | --version\n"
           "\n"
           "send uses the port of VARDLINK_PORT and the delays of VARDLINK.ini, as the\n"
           "transfer dialog does. --anyway sends a file the check has findings for;\n"
           "--timeout S gives up after S seconds without the controller ready.\n"
           "\n"
           "Exit status: 0 sent (check: clean), 1 refused by the limits or the check,\n"
           "2 usage, 3 port not available, 4 controller not ready past the timeout,\n"
           "128+N ended by signal N.\n";
}

std::string VersionText() {
    return std::string("vardlink ") + VARDLINK_VERSION + "\n";
}

std::string PrintableText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n' || (c >= 0x20 && c < 0x7F)) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        if (c >= 0x80) {
            // A well-formed sequence is copied whole. Otherwise only this one byte is escaped and
            // reading resumes at the next, so C2 9B comes out as \xC2\x9B.
            if (const std::size_t n = PrintableSequence(text, i)) {
                out.append(text, i, n);
                i += n;
                continue;
            }
        }
        switch (c) {
        case 0x1B:
            out += "\\e";
            break;
        case '\a':
            out += "\\a";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        default: {
            // Room for the four characters of \xNN and the ending zero; c is at most 0xFF, so two
            // digits are enough.
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
        }
        ++i;
    }
    return out;
}
