#include "calc/real_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Value = 0.Digits * 10^Point, Digits without leading or trailing zeros;
// empty Digits is zero.
struct TDecimal {
    std::string Digits;
    int Point = 0;
};

void StripTrailingZeros(TDecimal& V) {
    while (!V.Digits.empty() && V.Digits.back() == '0') V.Digits.pop_back();
    if (V.Digits.empty()) V.Point = 0;
}

// The exact decimal expansion of a finite magnitude. A binary fraction
// always ends after finitely many decimals, so nothing is rounded here.
TDecimal ExactDecimal(long double Magnitude) {
    TDecimal V;
    if (Magnitude == 0.0L) return V;
    int Exp = 0;
    const long double Fraction = std::frexp(Magnitude, &Exp);
    std::uint64_t Significand = static_cast<std::uint64_t>(std::ldexp(Fraction, 64));
    int BinExp = Exp - 64;
    while (Significand % 2 == 0) {
        Significand /= 2;
        ++BinExp;
    }
    // Little-endian decimal digits of the integer Significand * 2^BinExp,
    // or of Significand * 5^-BinExp with -BinExp decimals.
    std::vector<std::uint8_t> Num;
    for (; Significand != 0; Significand /= 10) Num.push_back(Significand % 10);
    const unsigned Factor = BinExp >= 0 ? 2 : 5;
    const int Times = BinExp >= 0 ? BinExp : -BinExp;
    for (int T = 0; T < Times; ++T) {
        unsigned Carry = 0;
        for (auto& D : Num) {
            const unsigned P = D * Factor + Carry;
            D = static_cast<std::uint8_t>(P % 10);
            Carry = P / 10;
        }
        for (; Carry != 0; Carry /= 10) Num.push_back(static_cast<std::uint8_t>(Carry % 10));
    }
    const int Decimals = BinExp >= 0 ? 0 : -BinExp;
    for (auto It = Num.rbegin(); It != Num.rend(); ++It) V.Digits.push_back(char('0' + *It));
    V.Point = static_cast<int>(Num.size()) - Decimals;
    StripTrailingZeros(V);
    return V;
}

// Keeps the first N significant digits (N may be 0 or less: then only a
// carry into the next place can survive), half up. V is exact, so a first
// dropped digit of 5 or more means at least half a unit was dropped.
TDecimal RoundDigits(TDecimal V, int N) {
    if (V.Digits.empty() || static_cast<int>(V.Digits.size()) <= N) return V;
    if (N < 0) return TDecimal();
    const bool Up = V.Digits[N] >= '5';
    V.Digits.resize(N);
    if (Up) {
        int I = N - 1;
        while (I >= 0 && V.Digits[I] == '9') V.Digits[I--] = '0';
        if (I < 0) {
            V.Digits.insert(V.Digits.begin(), '1');
            ++V.Point;
        } else {
            ++V.Digits[I];
        }
    }
    StripTrailingZeros(V);
    return V;
}

// The digit of V in the decimal place 10^Place.
char DigitAt(const TDecimal& V, int Place) {
    const int K = V.Point - 1 - Place;
    return K >= 0 && K < static_cast<int>(V.Digits.size()) ? V.Digits[K] : '0';
}

constexpr int FixedDecimals = 10;
constexpr int FixedMaxDigits = 18;
constexpr int ScientificDigits = 15;
constexpr int ExponentLimit = 4999;

bool IsDigit(char C) {
    return C >= '0' && C <= '9';
}

} // namespace

std::string FixedText(TReal X) {
    const long double V = X;
    int Keep = 0;
    TDecimal D = ExactDecimal(std::fabs(V));
    if (!D.Digits.empty()) {
        Keep = D.Point + FixedDecimals;
        if (Keep > FixedMaxDigits) Keep = FixedMaxDigits;
        D = RoundDigits(D, Keep);
    }
    std::string S;
    if (V < 0) S += '-';
    if (D.Point <= 0) {
        S += '0';
    } else {
        for (int Place = D.Point - 1; Place >= 0; --Place) S += DigitAt(D, Place);
    }
    S += '.';
    for (int Place = -1; Place >= -FixedDecimals; --Place) S += DigitAt(D, Place);
    return S;
}

std::string ScientificText(TReal X) {
    const long double V = X;
    const TDecimal D = RoundDigits(ExactDecimal(std::fabs(V)), ScientificDigits);
    const int Exponent = D.Digits.empty() ? 0 : D.Point - 1;
    std::string S(1, V < 0 ? '-' : ' ');
    for (int I = 0; I < ScientificDigits; ++I) {
        S += I < static_cast<int>(D.Digits.size()) ? D.Digits[I] : '0';
        if (I == 0) S += '.';
    }
    S += 'E';
    S += Exponent < 0 ? '-' : '+';
    std::string ExpDigits = std::to_string(Exponent < 0 ? -Exponent : Exponent);
    S += std::string(ExpDigits.size() < 4 ? 4 - ExpDigits.size() : 0, '0') + ExpDigits;
    return S;
}

TReal ReadRealText(std::string_view Text, bool* beyond) {
    const TReal Zero;
    if (beyond) *beyond = false;
    std::size_t I = 0;
    const std::size_t N = Text.size();
    while (I < N && Text[I] == ' ') ++I;

    bool Negative = false;
    if (I < N && (Text[I] == '+' || Text[I] == '-' || Text[I] == ' ')) Negative = Text[I++] == '-';

    std::string IntDigits, FracDigits;
    while (I < N && IsDigit(Text[I])) IntDigits += Text[I++];
    bool Point = false;
    if (I < N && Text[I] == '.') {
        Point = true;
        ++I;
        while (I < N && IsDigit(Text[I])) FracDigits += Text[I++];
    }
    if (IntDigits.empty() && !Point) return Zero;

    long Exponent = 0;
    if (I < N && (Text[I] == 'E' || Text[I] == 'e')) {
        ++I;
        bool ExpNegative = false;
        if (I < N && (Text[I] == '+' || Text[I] == '-')) ExpNegative = Text[I++] == '-';
        if (I == N || !IsDigit(Text[I])) return Zero;
        for (; I < N && IsDigit(Text[I]); ++I) {
            // Saturate: any value at the limit is refused anyway.
            if (Exponent < ExponentLimit) Exponent = Exponent * 10 + (Text[I] - '0');
        }
        if (Exponent >= ExponentLimit) {
            // Only a number that is too large: a tiny one is 0 indeed.
            if (beyond && !ExpNegative && I == N) *beyond = true;
            return Zero;
        }
        if (ExpNegative) Exponent = -Exponent;
    }
    if (I != N) return Zero;

    // The library reader is told a plain form it cannot take differently in
    // any locale: digits, a point, digits, an exponent.
    std::string Plain = (IntDigits.empty() ? "0" : IntDigits) + "." +
                        (FracDigits.empty() ? "0" : FracDigits) + "e" + std::to_string(Exponent);
    long double Value = 0.0L;
    const auto [Ptr, Ec] = std::from_chars(Plain.data(), Plain.data() + Plain.size(), Value);
    if (Ec != std::errc() || Ptr != Plain.data() + Plain.size()) return Zero;
    if (Negative) Value = -Value;
    TReal Result;
    if (!RoundToReal(Value, Result)) {
        if (beyond) *beyond = true;
        return Zero;
    }
    return Result;
}
