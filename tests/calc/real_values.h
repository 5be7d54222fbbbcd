#pragma once
// Values for the tests of the calculator's 6-byte reals: exact powers of
// two, and extended values taken into a real as the calculator stores them.
#include <gtest/gtest.h>

#include <cmath>

#include "calc/calc_real.h"

// 2^E, exact in an extended.
inline long double P2(int E) {
    return std::ldexp(1.0L, E);
}

// X rounded to a real; a value beyond the range fails the test.
inline TReal Real(long double X) {
    TReal R;
    EXPECT_TRUE(RoundToReal(X, R));
    return R;
}
