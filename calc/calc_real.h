#pragma once

// The calculator's number type: a binary real with a 40-bit significand
// (39 stored bits under an implied leading 1) and an 8-bit exponent.
// Its non-zero magnitudes run from 2^-128 up to just below 2^127.
//
// All arithmetic is done in long double (the 80-bit extended type on
// x86-64) and every value that is stored goes through RoundToReal, so that
// the calculator shows exactly the rounding noise of this narrower type.

class TReal {
public:
    constexpr TReal() = default;

    // Reals take part in arithmetic as extended values.
    constexpr operator long double() const { return Value; }

    // A literal that the caller knows to be a real already (constants
    // written out bit for bit). Tests check each one against RoundToReal.
    static constexpr TReal Exact(long double X) { return TReal(X); }

private:
    constexpr explicit TReal(long double X) : Value(X) {}
    friend bool RoundToReal(long double X, TReal& Out);

    long double Value = 0.0L;
};

// Exponent limits of the type: the smallest magnitude is 2^RealMinExp and
// every magnitude is below 2^RealMaxExp.
inline constexpr int RealMinExp = -128;
inline constexpr int RealMaxExp = 127;
inline constexpr int RealSignificandBits = 40;

// Rounds X to 40 significant bits, halfway cases away from zero. A rounded
// magnitude below 2^-128 becomes 0 (there are no denormals and no negative
// zero). Returns false, with Out set to 0, when the rounded magnitude is
// 2^127 or more or X is not a number: the value does not fit the type.
bool RoundToReal(long double X, TReal& Out);

// The largest and the smallest positive real.
TReal MaxRealValue();
TReal MinRealValue();

// True when X has no fractional part.
bool IsInteger(TReal X);
