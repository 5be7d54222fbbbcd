/*
 * Tests the wait functions against two services: a virtual clock that moves at once and records
 * the waits, and the real delay on the monotonic clock. The functions go to whichever service is
 * installed, so the virtual clock's test must put the real one back for the tests after it. The
 * real waits are checked as minimums.
 */
#include "platform/lpt/delay.h"

#include "platform/lpt/monotonic_delay.h"
#include "platform/lpt/virtual_clock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <ctime>
#include <pthread.h>
#include <thread>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(VirtualClockTest, WaitsAdvanceInstantlyAndAreRecordedByKind) {
    VirtualClock clock(500);
    DelayService* previous = DelayInstall(&clock);
    EXPECT_EQ(previous, &DelayRealService());

    Delay(1);
    Delay(35);
    DelayMicros(50);
    DelayIdleMicros(120);
    Delay(0);
    clock.Advance(7);
    // The start of 500, the waits of 1000, 35000, 50 and 120 and the 7 from Advance make 36677.
    EXPECT_EQ(DelayNowMicros(), 500u + 1000 + 35000 + 50 + 120 + 7);
    // Delay(0) is recorded as a wait too, while Advance moves the time without being one.
    EXPECT_THAT(clock.Waits(), ElementsAre(1u, 35u, 0u));
    EXPECT_THAT(clock.MicroWaits(), ElementsAre(50u));
    EXPECT_THAT(clock.IdleWaits(), ElementsAre(120u));
    EXPECT_EQ(clock.TotalWaitMillis(), 36u);

    clock.ClearWaits();
    EXPECT_THAT(clock.Waits(), IsEmpty());
    // Installing null restores the real service and returns the one it replaces. This must happen
    // before clock goes out of scope, or later waits would use a destroyed object.
    EXPECT_EQ(DelayInstall(nullptr), &clock);
    EXPECT_EQ(DelayInstall(nullptr), &DelayRealService());
}

// The controller relies on every wait being a minimum; check the real delay
// on the real clock with each kind of wait.
TEST(MonotonicDelayTest, NoWaitEndsEarly) {
    struct Case {
        void (*wait)(unsigned);
        unsigned amount;
        int64_t nanos;
    };
    const Case cases[] = {{Delay, 1, 1'000'000},           {Delay, 9, 9'000'000},
                          {DelayMicros, 50, 50'000},       {DelayMicros, 1, 1'000},
                          {DelayIdleMicros, 100, 100'000}, {Delay, 0, 0}};
    for (int round = 0; round < 20; ++round) {
        for (const Case& c : cases) {
            const int64_t start = MonotonicNanos();
            c.wait(c.amount);
            const int64_t took = MonotonicNanos() - start;
            // Only the lower bound is checked, since a busy system may wake the thread late.
            EXPECT_GE(took, c.nanos) << "wait of " << c.amount << " in round " << round;
        }
    }
}

TEST(MonotonicDelayTest, NowMicrosFollowsTheMonotonicClock) {
    const uint64_t before = DelayNowMicros();
    Delay(2);
    const uint64_t after = DelayNowMicros();
    EXPECT_GE(after - before, 2000u);
    // The upper bound catches a wrong unit: in nanoseconds the 2 ms would already count as
    // 2,000,000.
    EXPECT_LT(after - before, 1'000'000u);
}

// A signal wakes the sleep early; the wait must still last its full time.
TEST(MonotonicDelayTest, SignalsDoNotShortenAWait) {
    struct sigaction action {};
    // The handler does nothing but must exist: SIGUSR1 would end the process by default, and an
    // ignored signal would not interrupt the sleep.
    action.sa_handler = [](int) {};
    struct sigaction old {};
    ASSERT_EQ(sigaction(SIGUSR1, &action, &old), 0);

    const pthread_t waiter = pthread_self();
    std::atomic<bool> done{false};
    std::thread pest([&] {
        while (!done) {
            pthread_kill(waiter, SIGUSR1);
            // At one signal every 300 microseconds or so, a wait of 5 ms is interrupted many times
            // over.
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    });
    for (int i = 0; i < 5; ++i) {
        const int64_t start = MonotonicNanos();
        Delay(5);
        EXPECT_GE(MonotonicNanos() - start, 5'000'000);
    }
    done = true;
    pest.join();
    // The old action comes back only after the join, when no further signal can be sent.
    sigaction(SIGUSR1, &old, nullptr);
}

} // namespace
