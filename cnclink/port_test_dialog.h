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

// Whether the port test may open now. A paused transfer would get the
// test's bytes in the middle of its part program, so the operator is asked
// to stop it first; true when there is none or it was stopped.
bool MayRunPortTest();

// Stopped at 0; for tests.
void ResetPortTest();
