/*
 * Two small views show the time and date as text, redrawn only when Update finds a change worth
 * showing. Update reads the clock, compares it with the last values shown, stores the new text and
 * calls DrawView; Draw just paints that stored text.
 */
#include "datetime/indicators.h"

#include <cstring>

#include "platform/dos/clock.h"

TDateView* DateView = nullptr;
TClockView* ClockView = nullptr;

std::string LeadingZero(uint16_t w) {
    std::string s = std::to_string(w);
    if (s.size() < 2) s.insert(0, 2 - s.size(), '0');
    return s;
}

namespace {

void DrawText(TView* v, const std::string& text) {
    TDrawBuffer b;
    uint8_t c = v->MapColor(2);
    // Blanks fill the whole width first, so a shorter text leaves no old characters behind.
    b.MoveChar(0, ' ', c, v->Size.X);
    b.MoveStr(0, text, c);
    v->WriteLine(0, 0, v->Size.X, 1, b);
}

} // namespace

TClockView::TClockView(const TRect& bounds) : TView(bounds) {
    std::memset(&LastTime, 0xFF, sizeof LastTime);
    GrowMode = gfGrowLoX | gfGrowHiX;
}

void TClockView::Draw() {
    DrawText(this, TimeStr);
}

std::string TClockView::FormatTimeStr(uint16_t hour, uint16_t min) {
    std::string s = LeadingZero(hour) + (Blink ? " " : ":") + LeadingZero(min);
    // Each call flips the separator, so 9:05 gives "09:05" and then "09 05".
    Blink = !Blink;
    return s;
}

void TClockView::Update() {
    uint16_t h, m, s, hund;
    GetTime(h, m, s, hund);
    // The unsigned difference copes with the minute's turn: from 59 to 0 it is 65477, not -59.
    if (static_cast<uint16_t>(s - LastTime.Sec) < Refresh) return;
    LastTime.Hour = h;
    LastTime.Min = m;
    LastTime.Sec = s;
    TimeStr = FormatTimeStr(h, m).substr(0, 7);
    DrawView();
}

TDateView::TDateView(const TRect& bounds) : TView(bounds) {
    // No real date matches these bytes, so the first Update draws.
    std::memset(&LastDate, 0xFF, sizeof LastDate);
    GrowMode = gfGrowLoX | gfGrowHiX;
}

void TDateView::Draw() {
    DrawText(this, DateStr);
}

std::string TDateView::FormatDateStr(uint16_t year, uint16_t month, uint16_t day) {
    return LeadingZero(day) + "-" + LeadingZero(month) + "-" + LeadingZero(year);
}

void TDateView::Update() {
    uint16_t y, m, d, dow;
    GetDate(y, m, d, dow);
    if (y == LastDate.Year && m == LastDate.Month && d == LastDate.Day) return;
    LastDate.Year = y;
    LastDate.Month = m;
    LastDate.Day = d;
    DateStr = FormatDateStr(y, m, d).substr(0, 10);
    DrawView();
}
