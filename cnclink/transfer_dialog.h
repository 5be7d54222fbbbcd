#pragma once
// The transfer dialog: loads a part program into the transfer buffer and
// sends it at once, sends the loaded buffer again, stops a transfer, and
// shows the file name and the count still to go. Its event handler drives
// the transmitter, so a transfer runs only while this dialog is open.
#include "platform/ui/dialog.h"

// The largest part program the controller's memory takes.
constexpr int32_t MaxProgramSize = 7500;

// How often the ready line is looked at while the controller is busy: often
// enough to lose no time (a byte takes at least 2 ms), seldom enough that
// the waiting costs almost no CPU.
constexpr int ReadyPollMicros = 150;

class TCncDialog : public TDialog {
public:
    TCncDialog();
    ~TCncDialog() override;

    void HandleEvent(TEvent& event) override;

private:
    void LoadAndSend();
};
