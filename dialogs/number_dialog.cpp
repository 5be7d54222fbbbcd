/*
 * Steps a number up and down with two buttons and shows it in a display line. The constructor
 * clamps the caller's variable and builds the controls; after that HandleEvent turns the two step
 * commands into a new Value, refreshes the display and copies Value to Target. Target points at
 * the caller's variable, which must therefore exist for as long as the dialog is in use.
 */
#include "dialogs/number_dialog.h"

#include <cstdio>

#include "program/commands.h"
#include "platform/ui/button.h"
#include "platform/ui/input_line.h"

TNumberDialog::TNumberDialog(const std::string& title, int16_t min, int16_t max, int16_t& v)
    : TDialog(TRect(0, 0, 25, 7), title), Target(&v), Max(max), Min(min) {
    Options |= ofCentered;
    if (v < Min)
        v = Min;
    else if (v > Max)
        v = Max;
    Value = v;

    Display = new TInputLine(TRect(2, 2, 12, 3), 5);
    Display->Options = 0;
    Insert(Display);
    Insert(new TButton(TRect(13, 2, 18, 4), "~<~", cmValueDown, bfNormal));
    Insert(new TButton(TRect(18, 2, 23, 4), "~>~", cmValueUp, bfNormal));
    Insert(new TButton(TRect(2, 4, 12, 6), "~O~k", cmOK, bfNormal));
    Insert(new TButton(TRect(12, 4, 24, 6), "~C~ancel", cmCancel, bfNormal));
    ShowValue();
    // The display cannot take the focus, so this lands on "<": Enter steps
    // down at once.
    SelectNext(false);
}

void TNumberDialog::ShowValue() {
    char text[8];
    std::snprintf(text, sizeof text, "%5d", static_cast<int>(Value));
    Display->SetText(text);
}

void TNumberDialog::StepUp() {
    // Testing before adding keeps the sum in range even when Max is 32767; at Max the value wraps
    // to Min.
    Value = Value < Max ? static_cast<int16_t>(Value + 1) : Min;
}

void TNumberDialog::StepDown() {
    Value = Value > Min ? static_cast<int16_t>(Value - 1) : Max;
}

void TNumberDialog::HandleEvent(TEvent& event) {
    TDialog::HandleEvent(event);
    if (event.What != evCommand) return;
    switch (event.Message.Command) {
    case cmValueUp:
        StepUp();
        break;
    case cmValueDown:
        StepDown();
        break;
    default:
        // Other commands stay uncleared, and neither the display nor Target is touched.
        return;
    }
    ShowValue();
    *Target = Value;
    ClearEvent(event);
}
