#pragma once

#include <cstdint>

// Error codes of the calculator. The real functions give them back instead
// of a value, and the engine shows their message in its display.
enum CalcError : std::uint8_t {
    ceOk = 0,
    ceOverflow = 1,
    ceDivByZero = 2,
    ceArgNegative = 3,
    ceArgNotPositive = 4,
    ceArgOutOfLimits = 5,
    ceArgError = 6,
};

// The display message of a code, or nullptr for ceOk and for any value
// outside the table.
const char* CalcErrorMessage(CalcError Code);
