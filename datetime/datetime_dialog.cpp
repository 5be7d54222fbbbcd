/*
 * Lets the operator edit the date and time as text in five fields and writes them to the system
 * clock in one go. The constructor reads the clock once, and from then on the fields are the only
 * copy of the values. Each button's command reaches HandleEvent, which either edits one field
 * through a number dialog or calls SetDateTime to parse all five. Until Update is pressed the
 * clock is untouched.
 */
#include "datetime/datetime_dialog.h"

#include <cstdio>
#include <cstdlib>

#include "program/commands.h"
#include "dialogs/message_boxes.h"
#include "dialogs/number_dialog.h"
#include "platform/dos/clock.h"
#include "platform/dos/dos_error.h"
#include "platform/ui/button.h"
#include "platform/ui/desktop.h"
#include "platform/ui/input_line.h"
#include "platform/ui/label.h"
#include "platform/ui/program.h"

namespace {

// Right-aligned with spaces, the way the fields show their numbers.
std::string Padded(int value, int width) {
    char text[16];
    // The width is a minimum: 7 in width 2 becomes " 7", while a longer number is kept whole.
    std::snprintf(text, sizeof text, "%*d", width, value);
    return text;
}

// A field that only shows its number: never focused, never typed into.
TInputLine* NewField(const TRect& r, int maxLen, int value) {
    auto* field = new TInputLine(r, maxLen);
    // Clearing Options also clears ofSelectable, so Tab passes the field by. Its maximum length
    // doubles as the padding width.
    field->Options = 0;
    field->SetText(Padded(value, maxLen));
    return field;
}

int FieldValue(const TInputLine* field) {
    // strtol takes the leading spaces of the padding.
    return static_cast<int>(std::strtol(field->Data.c_str(), nullptr, 10));
}

} // namespace

TDateTimeDialog::TDateTimeDialog() : TDialog(TRect(0, 0, 32, 15), "Change Date and Time") {
    Options |= ofCentered;

    // The calls fill all eight values; seconds, hundredths and the weekday have no field and are
    // dropped.
    uint16_t hour, min, sec, hund, year, month, day, dayOfWeek;
    GetTime(hour, min, sec, hund);
    GetDate(year, month, day, dayOfWeek);

    Insert(new TLabel(TRect(2, 2, 9, 3), "Day  :", nullptr));
    DayField = NewField(TRect(11, 2, 15, 3), 2, day);
    Insert(DayField);
    Insert(new TButton(TRect(16, 2, 29, 4), "~D~ay  ", cmEditDay, bfNormal));

    Insert(new TLabel(TRect(2, 4, 9, 5), "Month:", nullptr));
    MonthField = NewField(TRect(11, 4, 15, 5), 2, month);
    Insert(MonthField);
    Insert(new TButton(TRect(16, 4, 29, 6), "~M~onth", cmEditMonth, bfNormal));

    Insert(new TLabel(TRect(2, 6, 9, 7), "Year :", nullptr));
    YearField = NewField(TRect(9, 6, 15, 7), 4, year);
    Insert(YearField);
    Insert(new TButton(TRect(16, 6, 29, 8), "~Y~ear ", cmEditYear, bfNormal));

    Insert(new TLabel(TRect(2, 8, 9, 9), "Hour :", nullptr));
    HourField = NewField(TRect(11, 8, 15, 9), 2, hour);
    Insert(HourField);
    Insert(new TButton(TRect(16, 8, 29, 10), "~H~our ", cmEditHour, bfNormal));

    Insert(new TLabel(TRect(2, 10, 9, 11), "Min  :", nullptr));
    MinField = NewField(TRect(11, 10, 15, 11), 2, min);
    Insert(MinField);
    Insert(new TButton(TRect(16, 10, 29, 12), "M~i~n  ", cmEditMin, bfNormal));

    Insert(new TButton(TRect(6, 12, 16, 14), "~U~pdate", cmSetDateTime, bfNormal));
    // Inserted last, so the focus rests here: Enter at once changes nothing.
    Insert(new TButton(TRect(16, 12, 26, 14), "~C~ancel", cmCancel, bfDefault));
}

// The base class goes first and may consume the event, so the type is tested only afterwards. An
// unknown command returns before ClearEvent and stays available to others; a handled one is
// cleared so that it is not acted on twice.
void TDateTimeDialog::HandleEvent(TEvent& event) {
    TDialog::HandleEvent(event);
    if (event.What != evCommand) return;
    switch (event.Message.Command) {
    case cmEditDay:
        EditField(DayField, "Day", 1, 31, 2);
        break;
    case cmEditMonth:
        EditField(MonthField, "Month", 1, 12, 2);
        break;
    case cmEditYear:
        EditField(YearField, "Year", 2000, 2050, 4);
        break;
    case cmEditHour:
        EditField(HourField, "Hour", 0, 23, 2);
        break;
    case cmEditMin:
        EditField(MinField, "Min", 0, 59, 2);
        break;
    case cmSetDateTime:
        SetDateTime();
        break;
    default:
        return;
    }
    ClearEvent(event);
}

void TDateTimeDialog::EditField(TInputLine* field, const char* title, int16_t min, int16_t max,
                                int width) {
    auto value = static_cast<int16_t>(FieldValue(field));
    auto* d = new TNumberDialog(title, min, max, value);
    // Cancel leaves the field's text as it was. Otherwise the value is padded again to the field's
    // width, which keeps the numbers aligned.
    if (Desktop->ExecView(d) != cmCancel) field->SetText(Padded(value, width));
    delete d;
}

void TDateTimeDialog::SetDateTime() {
    auto day = static_cast<uint16_t>(FieldValue(DayField));
    auto month = static_cast<uint16_t>(FieldValue(MonthField));
    auto year = static_cast<uint16_t>(FieldValue(YearField));
    // A day the month does not have (13) is the calendar's refusal: the date
    // stays and nobody is told. Anything else means the clock itself would
    // not be set, which the operator must know, with the system's reason.
    int refused = 0;
    // The reason is fetched right after the call that failed, before SetTime can replace it.
    std::string why;
    int result = SetDate(year, month, day);
    if (result != deOk && result != deInvalidData) {
        refused = result;
        why = LastHostError();
    }
    auto hour = static_cast<uint16_t>(FieldValue(HourField));
    auto min = static_cast<uint16_t>(FieldValue(MinField));
    // The time is set even when the date was refused: with 31 February and 10:30 the date stays
    // and the clock still goes to 10:30:00.
    result = SetTime(hour, min, 0, 0);
    // When both calls fail, the date's error is the one kept, so a single box is shown.
    if (result != deOk && result != deInvalidData && !refused) {
        refused = result;
        why = LastHostError();
    }
    if (refused) {
        if (why.empty()) why = DosErrorText(refused);
        ErrorBox("The clock could not be set:\r" + why + ".");
    }
    // Posting cmCancel closes the dialog through its normal event path, after a failure as well as
    // after success.
    TEvent e = TEvent::Command(cmCancel);
    PutEvent(e);
}
