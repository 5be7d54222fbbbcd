#pragma once
// The transfer dialog: loads a part program into the transfer buffer and
// sends it at once, sends the loaded buffer again, stops a transfer, and
// shows the file name and the count still to go. Its event handler drives
// the transmitter, so a transfer runs only while this dialog is open.
#include "cnclink/send_check.h"
#include "platform/ui/dialog.h"

// How often the ready line is looked at while the controller is busy:
// often enough to lose no time (a byte takes at least 2 ms), seldom enough
// that the waiting costs almost no CPU. The longer the line has been low,
// the less a little more waiting matters: the interval is a fiftieth of the
// time waited, from ReadyPollMicros up to ReadyPollMaxMicros, so a
// controller that never gets ready costs next to nothing, the first byte
// after a pause goes out within 2 % of it, and within 2.5 ms while the line
// was low less than 100 ms. Each wake-up costs about as much as the look
// itself, so the interval may grow as far as the screen allows: the panel
// counts the seconds of the silence, and the loop comes back for each of
// them anyway (and for the clock on the top line), so looks further apart
// than a second would save nothing.
constexpr int ReadyPollMicros = 150;
constexpr uint64_t ReadyPollShareOfWait = 50;
constexpr int ReadyPollMaxMicros = 1'000'000;
// The poll interval after the ready line has been low for notReadyMicros.
int ReadyPollInterval(uint64_t notReadyMicros);
// A controller with a steady pace is not looked at before this much ahead
// of the time it took the last bytes; then at the usual polling pace. A
// long busy time is measured up to a fiftieth of it late (the look that saw
// the line rise), so it is looked at a 25th of it ahead, when that is more:
// a look that found it ready already would lose its pace.
constexpr uint64_t ReadyPollAheadMicros = 500;
constexpr uint64_t ReadyPollAheadShare = 25;
// How far ahead of a controller's expected readiness it is looked at.
uint64_t ReadyPollAhead(uint64_t expectedMicros);

// The longest the transmitter may block inside one event: a wait longer
// than that is left to the event loop, which handles keys meanwhile and
// comes back shortly before the wait's deadline, as early as the delay
// says it must (DelayWakeEarlyMicros); the step then finishes the wait
// precisely, with no second sleep.
constexpr uint64_t TransferBlockMicros = 500;
// A controller that keeps its ready line low for longer than this after
// the waits (one slower than the delays) takes the next byte only once it
// is ready, so a wait that ends late costs no time: the loop comes back at
// the strobe's deadline itself, and after the wait not at its deadline but
// only shortly before the controller is expected ready (ReadyPollAhead), where the step ends the wait without sleeping out the rest and
// spinning its last microseconds.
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
