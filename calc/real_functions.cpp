#include "calc/real_functions.h"

#include "calc/real_text.h"

#include <cmath>

TReal MaxReal;
TReal Eps;
TReal LnMax;

void InitRealFunctions() {
    // Read from text, as the constants were always written, so that they are
    // the reals nearest to the decimal values and not some binary neighbour.
    MaxReal = ReadRealText("1.7E38");
    Eps = ReadRealText("1E-10");
    RoundToReal(std::log(static_cast<long double>(MaxReal)), LnMax);
}

namespace {

void Fail(CalcError Error, TReal& Result, CalcError& Code) {
    Result = TReal();
    Code = Error;
}

// Gives an extended result back as a real. The tests before each
// computation keep results inside the range; where a result still does not
// fit, that is an overflow and is reported as one.
void Give(long double Value, TReal& Result, CalcError& Code) {
    Code = RoundToReal(Value, Result) ? ceOk : ceOverflow;
}

// An intermediate value that is rounded to a real before it is used.
bool Stored(long double Value, long double& Out) {
    TReal R;
    const bool Fits = RoundToReal(Value, R);
    Out = R;
    return Fits;
}

} // namespace

void CalcPower(TReal A, TReal X, TReal& Result, CalcError& Code) {
    const long double a = A, x = X;
    if (a == 0) return Give(0, Result, Code);
    if (IsInteger(X)) {
        if (std::fabs(x) > CalcIntLimit) return Fail(ceArgOutOfLimits, Result, Code);
        long n = static_cast<long>(std::trunc(x));
        if (n == 0) return Give(1, Result, Code);
        const bool Reciprocal = n < 0;
        if (Reciprocal) n = -n;
        // Repeated multiplication works for negative bases too; the test
        // looks at |A|^|n| also for a negative exponent.
        long double R = a;
        for (long i = 2; i <= n; ++i) {
            if (std::fabs(R) > MaxReal / std::fabs(a)) return Fail(ceOverflow, Result, Code);
            if (!Stored(R * a, R)) return Fail(ceOverflow, Result, Code);
        }
        if (Reciprocal) {
            // A power of a small base can fall below the smallest real on the
            // way; its reciprocal is then far beyond the largest one.
            if (R == 0) return Fail(ceOverflow, Result, Code);
            R = 1 / R;
        }
        return Give(R, Result, Code);
    }
    if (a < 0) return Fail(ceArgNegative, Result, Code);
    const long double L = x * std::log(a);
    if (L > LnMax) return Fail(ceArgOutOfLimits, Result, Code);
    Give(std::exp(L), Result, Code);
}

void CalcRoot(TReal A, TReal N, TReal& Result, CalcError& Code) {
    const long double a = A, nn = N;
    if (nn <= 0 || !IsInteger(N)) return Fail(ceArgError, Result, Code);
    if (a == 0) return Give(0, Result, Code);
    if (nn > CalcIntLimit) return Fail(ceArgOutOfLimits, Result, Code);
    const long n = static_cast<long>(std::trunc(nn));
    bool Negative = false;
    if (a < 0) {
        if (n % 2 == 0) return Fail(ceArgNegative, Result, Code);
        Negative = true;
    }
    const long double L = (1 / nn) * std::log(std::fabs(a));
    if (L > LnMax) return Fail(ceArgOutOfLimits, Result, Code);
    long double R = 0;
    if (!Stored(std::exp(L), R)) return Fail(ceOverflow, Result, Code);
    Give(Negative ? -R : R, Result, Code);
}

void CalcSquare(TReal X, TReal& Result, CalcError& Code) {
    const long double x = X;
    if (x != 0 && std::fabs(x) >= MaxReal / std::fabs(x)) return Fail(ceOverflow, Result, Code);
    Give(x * x, Result, Code);
}

void CalcExp(TReal X, TReal& Result, CalcError& Code) {
    const long double x = X;
    if (x > LnMax) return Fail(ceOverflow, Result, Code);
    Give(std::exp(x), Result, Code);
}

void CalcLog10(TReal X, TReal& Result, CalcError& Code) {
    const long double x = X;
    if (x <= 0) return Fail(ceArgNotPositive, Result, Code);
    Give(std::log(x) / std::log(10.0L), Result, Code);
}

void CalcFactorial(TReal X, TReal& Result, CalcError& Code) {
    const long double x = X;
    if (!IsInteger(X)) return Fail(ceArgNegative, Result, Code);
    if (x < 0) return Fail(ceArgNotPositive, Result, Code);
    if (x > CalcIntLimit) return Fail(ceOverflow, Result, Code);
    const long n = static_cast<long>(std::trunc(x));
    long double R = 1;
    for (long i = 2; i <= n; ++i) {
        const long double I = static_cast<long double>(i);
        if (R * I >= MaxReal / I) return Fail(ceOverflow, Result, Code);
        if (!Stored(R * I, R)) return Fail(ceOverflow, Result, Code);
    }
    Give(R, Result, Code);
}

void CalcTan(TReal X, TReal& Result, CalcError& Code) {
    const long double x = X;
    const long double c = std::cos(x);
    if (std::fabs(c) < Eps) return Fail(ceDivByZero, Result, Code);
    Give(std::sin(x) / c, Result, Code);
}

void CalcArcSin(TReal X, TReal& Result, CalcError& Code) {
    const long double x = X;
    if (std::fabs(x) > 1) return Fail(ceArgOutOfLimits, Result, Code);
    if (x == 1) return Give(HalfPiReal, Result, Code);
    if (x == -1) return Give(-static_cast<long double>(HalfPiReal), Result, Code);
    Give(std::atan(x / std::sqrt(1 - x * x)), Result, Code);
}

void CalcArcCos(TReal X, TReal& Result, CalcError& Code) {
    const long double x = X;
    if (std::fabs(x) > 1) return Fail(ceArgOutOfLimits, Result, Code);
    if (x == 0) return Give(HalfPiReal, Result, Code);
    long double R = std::atan(std::sqrt(1 - x * x) / x);
    if (x < 0) R += PiExtended;
    Give(R, Result, Code);
}

// The hyperbolic functions refuse arguments above LnMax, where e^X leaves
// the range. Below -LnMax e^-X grows instead, and the result is an overflow
// only where it really lies beyond the range of a real (about -88.72 for
// sinh and cosh; tanh tends to -1 and never overflows there).
void CalcSinh(TReal X, TReal& Result, CalcError& Code) {
    const long double x = X;
    if (x > LnMax) return Fail(ceOverflow, Result, Code);
    Give((std::exp(x) - std::exp(-x)) / 2, Result, Code);
}

void CalcCosh(TReal X, TReal& Result, CalcError& Code) {
    const long double x = X;
    if (x > LnMax) return Fail(ceOverflow, Result, Code);
    Give((std::exp(x) + std::exp(-x)) / 2, Result, Code);
}

void CalcTanh(TReal X, TReal& Result, CalcError& Code) {
    const long double x = X;
    if (x > LnMax) return Fail(ceOverflow, Result, Code);
    if (x < 0) {
        // Divided through by e^-X, which far out exceeds even the extended
        // range: e^2X only falls to 0 and the quotient to -1.
        const long double E2 = std::exp(2 * x);
        return Give((E2 - 1) / (E2 + 1), Result, Code);
    }
    const long double Ep = std::exp(x), Em = std::exp(-x);
    Give((Ep - Em) / (Ep + Em), Result, Code);
}

void CalcArSinh(TReal X, TReal& Result, CalcError& Code) {
    // The function is odd. Computed on |X|, the sum X + sqrt(X^2 + 1)
    // cannot cancel, as it does for a negative X of large magnitude.
    const long double x = X;
    const long double a = std::fabs(x);
    long double t = 0;
    if (!Stored(a + std::sqrt(a * a + 1), t)) return Fail(ceOverflow, Result, Code);
    const long double R = std::log(t);
    Give(x < 0 ? -R : R, Result, Code);
}

void CalcArCosh(TReal X, TReal& Result, CalcError& Code) {
    const long double x = X;
    // Between -1 and 1 the square root below has no value.
    if (std::fabs(x) < 1) return Fail(ceArgError, Result, Code);
    long double t = 0;
    if (!Stored(x + std::sqrt(x * x - 1), t)) return Fail(ceOverflow, Result, Code);
    if (t <= 0) return Fail(ceArgNotPositive, Result, Code);
    Give(std::log(t), Result, Code);
}

void CalcArTanh(TReal X, TReal& Result, CalcError& Code) {
    const long double x = X;
    if (x == 1) return Fail(ceArgError, Result, Code);
    long double t = 0;
    if (!Stored((1 + x) / (1 - x), t)) return Fail(ceOverflow, Result, Code);
    if (t <= 0) return Fail(ceArgNotPositive, Result, Code);
    Give(std::log(t) / 2, Result, Code);
}
