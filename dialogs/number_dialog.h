#pragma once
// A small modal dialog that edits one 16-bit number within limits without
// typing: "~<~" and "~>~" step it by one and wrap at the limits. Every new
// value goes straight into the caller's variable, so callers hand it a
// scratch copy and take that over only when the result is not cmCancel.
#include <cstdint>
#include <string>

#include "platform/ui/dialog.h"

class TInputLine;

class TNumberDialog : public TDialog {
public:
    // Brings v into [min, max] first (writing the caller's variable), then
    // shows it.
    TNumberDialog(const std::string& title, int16_t min, int16_t max, int16_t& v);

    TInputLine* Display; // read-only; never takes the focus
    int16_t* Target;
    int16_t Value;
    int16_t Max;
    int16_t Min;

    void HandleEvent(TEvent& event) override;

private:
    void StepUp();
    void StepDown();
    void ShowValue();
};
