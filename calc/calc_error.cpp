/*
 * Maps error codes to string literals, which ShowError copies into DisplayText and nobody frees.
 */
#include "calc/calc_error.h"

const char* CalcErrorMessage(CalcError Code) {
    switch (Code) {
    case ceOverflow:
        return "OverFlow";
    case ceDivByZero:
        return "Division By Zero";
    case ceArgNegative:
        return "Argument<0";
    case ceArgNotPositive:
        return "Argument<=0";
    case ceArgOutOfLimits:
        // The longest message: 22 characters plus the sign stay within CalcDisplayMax (30), so
        // nothing is cut.
        return "Argument out of limits";
    case ceArgError:
        return "Argument error";
    default:
        return nullptr;
    }
}
