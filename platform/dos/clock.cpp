/*
 * Reads and sets the date and time in DOS terms on top of a replaceable clock. GetDate and GetTime
 * split the current local time into fields. SetDate and SetTime check their arguments, replace
 * their own fields of that local time and send the result through SetLocal to the clock in use.
 * That is the installed clock if there is one, otherwise the one picked by InitClock.
 */
#include "platform/dos/clock.h"

#include "platform/dos/dos_error.h"
#include "platform/dos/host_error.h"

#include <cstdlib>
#include <cstring>

namespace {

class TSystemClock : public ClockService {
public:
    struct timespec Now() override {
        struct timespec t {};
        clock_gettime(CLOCK_REALTIME, &t);
        return t;
    }
    int SetNow(const struct timespec& t) override {
        if (clock_settime(CLOCK_REALTIME, &t) != 0) return HostFailure(errno, true);
        return deOk;
    }
};

// Leaves the machine's clock alone: setting it only stores the distance to the real time, and Now
// adds that back, so the time keeps running. Set one hour ahead, Offset is 3600000000000.
class TVirtualClock : public ClockService {
public:
    struct timespec Now() override {
        struct timespec t {};
        clock_gettime(CLOCK_REALTIME, &t);
        int64_t ns = int64_t(t.tv_sec) * 1000000000 + t.tv_nsec + Offset;
        t.tv_sec = time_t(ns / 1000000000);
        t.tv_nsec = long(ns % 1000000000);
        return t;
    }
    int SetNow(const struct timespec& t) override {
        struct timespec now {};
        clock_gettime(CLOCK_REALTIME, &now);
        Offset = (int64_t(t.tv_sec) - now.tv_sec) * 1000000000 + (t.tv_nsec - now.tv_nsec);
        return deOk;
    }

private:
    int64_t Offset = 0;
};

ClockService* Chosen = nullptr;
ClockService* Installed = nullptr;

ClockService& Clock() {
    if (Installed) return *Installed;
    // The choice is made on first use, so calling InitClock beforehand is optional.
    if (!Chosen) InitClock();
    return *Chosen;
}

bool IsLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// The month must be 1 to 12 because it indexes the table; SetDate tests it before calling here.
int DaysIn(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

struct tm LocalNow(struct timespec& ts) {
    ts = Clock().Now();
    struct tm tm {};
    time_t t = ts.tv_sec;
    localtime_r(&t, &tm);
    return tm;
}

int Refuse(const char* why) {
    SetHostErrorText(why);
    return deInvalidData;
}

int SetLocal(struct tm& tm, long nsec) {
    // Minus one makes mktime work out for itself whether daylight saving applies at the new
    // moment, rather than keep the flag of the current one.
    tm.tm_isdst = -1;
    time_t t = mktime(&tm);
    if (t == time_t(-1)) return Refuse("the clock cannot hold that moment");
    struct timespec ts {};
    ts.tv_sec = t;
    ts.tv_nsec = nsec;
    return Clock().SetNow(ts);
}

} // namespace

ClockService& SystemClock() {
    static TSystemClock clock;
    return clock;
}

ClockService& ProcessClock() {
    static TVirtualClock clock;
    return clock;
}

void InitClock() {
    const char* env = std::getenv("VARDLINK_CLOCK");
    Chosen = env && std::strcmp(env, "virtual") == 0 ? &ProcessClock() : &SystemClock();
}

// The clock is neither copied nor deleted here, so it must stay alive while installed; null goes
// back to the one InitClock chose.
void SetClockService(ClockService* clock) {
    Installed = clock;
}

ClockService& CurrentClock() {
    return Clock();
}

void GetDate(uint16_t& year, uint16_t& month, uint16_t& day, uint16_t& dayOfWeek) {
    struct timespec ts;
    struct tm tm = LocalNow(ts);
    year = uint16_t(tm.tm_year + 1900);
    month = uint16_t(tm.tm_mon + 1);
    day = uint16_t(tm.tm_mday);
    dayOfWeek = uint16_t(tm.tm_wday);
}

void GetTime(uint16_t& hour, uint16_t& min, uint16_t& sec, uint16_t& hund) {
    struct timespec ts;
    struct tm tm = LocalNow(ts);
    hour = uint16_t(tm.tm_hour);
    min = uint16_t(tm.tm_min);
    // In a leap second tm_sec can be 60; callers get 59 instead.
    sec = uint16_t(tm.tm_sec > 59 ? 59 : tm.tm_sec);
    hund = uint16_t(ts.tv_nsec / 10000000);
}

int SetDate(uint16_t year, uint16_t month, uint16_t day) {
    ClearHostError();
    // The years DOS can keep.
    if (year < 1980 || year > 2099 || month < 1 || month > 12 || day < 1 ||
        day > DaysIn(year, month))
        return Refuse("there is no such date");
    struct timespec ts;
    struct tm tm = LocalNow(ts);
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    // The fraction of the current second is carried over, so that a change of date does not reset
    // it.
    return SetLocal(tm, ts.tv_nsec);
}

int SetTime(uint16_t hour, uint16_t min, uint16_t sec, uint16_t hund) {
    ClearHostError();
    if (hour > 23 || min > 59 || sec > 59 || hund > 99) return Refuse("there is no such time");
    struct timespec ts;
    struct tm tm = LocalNow(ts);
    tm.tm_hour = hour;
    tm.tm_min = min;
    tm.tm_sec = sec;
    return SetLocal(tm, long(hund) * 10000000);
}
