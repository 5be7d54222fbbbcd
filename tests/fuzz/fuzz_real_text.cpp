// The calculator's display reader and writer. A real written in the
// display's scientific form reads back as exactly the same real, and so
// does one written in fixed form wherever that form keeps enough digits;
// any text reads as some real, the same with leading blanks, with `e` for
// `E`, and never a value the type cannot hold.
//
// Input: the first 12 bytes make a real (sign, exponent, significand); all
// of it is also read as display text.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "calc/calc_real.h"
#include "calc/real_text.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

std::string Show(long double x) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.21Lg", x);
    return buf;
}

bool SameReal(TReal a, TReal b) {
    return static_cast<long double>(a) == static_cast<long double>(b);
}

void CheckIsReal(TReal x, const std::string& what) {
    TReal again;
    FUZZ_CHECK(RoundToReal(x, again) && SameReal(again, x),
               what + " read as " + Show(x) + ", which is no real");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size >= 12) {
        uint64_t bits = 0;
        std::memcpy(&bits, data, 8);
        int16_t exp = 0;
        std::memcpy(&exp, data + 8, 2);
        const bool negative = data[10] & 1;
        // A significand in [1, 2) from the low 40 bits, scaled into the range.
        long double sig = 1.0L + static_cast<long double>(bits & ((uint64_t(1) << 39) - 1)) /
                                     static_cast<long double>(uint64_t(1) << 39);
        const int e = RealMinExp + int(uint16_t(exp) % (RealMaxExp - RealMinExp));
        TReal x;
        if (data[11] == 0) {
            RoundToReal(0.0L, x);
        } else if (RoundToReal(std::ldexp(negative ? -sig : sig, e), x)) {
            const std::string sci = ScientificText(x);
            FUZZ_CHECK(sci.size() == 23, "scientific text " + sci + " is not 23 wide");
            const TReal back = ReadRealText(sci);
            FUZZ_CHECK(SameReal(back, x),
                       Show(x) + " written as " + sci + " reads back as " + Show(back));
            const std::string fixed = FixedText(x);
            // Ten decimals keep every digit the type has from 100 on.
            if (std::fabs(static_cast<long double>(x)) >= 100.0L) {
                const TReal fixedBack = ReadRealText(fixed);
                FUZZ_CHECK(SameReal(fixedBack, x),
                           Show(x) + " written as " + fixed + " reads back as " + Show(fixedBack));
            }
            FUZZ_CHECK(fixed.size() > 11 && fixed[fixed.size() - 11] == '.',
                       "fixed text " + fixed + " has not ten decimals");
        }
    }

    const std::string text(reinterpret_cast<const char*>(data), size);
    const TReal read = ReadRealText(text);
    CheckIsReal(read, "text " + FuzzShow(text));
    FUZZ_CHECK(SameReal(ReadRealText("  " + text), read),
               "leading blanks change how " + FuzzShow(text) + " reads");
    std::string lowerE = text;
    for (char& c : lowerE)
        if (c == 'E') c = 'e';
    FUZZ_CHECK(SameReal(ReadRealText(lowerE), read),
               "e and E read differently in " + FuzzShow(text));
    return 0;
}
