/*
 * Checks reading and setting the date and time through whichever clock service is installed. The
 * fixture tests put a fixed clock behind GetDate, GetTime, SetDate and SetTime, so results can be
 * compared exactly. The last test runs on the process's own clock in virtual mode, which keeps
 * ticking, and compares the system time before and after.
 */
#include "platform/dos/clock.h"
#include "platform/dos/dos_error.h"
#include "tests/support/fixed_clock.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// "09:05:07.25 on 5 March 2021", where the clock stands until something
// sets it.
struct timespec Start() {
    return LocalTime(2021, 3, 5, 9, 5, 7, 250000000);
}

class Clock : public ::testing::Test {
protected:
    TFixedClock Fixed{Start()};
    void SetUp() override { SetClockService(&Fixed); }
    // Fixed dies with the fixture, so the service pointer must be dropped first or it would
    // dangle.
    void TearDown() override { SetClockService(nullptr); }
};

TEST_F(Clock, ReadsDateAndTime) {
    uint16_t y, m, d, dow, h, mi, s, hu;
    GetDate(y, m, d, dow);
    GetTime(h, mi, s, hu);
    EXPECT_EQ(y, 2021);
    EXPECT_EQ(m, 3);
    EXPECT_EQ(d, 5);
    EXPECT_EQ(dow, 5); // a Friday
    EXPECT_EQ(h, 9);
    EXPECT_EQ(mi, 5);
    EXPECT_EQ(s, 7);
    EXPECT_EQ(hu, 25);
}

TEST_F(Clock, ADayTheMonthDoesNotHaveIsRefusedAndChangesNothing) {
    struct Case {
        uint16_t y, m, d;
        int rc;
    } cases[] = {
        {2021, 4, 31, deInvalidData}, {2023, 2, 29, deInvalidData},  {2021, 13, 1, deInvalidData},
        {2021, 1, 0, deInvalidData},  {1979, 12, 31, deInvalidData}, {2100, 1, 1, deInvalidData},
        {2024, 2, 29, deOk},          {2000, 2, 29, deOk},
    };
    for (const auto& c : cases) {
        // An accepted date moves the clock, so each case starts again from 5 March 2021, which the
        // refused cases compare against.
        Fixed.T = Start();
        EXPECT_EQ(SetDate(c.y, c.m, c.d), c.rc) << c.y << "-" << c.m << "-" << c.d;
        uint16_t y, m, d, dow;
        GetDate(y, m, d, dow);
        if (c.rc == deOk) {
            EXPECT_EQ(y * 10000 + m * 100 + d, c.y * 10000 + c.m * 100 + c.d);
        } else {
            EXPECT_EQ(y * 10000 + m * 100 + d, 20210305);
            EXPECT_FALSE(LastHostError().empty());
        }
    }
}

TEST_F(Clock, SetDateThenTimeAsTheDialogDoes) {
    // The refused date must not stop the time from being set: the day stays 5 March while the time
    // becomes 10:30.
    EXPECT_EQ(SetDate(2021, 4, 31), deInvalidData);
    ASSERT_EQ(SetTime(10, 30, 0, 0), deOk);
    uint16_t y, m, d, dow, h, mi, s, hu;
    GetDate(y, m, d, dow);
    GetTime(h, mi, s, hu);
    EXPECT_EQ(y * 10000 + m * 100 + d, 20210305);
    EXPECT_EQ(h * 10000 + mi * 100 + s, 103000);
    EXPECT_EQ(hu, 0);
    EXPECT_EQ(SetTime(24, 0, 0, 0), deInvalidData);
    EXPECT_EQ(SetTime(10, 60, 0, 0), deInvalidData);
    GetTime(h, mi, s, hu);
    EXPECT_EQ(h * 10000 + mi * 100 + s, 103000);
}

TEST(VirtualClockTest, ShowsWhatWasSetAndLeavesTheSystemClock) {
    const char* old = getenv("VARDLINK_CLOCK");
    setenv("VARDLINK_CLOCK", "virtual", 1);
    InitClock();
    if (old)
        setenv("VARDLINK_CLOCK", old, 1);
    else
        unsetenv("VARDLINK_CLOCK");
    SetClockService(nullptr);
    // Never go on to set anything unless it is the process's own clock.
    ASSERT_EQ(&CurrentClock(), &ProcessClock());
    time_t before = time(nullptr);
    ASSERT_EQ(SetDate(2030, 1, 2), deOk);
    ASSERT_EQ(SetTime(3, 4, 5, 0), deOk);
    uint16_t y, m, d, dow, h, mi, s, hu;
    GetDate(y, m, d, dow);
    GetTime(h, mi, s, hu);
    EXPECT_EQ(y * 10000 + m * 100 + d, 20300102);
    EXPECT_EQ(h * 100 + mi, 304);
    // This clock runs on after being set, so a second may pass before the reading.
    EXPECT_TRUE(s == 5 || s == 6) << s;
    EXPECT_LE(std::labs(long(time(nullptr) - before)), 5L);
    // The environment is restored by now, so this second call sets the clock up without the test's
    // override.
    InitClock();
}

} // namespace
