#pragma once
// Moments of local time for tests that set clocks and file times: the
// program reads and shows both in local time, so the tests give them so.
#include <ctime>

// The moment a wall clock here shows as y-mo-d h:mi:s; ns adds nanoseconds.
// Whether summer time applies is left to the C library, as for the program.
inline struct timespec LocalTime(int y, int mo, int d, int h, int mi, int s = 0, long ns = 0) {
    struct tm tm {};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    tm.tm_isdst = -1;
    struct timespec t {};
    t.tv_sec = std::mktime(&tm);
    t.tv_nsec = ns;
    return t;
}
