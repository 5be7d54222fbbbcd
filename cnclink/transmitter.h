#pragma once
// The transmitter: sends the transfer buffer to the CNC controller over the
// parallel port, one byte per handshake, paced by the ready line and by
// blocking waits. It has no thread of its own: the transfer dialog calls
// TransferStep for every event it gets, so the transfer runs while that
// dialog is open and stands still while it is closed. Its state is
// program-wide so that a transfer outlives the dialog.
#include <cstdint>
#include <string>

class TInputLine;

enum : uint8_t {
    tsIdle = 0,      // nothing to do
    tsSendByte = 1,  // wait for the ready line, put the next byte out
    tsStrobe = 2,    // pulse the strobe line
    tsCharDelay = 3, // wait after the byte, count it
};

// Bytes of 00h before the file. They count into the length of the file's
// first line, which the wait after its LF is reckoned from.
constexpr uint8_t TransferLeadInBytes = 16;

extern std::string FileName;   // full name of the file last chosen for loading
extern int32_t FileSize;       // its size, from the directory search
extern uint8_t TransferState;  // one of the ts values
extern uint16_t TransferCount; // still to go; what the count field shows
extern uint16_t ReadPos;       // index of the next buffer byte to send
extern uint8_t LeadIn;         // lead-in bytes still to send
extern uint8_t LastByte;       // last buffer byte taken, before parity
extern uint8_t LineLength;     // bytes since the last LF; wraps at 256

// The transfer dialog's two display fields; null while no transfer dialog
// exists, and then ShowCount and ShowFileName show nothing.
extern TInputLine* FileNameLine;
extern TInputLine* CountLine;

// Begins sending FileSize bytes (and the one after them) of TransferBuffer
// after a fresh lead-in. Nothing while the file loaded last stands refused
// (transfer_refusal.h).
void StartTransfer();
// One step of the machine; see transmitter.cpp for how much one step does.
// A wait of the step ends at a deadline measured from the strobe, so time
// the program spent elsewhere since counts towards it. A wait that would
// block longer than maxBlockMicros is not waited for: the step returns
// there, and a later step carries on from the same point once the deadline
// is near (TransferDueInMicros says when).
void TransferStep(uint64_t maxBlockMicros = UINT64_MAX);
// Microseconds until a step has work to do: 0 when it has now (or the
// machine waits for the ready line, which only a step can look at),
// UINT64_MAX when idle.
uint64_t TransferDueInMicros();
// How long the ready line has been found low without a break, in
// microseconds (at least 1 once it was found low); 0 while it is not being
// waited for.
uint64_t TransferNotReadyMicros();
// A controller that stays busy for about the same time after every strobe
// (the last two spells it was found busy agree within a millisecond, and
// it was not found ready since where that pace said busy): how long it is
// expected to keep the ready line low after the wait in progress (or the
// one just ended), in microseconds; 0 when it shows no such pace.
uint64_t TransferExpectedNotReadyMicros();
// The machine stood still (its dialog was closed) for pausedMicros: that
// is no time the controller kept the ready line low.
void TransferResumedAfter(uint64_t pausedMicros);
// Back to idle; the count and the buffer are left as they are. A strobe
// pulse in progress is completed first (the port ends at rest, 0Eh).
void StopTransfer();
// Completes a strobe pulse in progress, so that the port is never left with
// the strobe active while no step will come (the dialog closes).
void FinishStrobe();
// Whether a strobe pulse is active now (a plain read, fit for a signal
// handler), and a wait until it has lasted its full setting that leaves
// the port alone: an end at once leaves the rest value to the port's own
// clean-up, which follows.
bool TransferStrobeActive();
void WaitOutStrobe();
// TransferCount right-aligned in 5 columns into CountLine.
void ShowCount();
// FileName into FileNameLine.
void ShowFileName();

// Idle, no file, no fields; for tests.
void ResetTransmitter();
