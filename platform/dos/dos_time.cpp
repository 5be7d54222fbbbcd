/*
 * Converts between date fields, host time and the packed 32-bit DOS form, whose date half is on
 * top so that packed valid dates compare in time order.
 */
#include "platform/dos/dos_time.h"

// 2024-03-15 14:30:45 packs to 0x586F73D6 and unpacks with 44 seconds. The year must be within
// 1980 to 2107: the 7-bit mask would turn 2108 into 1980.
void PackTime(const DateTime& dt, uint32_t& packed) {
    uint32_t date =
        (uint32_t(dt.Year - 1980) & 0x7F) << 9 | (dt.Month & 0x0F) << 5 | (dt.Day & 0x1F);
    uint32_t time = (dt.Hour & 0x1F) << 11 | (dt.Min & 0x3F) << 5 | ((dt.Sec / 2) & 0x1F);
    packed = date << 16 | time;
}

void UnpackTime(uint32_t packed, DateTime& dt) {
    uint16_t date = uint16_t(packed >> 16), time = uint16_t(packed);
    dt.Year = uint16_t(1980 + (date >> 9));
    dt.Month = (date >> 5) & 0x0F;
    dt.Day = date & 0x1F;
    dt.Hour = time >> 11;
    dt.Min = (time >> 5) & 0x3F;
    dt.Sec = uint16_t((time & 0x1F) * 2);
}

uint32_t PackHostTime(time_t t) {
    struct tm tm {};
    DateTime dt;
    if (!localtime_r(&t, &tm) || tm.tm_year + 1900 < 1980) {
        dt = DateTime{}; // 1980-01-01 00:00:00
    } else if (tm.tm_year + 1900 > 2107) {
        dt = DateTime{2107, 12, 31, 23, 59, 58};
    } else {
        dt.Year = uint16_t(tm.tm_year + 1900);
        dt.Month = uint16_t(tm.tm_mon + 1);
        dt.Day = uint16_t(tm.tm_mday);
        dt.Hour = uint16_t(tm.tm_hour);
        dt.Min = uint16_t(tm.tm_min);
        // A leap second (60) would come back from unpacking as 60, which no clock time has.
        dt.Sec = uint16_t(tm.tm_sec > 59 ? 58 : tm.tm_sec);
    }
    uint32_t packed;
    PackTime(dt, packed);
    return packed;
}
