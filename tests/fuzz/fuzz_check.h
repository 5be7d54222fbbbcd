#pragma once
// What every fuzz target shares: a failed property is a finding, reported
// with the case that broke it and ended with abort() so that libFuzzer
// saves the input.

#include <cstdio>
#include <cstdlib>
#include <string>

// Printable form of bytes for the report: \xNN for everything not plain.
inline std::string FuzzShow(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += char(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        }
    }
    return out;
}

[[noreturn]] inline void FuzzFail(const char* property, const char* file, int line,
                                  const std::string& detail) {
    std::fprintf(stderr, "\nproperty broken at %s:%d: %s\n  %s\n", file, line, property,
                 detail.c_str());
    std::abort();
}

// FUZZ_CHECK(condition, detail): detail is built only when the check fails.
#define FUZZ_CHECK(cond, detail)                                                                   \
    do {                                                                                           \
        if (!(cond)) FuzzFail(#cond, __FILE__, __LINE__, (detail));                                \
    } while (0)
