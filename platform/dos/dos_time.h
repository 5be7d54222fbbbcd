#pragma once
// The packed DOS date and time: date in the high word (day bits 0-4, month
// bits 5-8, year - 1980 bits 9-15), time in the low word (seconds / 2 bits
// 0-4, minutes bits 5-10, hours bits 11-15).

#include <cstdint>
#include <ctime>

struct DateTime {
    uint16_t Year = 1980, Month = 1, Day = 1, Hour = 0, Min = 0, Sec = 0;
};

void PackTime(const DateTime& dt, uint32_t& packed);
void UnpackTime(uint32_t packed, DateTime& dt);

// A host time as DOS shows a file's last change: local time, clamped to the
// range the packed form can hold, seconds halved.
uint32_t PackHostTime(time_t t);
