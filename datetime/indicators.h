#pragma once
// The date and the clock at the right end of the top line. Both are
// updated from the application's idle pass and redraw only when what they
// show has changed.
#include <cstdint>
#include <string>

#include "platform/ui/view.h"

// Year, month, day, hour, minute, second.
struct TDateTimeRec {
    uint16_t Year, Month, Day, Hour, Min, Sec;
};

// The value in decimal with zeros in front up to two digits.
std::string LeadingZero(uint16_t w);

class TClockView : public TView {
public:
    explicit TClockView(const TRect& bounds);
    uint8_t Refresh = 1;
    bool Blink = false;
    TDateTimeRec LastTime;
    std::string TimeStr;

    void Draw() override;
    virtual std::string FormatTimeStr(uint16_t hour, uint16_t min);
    virtual void Update();
};

class TDateView : public TView {
public:
    explicit TDateView(const TRect& bounds);
    TDateTimeRec LastDate;
    std::string DateStr;

    void Draw() override;
    virtual std::string FormatDateStr(uint16_t year, uint16_t month, uint16_t day);
    virtual void Update();
};

// Set by the application; null while there is none.
extern TDateView* DateView;
extern TClockView* ClockView;
