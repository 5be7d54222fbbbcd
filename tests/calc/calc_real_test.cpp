/*
 * Checks how RoundToReal narrows a long double to the 40 significant bits of a TReal, and how
 * range constants and IsInteger behave at the edges. A table pins chosen halfway, carry, overflow
 * and underflow inputs, then pseudo-random values are compared with ReferenceRound, which gets its
 * answer from integers. Comparisons go through long double and are mostly exact, so the inputs
 * need a long double with a 64-bit significand.
 */
#include "calc/calc_real.h"

#include "tests/calc/real_values.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace {

// Out is compared even when Fits is false, so an overflowing row also demands that the result be
// set to 0. Underflow differs: it yields 0 with Fits true.
struct RoundCase {
    const char* Name;
    long double In;
    bool Fits;
    long double Out;
};

// Spacing of reals in [1, 2) is 2^-39; in [2^126, 2^127) it is 2^87; the
// smallest real is 2^-128 and the reals just under it do not exist.
const RoundCase RoundCases[] = {
    {"zero", 0.0L, true, 0.0L},
    {"one", 1.0L, true, 1.0L},
    {"exact 40 bits", 1.0L + P2(-39), true, 1.0L + P2(-39)},
    {"halfway above 1 goes away from zero", 1.0L + P2(-40), true, 1.0L + P2(-39)},
    {"halfway below -1 goes away from zero", -(1.0L + P2(-40)), true, -(1.0L + P2(-39))},
    {"halfway to an even neighbour goes up too", 1.0L + 3 * P2(-40), true, 1.0L + P2(-38)},
    {"just below halfway goes down", 1.0L + P2(-40) - P2(-63), true, 1.0L},
    {"just above halfway goes up", 1.0L + P2(-40) + P2(-63), true, 1.0L + P2(-39)},
    {"negative just below halfway", -(1.0L + P2(-40) - P2(-63)), true, -1.0L},
    {"carry into the exponent", 2.0L - P2(-40), true, 2.0L},
    {"below the carry stays", 2.0L - P2(-39), true, 2.0L - P2(-39)},
    {"largest real", P2(127) - P2(87), true, P2(127) - P2(87)},
    {"just below halfway above the largest", P2(127) - P2(86) - P2(63), true, P2(127) - P2(87)},
    {"halfway above the largest overflows", P2(127) - P2(86), false, 0.0L},
    {"2^127 overflows", P2(127), false, 0.0L},
    {"negative 2^127 overflows", -P2(127), false, 0.0L},
    {"far beyond the range overflows", 1e4000L, false, 0.0L},
    {"infinity overflows", std::numeric_limits<long double>::infinity(), false, 0.0L},
    {"not a number does not fit", std::numeric_limits<long double>::quiet_NaN(), false, 0.0L},
    {"smallest real", P2(-128), true, P2(-128)},
    {"smallest negative real", -P2(-128), true, -P2(-128)},
    {"largest below 2^-127", P2(-127) - P2(-167), true, P2(-127) - P2(-167)},
    {"a value that rounds up to the smallest real is kept", P2(-128) - P2(-169), true, P2(-128)},
    {"40 bits below the smallest real become 0", P2(-128) - P2(-168), true, 0.0L},
    {"2^-129 becomes 0", P2(-129), true, 0.0L},
    {"negative tiny becomes 0", -P2(-140), true, 0.0L},
    {"extended denormal becomes 0", P2(-16440), true, 0.0L},
};

class RoundToRealTable : public testing::TestWithParam<RoundCase> {};

TEST_P(RoundToRealTable, RoundsAsTheTypeRequires) {
    const RoundCase& C = GetParam();
    // Starts from a nonzero value so that an expected 0 proves RoundToReal wrote its result.
    TReal R = TReal::Exact(123.0L);
    EXPECT_EQ(RoundToReal(C.In, R), C.Fits);
    EXPECT_EQ(static_cast<long double>(R), C.Out);
    // No negative zero: the type has none, and the display would show "-".
    EXPECT_FALSE(R == 0 && std::signbit(static_cast<long double>(R)));
}

INSTANTIATE_TEST_SUITE_P(Cases, RoundToRealTable, testing::ValuesIn(RoundCases),
                         [](const auto& Info) {
                             std::string N;
                             // Test names may hold only letters, digits and underscores, so "2^127
                             // overflows" becomes "2_127_overflows". Names that differ only in
                             // punctuation would collide.
                             for (const char* P = Info.param.Name; *P; ++P)
                                 N += std::isalnum(static_cast<unsigned char>(*P)) ? *P : '_';
                             return N;
                         });

// -0.0 compares equal to 0.0, so only signbit can tell them apart.
TEST(RoundToReal, NegativeZeroBecomesPlainZero) {
    TReal R;
    EXPECT_TRUE(RoundToReal(-0.0L, R));
    EXPECT_FALSE(std::signbit(static_cast<long double>(R)));
}

// An independent rounding by integer arithmetic on the 64-bit significand:
// keep the top 40 bits and add one when the 24 dropped bits are at least
// half of the last kept bit.
bool ReferenceRound(long double X, long double& Out) {
    Out = 0;
    if (X == 0) return true;
    int E = 0;
    // F lies in [0.5, 1), so scaling by 2^64 fills all 64 bits of M with the top bit set.
    const long double F = std::frexp(std::fabs(X), &E);
    const auto M = static_cast<std::uint64_t>(std::ldexp(F, 64));
    std::uint64_t Keep = M >> 24;
    // For 1 + 2^-40 the dropped bits are exactly 0x800000, so Keep goes from 2^39 to 2^39 + 1 and
    // Out becomes 1 + 2^-39.
    if ((M & 0xFFFFFFu) >= 0x800000u) ++Keep;
    // Rounding up 40 one-bits gives 2^40, one bit too many; halving it and raising E keeps the
    // value.
    if (Keep == (std::uint64_t{1} << 40)) {
        Keep >>= 1;
        ++E;
    }
    // The range is tested after the carry: 2^127 - 2^86 has E = 127 until rounding makes it 128,
    // and a value just under 2^-128 can still round up into range.
    if (E > 127) return false;
    if (E - 1 < -128) return true;
    Out = std::ldexp(static_cast<long double>(Keep), E - 40);
    if (X < 0) Out = -Out;
    return true;
}

TEST(RoundToReal, AgreesWithIntegerRoundingOverTheWholeRange) {
    std::mt19937_64 Gen(20240607);
    // Exponents run past both ends of the range, so overflow and underflow to 0 occur too.
    std::uniform_int_distribution<int> Exp(-140, 140);
    for (int I = 0; I < 20000; ++I) {
        // The forced top bit gives full 64-bit significands. For halfway values, the shifts and
        // the 1 leave the dropped 24 bits at exactly 0x800000.
        const std::uint64_t Bits = Gen() | (std::uint64_t{1} << 63);
        // Every fourth value sits exactly on a halfway point.
        const std::uint64_t Sig = I % 4 == 0 ? ((Bits >> 23) | 1) << 23 : Bits;
        long double X = std::ldexp(static_cast<long double>(Sig), Exp(Gen) - 64);
        if (I % 2) X = -X;
        long double Want = 0;
        const bool WantFits = ReferenceRound(X, Want);
        TReal Got;
        SCOPED_TRACE(testing::Message() << "X = " << static_cast<double>(X));
        ASSERT_EQ(RoundToReal(X, Got), WantFits);
        ASSERT_EQ(static_cast<long double>(Got), Want);
    }
}

TEST(RealType, RangeConstants) {
    EXPECT_EQ(static_cast<long double>(MaxRealValue()), P2(127) - P2(87));
    EXPECT_EQ(static_cast<long double>(MinRealValue()), P2(-128));
    // About 1.7E38 and 2.9E-39.
    EXPECT_NEAR(static_cast<double>(MaxRealValue()), 1.7014118346e38, 1e28);
    // Scaled up first, because at 1e-39 any tolerance of ordinary size would accept a wrong value.
    EXPECT_NEAR(static_cast<double>(MinRealValue()) * 1e39, 2.9387358771, 1e-9);
}

TEST(RealType, IsInteger) {
    // The last three rows are the extremes: the smallest fraction, a value whose spacing exceeds
    // 1, and a fraction held in the last bit alone.
    struct {
        long double X;
        bool Integer;
    } const Cases[] = {{0, true},      {5, true},         {-5, true},      {2.5L, false},
                       {-0.5L, false}, {P2(-128), false}, {P2(100), true}, {1.0L + P2(-39), false}};
    for (const auto& C : Cases) {
        TReal R;
        ASSERT_TRUE(RoundToReal(C.X, R));
        SCOPED_TRACE(static_cast<double>(C.X));
        EXPECT_EQ(IsInteger(R), C.Integer);
    }
}

} // namespace
