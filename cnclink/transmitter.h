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
// after a fresh lead-in.
void StartTransfer();
// One step of the machine; see transmitter.cpp for how much one step does.
void TransferStep();
// Back to idle; the port, the count and the buffer are left as they are.
void StopTransfer();
// TransferCount right-aligned in 5 columns into CountLine.
void ShowCount();
// FileName into FileNameLine.
void ShowFileName();

// Idle, no file, no fields; for tests.
void ResetTransmitter();
