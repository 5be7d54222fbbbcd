#include "cnclink/port_test_dialog.h"

#include <cstdio>

#include "program/commands.h"
#include "program/program_state.h"
#include "cnclink/transmitter.h"
#include "dialogs/message_boxes.h"
#include "platform/lpt/delay.h"
#include "platform/lpt/port.h"
#include "platform/ui/button.h"
#include "platform/ui/input_line.h"
#include "platform/ui/program.h"

bool PortTestRunning = false;
uint8_t PortTestCounter = 0;

namespace {
constexpr uint8_t ControlRest = 0x0E;
constexpr uint8_t ControlStrobe = 0x06;
} // namespace

TPortTestDialog::TPortTestDialog() : TDialog(TRect(0, 0, 25, 7), "Paralel test") {
    Options |= ofCentered;
    Display = new TInputLine(TRect(3, 2, 11, 3), 5);
    Display->Options = 0;
    Insert(Display);
    Insert(new TButton(TRect(2, 4, 12, 6), "~S~tart", cmPortTestStart, bfDefault));
    Insert(new TButton(TRect(12, 4, 22, 6), "St~o~p", cmPortTestStop, bfNormal));
    ShowCounter();
    SelectNext(false);
}

TPortTestDialog::~TPortTestDialog() {
    PortTestRunning = false;
    DelayHoldRealtime(false);
}

void TPortTestDialog::ShowCounter() {
    char text[8];
    std::snprintf(text, sizeof text, "%3u", static_cast<unsigned>(PortTestCounter));
    Display->SetText(text);
}

// The fixed timings of the test are the first three default words, not the
// live settings: the test must look the same whatever the setup says.
void TPortTestDialog::Step() {
    ++PortTestCounter;
    PortOut(PortBase, static_cast<uint8_t>(0xFF - PortTestCounter));
    Delay(DefaultSettings.Reserved1);
    PortOut(static_cast<uint16_t>(PortBase + 2), ControlStrobe);
    Delay(DefaultSettings.StrobeDelay);
    PortOut(static_cast<uint16_t>(PortBase + 2), ControlRest);
    Delay(DefaultSettings.NotLFDelay);
    ShowCounter();
}

void TPortTestDialog::HandleEvent(TEvent& event) {
    // Every event costs exactly one step, so the dialog answers between
    // steps; the last event before a stop or close still makes one.
    if (PortTestRunning) Step();
    TDialog::HandleEvent(event);
    if (event.What == evCommand) {
        switch (event.Message.Command) {
        case cmPortTestStart:
            PortTestCounter = 0;
            PortTestRunning = true;
            ClearEvent(event);
            break;
        case cmPortTestStop:
            PortTestRunning = false;
            ClearEvent(event);
            break;
        default:
            break;
        }
    }
    // The port is driven in real time only while the test runs.
    DelayHoldRealtime(PortTestRunning);
    // Only a running test needs the empty events; a stopped one waits for
    // input like any dialog.
    if (PortTestRunning && Application) Application->RequestIdleEvents(0);
}

bool MayRunPortTest() {
    if (TransferState == tsIdle) return true;
    if (ConfirmBox("Stop the paused transfer of " + FileName + "?") == cmCancel) return false;
    StopTransfer();
    return true;
}

void ResetPortTest() {
    PortTestRunning = false;
    PortTestCounter = 0;
}
