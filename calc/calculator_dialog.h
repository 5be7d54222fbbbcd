#pragma once
// The "Calculator" dialog: a one-line display, the angle mode and a keypad
// of 41 buttons over the calculator engine. Every button and every key its
// controls leave over becomes one key character for the engine. It also
// owns the stack list that its two stack buttons edit and read.
//
// The desktop runs it with Application->ExecuteDialog(new
// TCalculatorDialog, nullptr); each opening starts afresh.
#include <string>

#include "calc/calc_engine.h"
#include "platform/ui/dialog.h"

class TInputLine;

// The display and the angle mode line of the open calculator; null while
// none is open. Neither can take the focus or be typed into.
extern TInputLine* DisplayLine;
extern TInputLine* ModeLine;

class TCalculatorDialog : public TDialog, public TCalcObserver {
public:
    TCalculatorDialog();
    ~TCalculatorDialog() override;

    TCalcEngine Engine;

    void HandleEvent(TEvent& event) override;
    // "Rad" or "Grd" on the mode line, after AngleMode.
    void ShowAngleMode();

    void DisplayChanged(const std::string& Line) override;
    void InvReleased() override;
};
