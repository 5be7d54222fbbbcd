#include "calc/real_text.h"

#include "tests/calc/real_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

struct TextCase {
    long double Value; // a real already, unless the row says otherwise
    const char* Text;
};

// Fixed notation: the decimal digits of the exact binary value, rounded
// half up at the tenth decimal.
const TextCase FixedCases[] = {
    {0, "0.0000000000"},
    {2.5L, "2.5000000000"},
    {-2.5L, "-2.5000000000"},
    {5, "5.0000000000"},
    {99999.5L, "99999.5000000000"},
    {100000, "100000.0000000000"},
    // 2^-11 = 0.00048828125 exactly: a halfway case, rounded up.
    {P2(-11), "0.0004882813"},
    {-P2(-11), "-0.0004882813"},
    {3 * P2(-11), "0.0014648438"}, // 0.00146484375
    // 2^-34 = 5.82...E-11 rounds up to one unit, 2^-35 = 2.91...E-11 down to 0,
    // and a negative value keeps its "-" even then.
    {P2(-34), "0.0000000001"},
    {P2(-35), "0.0000000000"},
    {-P2(-35), "-0.0000000000"},
    // Carries through every digit.
    {1 - P2(-39), "1.0000000000"},   // 0.99999999999818...
    {10 - P2(-36), "10.0000000000"}, // 9.99999999998544...
    // 2^30 + 2^-9 = 1073741824.001953125: only 18 significant digits are
    // produced, so the tenth decimal place comes out as rounded at the eighth.
    {P2(30) + P2(-9), "1073741824.0019531300"},
    {P2(40) - 1, "1099511627775.0000000000"},
};

TEST(FixedText, Table) {
    for (const auto& C : FixedCases) {
        SCOPED_TRACE(C.Text);
        EXPECT_EQ(FixedText(Real(C.Value)), C.Text);
    }
}

TEST(FixedText, ThirdsShowTenDecimals) {
    EXPECT_EQ(FixedText(Real(1.0L / 3)), "0.3333333333");
    EXPECT_EQ(FixedText(Real(2.0L / 3)), "0.6666666667");
    EXPECT_EQ(FixedText(Real(-2.0L / 3)), "-0.6666666667");
}

// Scientific notation: 23 characters, 15 significant digits half up.
const TextCase ScientificCases[] = {
    {100000, " 1.00000000000000E+0005"},
    {123456, " 1.23456000000000E+0005"},
    {-400000, "-4.00000000000000E+0005"},
    {-399999, "-3.99999000000000E+0005"},
    {0.5L, " 5.00000000000000E-0001"},
    {0, " 0.00000000000000E+0000"},
    // 2^100 = 1267650600228229401496703205376
    {P2(100), " 1.26765060022823E+0030"},
    // 9876543210 + 1/64 = 9876543210.015625: sixteen digits, a halfway case.
    {9876543210.0L + P2(-6), " 9.87654321001563E+0009"},
    {-(9876543210.0L + P2(-6)), "-9.87654321001563E+0009"},
    // The ends of the range: 2^127 - 2^87 = 1.70141183460314489...E38 and
    // 2^-128 = 2.938735877055718769...E-39.
    {P2(127) - P2(87), " 1.70141183460314E+0038"},
    {P2(-128), " 2.93873587705572E-0039"},
};

TEST(ScientificText, Table) {
    for (const auto& C : ScientificCases) {
        SCOPED_TRACE(C.Text);
        const std::string S = ScientificText(Real(C.Value));
        EXPECT_EQ(S, C.Text);
        EXPECT_EQ(S.size(), 23u);
    }
}

struct ReadCase {
    std::string Text;
    long double Value; // read in extended, then rounded to a real
};

std::string Zeros(int N) {
    return std::string(N, '0');
}

const ReadCase ReadCases[] = {
    {"5", 5},
    {"   5", 5},
    {"+5", 5},
    {"-5", -5},
    {" -5", -5},
    {"  +12.25", 12.25L},
    {"5.", 5},
    {".5", 0.5L},
    {".", 0},
    {"-.", 0},
    {"0005", 5},
    {"00.50", 0.5L},
    {"1.5E3", 1500},
    {"1.5e3", 1500},
    {"1.5E+3", 1500},
    {"1.5E-3", 1.5e-3L},
    {"2e0", 2},
    {" 1.00000000000000E+0005", 100000},
    {"4.00000000000000E+0005", 400000},
    {"-4.00000000000000E+0005", -400000},
    {"1e00000000000000000000000000003", 1000},
    {"0.1", 0.1L},
    {"3.1415926536", 3.1415926536L},
    {"9999999999999999999999999999", 9999999999999999999999999999.0L},
    // The exponent must stay below 4999 in magnitude, whatever the digits.
    {"0." + Zeros(4997) + "1E4998", 1},
    {"0." + Zeros(4998) + "1E4999", 0},
    {"1" + Zeros(4998) + "E-4998", 1},
    {"1" + Zeros(4999) + "E-4999", 0},
    // Values outside the range of a real.
    {"1.7E38", 1.7e38L},
    {"1E39", 0},
    {"-1E39", 0},
    {"3E-39", 3e-39L},
    {"1E-39", 0},
    // Anything else, or anything left over, reads as 0.
    {"", 0},
    {" ", 0},
    {"-", 0},
    {"+", 0},
    {"E5", 0},
    {"1E", 0},
    {"1E+", 0},
    {"1E5.", 0},
    {"5 ", 0},
    {"5x", 0},
    {"--5", 0},
    {"+-5", 0},
    {"- 5", 0},
    {"1.2.3", 0},
    {"\t5", 0},
    {"1,5", 0},
    {"OverFlow", 0},
    {"Argument<0", 0},
    {"Division By Zero", 0},
};

TEST(ReadRealText, Grammar) {
    for (const auto& C : ReadCases) {
        SCOPED_TRACE(C.Text.size() > 40 ? C.Text.substr(C.Text.size() - 20) : C.Text);
        TReal Want;
        ASSERT_TRUE(RoundToReal(C.Value, Want));
        EXPECT_EQ(static_cast<long double>(ReadRealText(C.Text)), static_cast<long double>(Want));
    }
}

TEST(ReadRealText, ReadsBackWhatIsShown) {
    // Every shown text of a value reads back to a real that shows the same.
    const long double Values[] = {123456, -400000, 1.0L / 3, 99999.5L, 2.5e30L, -7.25e-5L, P2(126)};
    for (long double V : Values) {
        const TReal R = Real(V);
        SCOPED_TRACE(static_cast<double>(V));
        EXPECT_EQ(ScientificText(ReadRealText(ScientificText(R))), ScientificText(R));
        EXPECT_EQ(FixedText(ReadRealText(FixedText(R))), FixedText(R));
    }
}

} // namespace
