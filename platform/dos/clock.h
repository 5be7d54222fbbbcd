#pragma once
// The date and time services. The clock behind them is a service: the
// system's (setting it needs the right to set the clock), a clock of the
// process's own kept as an offset from the system's (VARDLINK_CLOCK=virtual),
// or one a test installs.

#include <cstdint>
#include <ctime>

class ClockService {
public:
    virtual ~ClockService() = default;
    virtual struct timespec Now() = 0;
    // Returns 0 or a DOS code, with LastHostError saying why.
    virtual int SetNow(const struct timespec& t) = 0;
};

ClockService& SystemClock();
// The clock of the process's own (VARDLINK_CLOCK=virtual).
ClockService& ProcessClock();

// Chooses the system or the virtual clock from VARDLINK_CLOCK.
void InitClock();

// Installs a clock (not owned); null goes back to InitClock's choice.
void SetClockService(ClockService* clock);

// The clock the services below use now.
ClockService& CurrentClock();

// Local time. dayOfWeek: 0 = Sunday.
void GetDate(uint16_t& year, uint16_t& month, uint16_t& day, uint16_t& dayOfWeek);
void GetTime(uint16_t& hour, uint16_t& min, uint16_t& sec, uint16_t& hund);

// Each is checked first: a date the calendar does not have (31 April) or a
// time out of range is refused with 13 (invalid data) and changes nothing.
// A clock that may not be set gives 5 (access denied); LastHostError tells
// the reason in either case.
int SetDate(uint16_t year, uint16_t month, uint16_t day);
int SetTime(uint16_t hour, uint16_t min, uint16_t sec, uint16_t hund);
