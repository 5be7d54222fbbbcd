#pragma once
// "Change Date and Time": the system date and time in five read-only
// fields, a button per field that steps it in the number dialog, and
// "~U~pdate", which sets the date and then the time (seconds from 0).
#include "platform/ui/dialog.h"

class TInputLine;

class TDateTimeDialog : public TDialog {
public:
    TDateTimeDialog();

    TInputLine* DayField;
    TInputLine* MonthField;
    TInputLine* YearField;
    TInputLine* HourField;
    TInputLine* MinField;

    void HandleEvent(TEvent& event) override;

private:
    void EditField(TInputLine* field, const char* title, int16_t min, int16_t max, int width);
    void SetDateTime();
};
