#pragma once
// The setup dialog for the transmitter's three delays. The values are shown
// read-only; each numbered button edits one in the number dialog, and
// "~D~efault" restores the built-in settings. Every accepted change goes
// straight into the live Settings and marks them modified; RunSetup then
// writes the settings file.
#include "platform/ui/dialog.h"

class TInputLine;

// The three value fields; null while no setup dialog exists.
extern TInputLine* StrobeLine;
extern TInputLine* NotLFLine;
extern TInputLine* IsLFLine;

class TSetupDialog : public TDialog {
public:
    TSetupDialog();
    ~TSetupDialog() override;

    void HandleEvent(TEvent& event) override;
};

// The desktop's answer to cmSetup: runs the dialog, then saves the settings
// when something changed. A save that fails is told in an error box and
// the live settings stay in force.
void RunSetup();

// No fields; for tests.
void ResetSetupDialog();
