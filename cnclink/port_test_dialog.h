#pragma once
// The parallel port test: while it runs, every event the dialog gets drives
// one step of a counting pattern onto the data lines with a strobe pulse,
// so the cable and the controller's inputs can be checked without sending
// a program.
#include <cstdint>

#include "platform/ui/dialog.h"

class TInputLine;

extern bool PortTestRunning;
extern uint8_t PortTestCounter; // steps since the last Start, modulo 256

class TPortTestDialog : public TDialog {
public:
    TPortTestDialog();
    ~TPortTestDialog() override;

    TInputLine* Display;

    void HandleEvent(TEvent& event) override;

private:
    void Step();
    void ShowCounter();
};

// Stopped at 0; for tests.
void ResetPortTest();
