#pragma once
// A clock of the test's own, installed with SetClockService: it stands
// still where the test puts it, and setting it moves it there. The system
// clock is never touched.
#include <ctime>

#include "platform/dos/clock.h"
#include "platform/dos/dos_error.h"
#include "tests/support/local_time.h"

class TFixedClock : public ClockService {
public:
    TFixedClock() = default;
    explicit TFixedClock(const struct timespec& at) : T(at) {}

    struct timespec T {};

    struct timespec Now() override {
        return T;
    }
    int SetNow(const struct timespec& t) override {
        T = t;
        return deOk;
    }
    // Moves the clock by hand to a local time.
    void Set(int y, int mo, int d, int h, int mi, int s, long ns = 0) {
        T = LocalTime(y, mo, d, h, mi, s, ns);
    }
};
