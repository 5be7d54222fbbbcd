/*
 * Checks the calculator's constants and its one- and two-argument functions against mathematical
 * values, error codes and the rounding of a 6-byte real. Two tables hold inputs and expectations;
 * one loop per table rounds the inputs with Real, calls the function through a pointer and passes
 * result and code to ExpectResult, which judges both. Two further tests rebuild 32! and 3^30 step
 * by step, because there the order of the roundings is part of the expected result.
 */
#include "calc/real_functions.h"

#include "calc/real_text.h"
#include "tests/calc/real_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace {

class RealFunctions : public testing::Test {
protected:
    // Each test gets a fresh fixture, so this runs before every one of them and none leans on
    // another having run first.
    void SetUp() override { InitRealFunctions(); }
};

// True when X is an integer multiple of 2^E: a real in [2^(E+39), 2^(E+40)).
bool OnGrid(long double X, int E) {
    // Scaling by 2^-E changes just the exponent, so M is exact and has a fraction precisely when X
    // has bits below 2^E. PiReal with E = -38 becomes about 8.6E11, a whole number below 2^40.
    const long double M = std::ldexp(X, -E);
    return std::trunc(M) == M;
}

TEST_F(RealFunctions, ConstantsAreTheNearestReals) {
    // 1.7E38 lies in [2^126, 2^127), where reals are 2^87 apart.
    EXPECT_TRUE(OnGrid(MaxReal, 87));
    // The nearest real lies at most half a step, 2^86, from 1.7E38. Being on the grid and within
    // that half step together make MaxReal the nearest one; neither check does so alone.
    EXPECT_LE(std::fabs(MaxReal - 1.7e38L), P2(86));
    // 1E-10 lies in [2^-34, 2^-33): reals 2^-73 apart.
    EXPECT_TRUE(OnGrid(Eps, -73));
    EXPECT_LE(std::fabs(Eps - 1e-10L), P2(-74));
    // ln(1.7E38) = 88.02886178... in [64, 128): reals 2^-33 apart.
    EXPECT_TRUE(OnGrid(LnMax, -33));
    // The limit belongs to MaxReal as stored, not to the decimal 1.7E38. Half a step is 2^-34,
    // about 5.8E-11.
    EXPECT_LE(std::fabs(LnMax - std::log(static_cast<long double>(MaxReal))), P2(-34));
    EXPECT_NEAR(static_cast<double>(LnMax), 88.0288617848, 5e-11);
    // pi and pi/2 in [2, 4) and [1, 2): reals 2^-38 and 2^-39 apart.
    EXPECT_TRUE(OnGrid(PiReal, -38));
    EXPECT_LE(std::fabs(PiReal - PiExtended), P2(-39));
    // Halving lowers the exponent and leaves the mantissa alone, so the two constants must agree
    // to the last bit.
    EXPECT_EQ(static_cast<long double>(HalfPiReal), PiReal / 2);
    // Fifteen digits show the end of the real's precision: pi continues 3.14159265358979, the
    // constant 3.14159265358830. The gap of 1.5E-12 is within the half step 2^-39, about 1.8E-12,
    // and vanishes in the ten decimals of FixedText.
    EXPECT_EQ(ScientificText(PiReal), " 3.14159265358830E+0000");
    EXPECT_EQ(ScientificText(HalfPiReal), " 1.57079632679415E+0000");
    EXPECT_EQ(FixedText(PiReal), "3.1415926536");
}

using Unary = void (*)(TReal, TReal&, CalcError&);

// One row of UnaryCases. Arg is written in extended and becomes a real only when UnaryTable calls
// Fn. For a failing row Want and RelTol are filled with 0.
struct UnaryCase {
    const char* Name;
    Unary Fn;
    long double Arg;
    CalcError Code;
    long double Want; // ignored when Code is not ceOk
    double RelTol;    // 0: the result must be exactly Want
};

// Reference values are the mathematical ones; a real is within 2^-40 of
// its value, so 1E-11 relative covers rounding and nothing else.
constexpr double Near = 1e-11;

// Rows often stand in pairs around a limit. Square stops at MaxReal, not at the largest real:
// 1.30385E19 squared is 1.70002E38, which is below 2^127 but must overflow. The exponent limit of
// Cosh and Tanh looks at the signed argument, so Cosh 88.5 fails while Cosh -88.5 gives 1.36E38.
// Results too small for a real are 0 with ceOk, as in "Square tiny". The table is filled before
// any SetUp runs, so HalfPiReal and PiReal must have their values without InitRealFunctions.
const UnaryCase UnaryCases[] = {
    {"Square 1.3E19", CalcSquare, 1.3e19L, ceOk, 1.69e38L, Near},
    {"Square 1.31E19", CalcSquare, 1.31e19L, ceOverflow, 0, 0},
    {"Square -1.31E19", CalcSquare, -1.31e19L, ceOverflow, 0, 0},
    {"Square below sqrt MaxReal", CalcSquare, 1.3038e19L, ceOk, 1.3038e19L * 1.3038e19L, Near},
    {"Square above sqrt MaxReal", CalcSquare, 1.30385e19L, ceOverflow, 0, 0},
    {"Square 0", CalcSquare, 0, ceOk, 0, 0},
    {"Square -3", CalcSquare, -3, ceOk, 9, 0},
    {"Square tiny", CalcSquare, 1e-30L, ceOk, 0, 0},

    {"Exp 0", CalcExp, 0, ceOk, 1, 0},
    {"Exp 1", CalcExp, 1, ceOk, 2.718281828459045235L, Near},
    {"Exp 88", CalcExp, 88, ceOk, 1.6516362549940018e38L, Near},
    {"Exp 88.03", CalcExp, 88.03L, ceOverflow, 0, 0},
    {"Exp very negative", CalcExp, -100000, ceOk, 0, 0},

    {"Log10 1000", CalcLog10, 1000, ceOk, 3, 0},
    {"Log10 0.01", CalcLog10, 0.01L, ceOk, -2, Near},
    {"Log10 0", CalcLog10, 0, ceArgNotPositive, 0, 0},
    {"Log10 -1", CalcLog10, -1, ceArgNotPositive, 0, 0},

    {"Factorial 0", CalcFactorial, 0, ceOk, 1, 0},
    {"Factorial 1", CalcFactorial, 1, ceOk, 1, 0},
    {"Factorial 5", CalcFactorial, 5, ceOk, 120, 0},
    {"Factorial 32", CalcFactorial, 32, ceOk, 2.6313083693369353e35L, 1e-10},
    {"Factorial 33", CalcFactorial, 33, ceOverflow, 0, 0},
    {"Factorial 40000", CalcFactorial, 40000, ceOverflow, 0, 0},
    {"Factorial 2.5", CalcFactorial, 2.5L, ceArgNegative, 0, 0},
    {"Factorial -2.5 fails the integer test first", CalcFactorial, -2.5L, ceArgNegative, 0, 0},
    {"Factorial -1", CalcFactorial, -1, ceArgNotPositive, 0, 0},

    {"Tan 0", CalcTan, 0, ceOk, 0, 0},
    {"Tan pi/4", CalcTan, 0.7853981633974483L, ceOk, 1, Near},
    {"Tan -pi/4", CalcTan, -0.7853981633974483L, ceOk, -1, Near},
    {"Tan pi/2", CalcTan, HalfPiReal, ceDivByZero, 0, 0},
    {"Tan -pi/2", CalcTan, -HalfPiReal, ceDivByZero, 0, 0},

    {"ArcSin 1", CalcArcSin, 1, ceOk, HalfPiReal, 0},
    {"ArcSin -1", CalcArcSin, -1, ceOk, -HalfPiReal, 0},
    {"ArcSin 0", CalcArcSin, 0, ceOk, 0, 0},
    {"ArcSin 0.5", CalcArcSin, 0.5L, ceOk, 0.5235987755982988731L, Near},
    {"ArcSin 1.0000001", CalcArcSin, 1.0000001L, ceArgOutOfLimits, 0, 0},
    {"ArcSin -1.0000001", CalcArcSin, -1.0000001L, ceArgOutOfLimits, 0, 0},

    {"ArcCos 0", CalcArcCos, 0, ceOk, HalfPiReal, 0},
    {"ArcCos 1", CalcArcCos, 1, ceOk, 0, 0},
    {"ArcCos -1", CalcArcCos, -1, ceOk, PiReal, 0},
    {"ArcCos -0.5", CalcArcCos, -0.5L, ceOk, 2.0943951023931954923L, Near},
    {"ArcCos 0.5", CalcArcCos, 0.5L, ceOk, 1.0471975511965977462L, Near},
    {"ArcCos 1.5", CalcArcCos, 1.5L, ceArgOutOfLimits, 0, 0},

    {"Sinh 0", CalcSinh, 0, ceOk, 0, 0},
    {"Sinh 1", CalcSinh, 1, ceOk, 1.1752011936438014569L, Near},
    {"Sinh -88", CalcSinh, -88, ceOk, -8.258181274970009e37L, Near},
    {"Sinh 88.03", CalcSinh, 88.03L, ceOverflow, 0, 0},
    // Below -LnMax only a result beyond the range of a real overflows.
    {"Sinh -88.03", CalcSinh, -88.03L, ceOk, -8.50968033700289e37L, 1e-10},
    {"Sinh -88.5", CalcSinh, -88.5L, ceOk, -1.36154391253415e38L, 1e-10},
    {"Sinh -88.72 at the edge of the range", CalcSinh, -88.72L, ceOk, -1.6967e38L, 1e-3},
    {"Sinh -89", CalcSinh, -89, ceOverflow, 0, 0},
    {"Sinh beyond extended", CalcSinh, -12000, ceOverflow, 0, 0},
    {"Cosh 0", CalcCosh, 0, ceOk, 1, 0},
    {"Cosh -88", CalcCosh, -88, ceOk, 8.258181274970009e37L, Near},
    {"Cosh 88.03", CalcCosh, 88.03L, ceOverflow, 0, 0},
    {"Cosh -88.5", CalcCosh, -88.5L, ceOk, 1.36154391253415e38L, 1e-10},
    {"Cosh 88.5", CalcCosh, 88.5L, ceOverflow, 0, 0},
    {"Cosh -89", CalcCosh, -89, ceOverflow, 0, 0},
    {"Cosh beyond extended", CalcCosh, -12000, ceOverflow, 0, 0},
    {"Tanh 0.5", CalcTanh, 0.5L, ceOk, 0.46211715726000975850L, Near},
    {"Tanh 88", CalcTanh, 88, ceOk, 1, 0},
    {"Tanh -88", CalcTanh, -88, ceOk, -1, 0},
    {"Tanh 89", CalcTanh, 89, ceOverflow, 0, 0},
    {"Tanh -89", CalcTanh, -89, ceOk, -1, 0},
    {"Tanh -0.5", CalcTanh, -0.5L, ceOk, -0.46211715726000975850L, Near},
    {"Tanh beyond extended", CalcTanh, -12000, ceOk, -1, 0},

    {"ArSinh 0", CalcArSinh, 0, ceOk, 0, 0},
    {"ArSinh 1", CalcArSinh, 1, ceOk, 0.88137358701954302523L, Near},
    {"ArSinh -1", CalcArSinh, -1, ceOk, -0.88137358701954302523L, 1e-10},
    // Odd: computed on |X|, so the sum cannot cancel.
    {"ArSinh -1E20", CalcArSinh, -1e20L, ceOk, -46.744849040440862785L, Near},
    {"ArSinh 1E20", CalcArSinh, 1e20L, ceOk, 46.744849040440862785L, Near},
    {"ArSinh -0.5", CalcArSinh, -0.5L, ceOk, -0.48121182505960344750L, Near},
    {"ArSinh -1E38 beyond the range", CalcArSinh, -1e38L, ceOverflow, 0, 0},
    {"ArSinh 1E38 beyond the range", CalcArSinh, 1e38L, ceOverflow, 0, 0},
    {"ArCosh 1", CalcArCosh, 1, ceOk, 0, 0},
    {"ArCosh 2", CalcArCosh, 2, ceOk, 1.3169578969248167086L, Near},
    {"ArCosh -1", CalcArCosh, -1, ceArgNotPositive, 0, 0},
    {"ArCosh -2", CalcArCosh, -2, ceArgNotPositive, 0, 0},
    {"ArCosh 0.5", CalcArCosh, 0.5L, ceArgError, 0, 0},
    {"ArCosh 0", CalcArCosh, 0, ceArgError, 0, 0},
    {"ArCosh -0.5", CalcArCosh, -0.5L, ceArgError, 0, 0},
    {"ArCosh 1E38 beyond the range", CalcArCosh, 1e38L, ceOverflow, 0, 0},
    {"ArTanh 0.5", CalcArTanh, 0.5L, ceOk, 0.54930614433405484570L, Near},
    {"ArTanh -0.5", CalcArTanh, -0.5L, ceOk, -0.54930614433405484570L, Near},
    {"ArTanh 0", CalcArTanh, 0, ceOk, 0, 0},
    {"ArTanh 1", CalcArTanh, 1, ceArgError, 0, 0},
    {"ArTanh -1", CalcArTanh, -1, ceArgNotPositive, 0, 0},
    {"ArTanh 2", CalcArTanh, 2, ceArgNotPositive, 0, 0},
};

// Shared verdict for both tables. The code is compared first, and a mismatch leaves just this
// helper, so the calling loop still goes on to its next row.
void ExpectResult(TReal Got, CalcError GotCode, CalcError Code, long double Want, double RelTol) {
    ASSERT_EQ(static_cast<int>(GotCode), static_cast<int>(Code));
    if (Code != ceOk) {
        // The callers preset the result to 77, so 0 here shows that the function cleared it on
        // failure and did not merely leave it untouched.
        EXPECT_EQ(static_cast<long double>(Got), 0.0L) << "a failed function gives 0";
        return;
    }
    // Every result is a real.
    TReal Again;
    // Rounding a value that is already a real changes nothing. A difference below means the
    // function returned extra bits, and a false return means it went beyond the range.
    ASSERT_TRUE(RoundToReal(Got, Again));
    EXPECT_EQ(static_cast<long double>(Again), static_cast<long double>(Got));
    // Zero selects an exact comparison in extended, for results that must come out without any
    // error, such as 5! = 120 or the zero of an underflow.
    if (RelTol == 0) {
        EXPECT_EQ(static_cast<long double>(Got), Want);
    } else {
        // The tolerance grows with the size of the result: for Want = 1024 and 1E-11 it would be
        // about 1E-8. The absolute value keeps it positive for negative results, which would
        // otherwise never pass.
        EXPECT_NEAR(static_cast<double>(Got), static_cast<double>(Want),
                    RelTol * std::fabs(static_cast<double>(Want)));
    }
}

TEST_F(RealFunctions, UnaryTable) {
    for (const auto& C : UnaryCases) {
        SCOPED_TRACE(C.Name);
        // Neither start value suits a successful row: 77 is no row's Want, and ceArgError is not
        // ceOk. A function that forgets to store its result or its ceOk is therefore noticed.
        TReal R = Real(77);
        CalcError Code = ceArgError;
        // The function sees the rounded argument, not the decimal in the table. Near 1 reals are
        // 2^-39 apart, about 1.8E-12, so 1.0000001 stays above 1 and still tests the limit of
        // ArcSin.
        C.Fn(Real(C.Arg), R, Code);
        ExpectResult(R, Code, C.Code, C.Want, C.RelTol);
    }
}

using Binary = void (*)(TReal, TReal, TReal&, CalcError&);

// A is the base or the radicand and X the exponent or the degree: "27 root 3" has A = 27 and X =
// 3. Want and RelTol follow the rules of UnaryCase.
struct BinaryCase {
    const char* Name;
    Binary Fn;
    long double A, X;
    CalcError Code;
    long double Want;
    double RelTol;
};

// The rows tell limits on the arguments from limits on the result. 1.0001^32768 is only about 26,
// yet 32768 is refused as an exponent. 2^126 fits, while 2^127 is one step above the largest real,
// 2^127 - 2^87. A tiny result is 0 with ceOk for 0.5^200, but 10^-40 must report ceOverflow, as
// 10^40 is no real. A zero base gives 0 for each exponent listed, 0 and -1 included.
const BinaryCase BinaryCases[] = {
    {"2^10", CalcPower, 2, 10, ceOk, 1024, 0},
    {"(-2)^3", CalcPower, -2, 3, ceOk, -8, 0},
    {"(-2)^2", CalcPower, -2, 2, ceOk, 4, 0},
    {"2^-2", CalcPower, 2, -2, ceOk, 0.25L, 0},
    {"5^0", CalcPower, 5, 0, ceOk, 1, 0},
    {"2^0.5", CalcPower, 2, 0.5L, ceOk, 1.4142135623730950488L, Near},
    {"(-8)^0.5", CalcPower, -8, 0.5L, ceArgNegative, 0, 0},
    {"0^-1", CalcPower, 0, -1, ceOk, 0, 0},
    {"0^0", CalcPower, 0, 0, ceOk, 0, 0},
    {"0^-0.5", CalcPower, 0, -0.5L, ceOk, 0, 0},
    {"2^40000", CalcPower, 2, 40000, ceArgOutOfLimits, 0, 0},
    {"1.0001^32768 beyond the exponent limit", CalcPower, 1.0001L, 32768, ceArgOutOfLimits, 0, 0},
    {"2^200", CalcPower, 2, 200, ceOverflow, 0, 0},
    {"2^126", CalcPower, 2, 126, ceOk, P2(126), 0},
    {"2^127", CalcPower, 2, 127, ceOverflow, 0, 0},
    {"10^-40", CalcPower, 10, -40, ceOverflow, 0, 0},
    {"10^38.5", CalcPower, 10, 38.5L, ceArgOutOfLimits, 0, 0},
    {"10^-50.5 underflows to 0", CalcPower, 10, -50.5L, ceOk, 0, 0},
    // A small base to a large negative power: the repeated product falls
    // below the smallest real, and its reciprocal is no real.
    {"0.1^-40", CalcPower, 0.1L, -40, ceOverflow, 0, 0},
    {"0.5^-127", CalcPower, 0.5L, -127, ceOverflow, 0, 0},
    {"0.5^-126", CalcPower, 0.5L, -126, ceOk, P2(126), 0},
    {"0.5^200 underflows to 0", CalcPower, 0.5L, 200, ceOk, 0, 0},

    {"27 root 3", CalcRoot, 27, 3, ceOk, 3, 0},
    {"-27 root 3", CalcRoot, -27, 3, ceOk, -3, 0},
    {"-32 root 5", CalcRoot, -32, 5, ceOk, -2, Near},
    {"16 root 4", CalcRoot, 16, 4, ceOk, 2, Near},
    {"-16 root 2", CalcRoot, -16, 2, ceArgNegative, 0, 0},
    {"16 root 2.5", CalcRoot, 16, 2.5L, ceArgError, 0, 0},
    {"16 root 0", CalcRoot, 16, 0, ceArgError, 0, 0},
    {"16 root -2", CalcRoot, 16, -2, ceArgError, 0, 0},
    {"0 root 0 fails the degree test first", CalcRoot, 0, 0, ceArgError, 0, 0},
    {"0 root 5", CalcRoot, 0, 5, ceOk, 0, 0},
    {"2 root 40000", CalcRoot, 2, 40000, ceArgOutOfLimits, 0, 0},
    {"-2 root 40000", CalcRoot, -2, 40000, ceArgOutOfLimits, 0, 0},
};

// Works as UnaryTable does, with the same start values for R and Code; both operands are rounded
// to reals before the call.
TEST_F(RealFunctions, BinaryTable) {
    for (const auto& C : BinaryCases) {
        SCOPED_TRACE(C.Name);
        TReal R = Real(77);
        CalcError Code = ceArgError;
        C.Fn(Real(C.A), Real(C.X), R, Code);
        ExpectResult(R, Code, C.Code, C.Want, C.RelTol);
    }
}

// 32! as the function builds it: each partial product rounded to 40
// significant bits, halfway away from zero. All of them are integers below
// 2^128, so 128-bit integers do this exactly.
__extension__ typedef unsigned __int128 U128;

// Multiplies upwards from 2, since another order would round at other points. N = 0 or 1 skips the
// loop and gives 1. N may be at most 34: 35! is about 1E40 and would wrap around in 128 bits.
long double ReferenceFactorial(int N) {
    U128 R = 1;
    for (int I = 2; I <= N; ++I) {
        R *= static_cast<unsigned>(I);
        // Counts the bits up to the highest one set, 7 for 120. Up to 40 bits the product is
        // already a real and stays as it is.
        int Bits = 0;
        for (U128 T = R; T != 0; T >>= 1) ++Bits;
        if (Bits > 40) {
            const int Shift = Bits - 40;
            // Adding half a unit of the last kept bit before the shifts rounds halfway cases up.
            // 19! = 121645100408832000 has 57 bits, so Shift is 17; it lies exactly halfway and
            // becomes 121645100408897536, which is 2^16 more.
            R = ((R + (U128{1} << (Shift - 1))) >> Shift) << Shift;
        }
    }
    // At most 40 significant bits are left, so the conversion to extended is exact.
    return static_cast<long double>(R);
}

TEST_F(RealFunctions, FactorialCarriesTheRoundingOfEveryStep) {
    TReal R;
    CalcError Code = ceArgError;
    CalcFactorial(Real(32), R, Code);
    ASSERT_EQ(Code, ceOk);
    // Compared to the last bit. The tolerance of 1E-10 in UnaryTable would let pass a factorial
    // that was rounded only once at the end.
    EXPECT_EQ(static_cast<long double>(R), ReferenceFactorial(32));
    // Not the exact 32! = 263130836933693530167218012160000000: the noise
    // of the real type shows in the fifteen digits of the display.
    EXPECT_EQ(ScientificText(R), " 2.63130836933810E+0035");
}

TEST_F(RealFunctions, IntegerPowerRoundsEveryProduct) {
    // 3^30 = 205891132094649 needs 48 bits; each step is rounded to 40.
    long double Want = 3;
    // Want starts as 3^1, so 29 products lead to 3^30. Up to 3^25 they fit in 40 bits; 3^26 =
    // 2541865828329 needs 42 and is rounded to 2541865828328, and later products build on that.
    for (int I = 2; I <= 30; ++I) Want = Real(Want * 3);
    TReal R;
    CalcError Code = ceArgError;
    CalcPower(Real(3), Real(30), R, Code);
    ASSERT_EQ(Code, ceOk);
    EXPECT_EQ(static_cast<long double>(R), Want);
    // The exact power is odd and 48 bits long, so no real equals it. This catches a power computed
    // in wider precision and returned unrounded.
    EXPECT_NE(static_cast<long double>(R), 205891132094649.0L);
}

} // namespace
