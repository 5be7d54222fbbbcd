/*
 * Checks packing dates into 32-bit DOS times and back, with the date in the high word and the time
 * in the low one. Seconds are stored halved, and host times outside 1980 to 2107 go to the nearest
 * end.
 */
#include "platform/dos/dos_time.h"

#include <gtest/gtest.h>

#include "tests/support/local_time.h"

namespace {

TEST(DosTime, PackAndUnpack) {
    struct Case {
        DateTime dt;
        uint32_t packed;
    } cases[] = {
        {{1980, 1, 1, 0, 0, 0}, 0x00210000},
        {{1995, 3, 5, 14, 7, 0}, (uint32_t(15 << 9 | 3 << 5 | 5) << 16) | (14 << 11 | 7 << 5)},
        {{2107, 12, 31, 23, 59, 58}, 0xFF9FBF7D},
    };
    // For the last case the date word is 127<<9 | 12<<5 | 31 = 0xFF9F and the time word 23<<11 |
    // 59<<5 | 29 = 0xBF7D.
    for (const auto& c : cases) {
        uint32_t p = 0;
        PackTime(c.dt, p);
        EXPECT_EQ(p, c.packed) << c.dt.Year;
        DateTime back;
        UnpackTime(c.packed, back);
        EXPECT_EQ(back.Year, c.dt.Year);
        EXPECT_EQ(back.Month, c.dt.Month);
        EXPECT_EQ(back.Day, c.dt.Day);
        EXPECT_EQ(back.Hour, c.dt.Hour);
        EXPECT_EQ(back.Min, c.dt.Min);
        EXPECT_EQ(back.Sec, c.dt.Sec);
    }
}

TEST(DosTime, OddSecondsAreHalvedDown) {
    uint32_t p = 0;
    PackTime({2021, 3, 5, 9, 5, 7}, p);
    DateTime back;
    UnpackTime(p, back);
    // 7 is stored as 3, which unpacks to 6.
    EXPECT_EQ(back.Sec, 6);
}

TEST(DosTime, HostTimesAreClampedToThePackedRange) {
    EXPECT_EQ(PackHostTime(0), 0x00210000u); // 1970 shows as 1980-01-01 00:00
    EXPECT_EQ(PackHostTime(time_t(1) << 40), 0xFF9FBF7Du);
    DateTime back;
    UnpackTime(PackHostTime(LocalTime(2021, 3, 5, 9, 5, 7).tv_sec), back);
    EXPECT_EQ(back.Year, 2021);
    EXPECT_EQ(back.Month, 3);
    EXPECT_EQ(back.Day, 5);
    EXPECT_EQ(back.Hour, 9);
    EXPECT_EQ(back.Min, 5);
    EXPECT_EQ(back.Sec, 6);
}

} // namespace
