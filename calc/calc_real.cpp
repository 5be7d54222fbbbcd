#include "calc/calc_real.h"

#include <cmath>

bool RoundToReal(long double X, TReal& Out) {
    Out = TReal();
    if (std::isnan(X) || std::isinf(X)) return false;
    if (X == 0.0L) return true;

    int Exp = 0;
    // |Fraction| lies in [0.5, 1); scaled by 2^40 it holds the 40 bits we keep
    // above the binary point and the rest below it. Every step is exact, and
    // roundl rounds halfway cases away from zero, as the type requires.
    const long double Fraction = std::frexp(X, &Exp);
    long double Significand = std::round(std::ldexp(Fraction, RealSignificandBits));
    if (std::fabs(Significand) == std::ldexp(1.0L, RealSignificandBits)) {
        Significand /= 2;
        ++Exp;
    }
    // The value is now Significand * 2^(Exp - 40), with magnitude in
    // [2^(Exp-1), 2^Exp).
    if (Exp > RealMaxExp) return false;
    if (Exp - 1 < RealMinExp) return true;
    Out = TReal(std::ldexp(Significand, Exp - RealSignificandBits));
    return true;
}

TReal MaxRealValue() {
    // 40 one-bits below 2^127.
    return TReal::Exact(std::ldexp(1.0L, RealMaxExp) -
                        std::ldexp(1.0L, RealMaxExp - RealSignificandBits));
}

TReal MinRealValue() {
    return TReal::Exact(std::ldexp(1.0L, RealMinExp));
}

bool IsInteger(TReal X) {
    const long double V = X;
    return std::trunc(V) == V;
}
