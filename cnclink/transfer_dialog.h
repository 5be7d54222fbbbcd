#pragma once
// The transfer dialog: loads a part program into the transfer buffer and
// sends it at once, sends the loaded buffer again, stops a transfer, and
// shows the file name and the count still to go. Its event handler drives
// the transmitter, so a transfer runs only while this dialog is open.
#include "cnclink/send_check.h"
#include "platform/ui/dialog.h"

// How often the ready line is looked at while the controller is busy: often
// enough to lose no time (a byte takes at least 2 ms), seldom enough that
// the waiting costs almost no CPU. A controller that keeps the line low for
// longer than ReadyPollSteadyMicros is not about to take the next byte at
// once: from then on the interval grows step by step to ReadyPollMaxMicros,
// so a controller that never gets ready costs next to nothing, and the
// first byte after the line rises still goes out within 2.5 ms.
constexpr int ReadyPollMicros = 150;
constexpr uint64_t ReadyPollSteadyMicros = 20'000;
constexpr int ReadyPollMaxMicros = 2'000;
// The poll interval after the ready line has been low for notReadyMicros.
int ReadyPollInterval(uint64_t notReadyMicros);
// A controller with a steady pace is not looked at before this much ahead
// of the time it took the last bytes; then at the usual polling pace.
constexpr uint64_t ReadyPollAheadMicros = 500;

// The longest the transmitter may block inside one event: a wait longer
// than that is left to the event loop, which handles keys meanwhile and
// comes back TransferEarlyMicros before the wait's deadline; the step then
// finishes the wait precisely.
constexpr uint64_t TransferBlockMicros = 500;
constexpr uint64_t TransferEarlyMicros = 300;
// A controller that keeps its ready line low for longer than this after
// the waits (one slower than the delays) takes the next byte only once it
// is ready, so a wait that ends a little late costs no time: the loop then
// comes back at the wait's deadline itself, and the step ends the wait
// without sleeping out the rest and spinning its last microseconds.
constexpr uint64_t TransferLaxSpellMicros = 2'000;

class TCncDialog : public TDialog {
public:
    TCncDialog();
    ~TCncDialog() override;

    void HandleEvent(TEvent& event) override;

private:
    void LoadAndSend();
    class TTransferPanel* Panel = nullptr;
};
