#pragma once
// Where a transfer stands, for the operator: how far it is, how long it has
// taken, how long it will still take, and how it ended. Kept beside the
// transmitter's own state, so that it outlives the dialog as the transfer
// does.
#include <cstdint>
#include <string>

enum class TransferOutcome : uint8_t {
    None,     // no transfer since the program started
    Running,  // sending or waiting for the controller
    Complete, // the count reached 0
    Stopped,  // StopTransfer in the middle
};

struct TransferStanding {
    TransferOutcome Outcome = TransferOutcome::None;
    uint64_t StartMicros = 0;     // on the delay's clock
    uint64_t EndMicros = 0;       // when it ended; 0 while it runs
    uint64_t ReadyWaitMicros = 0; // time spent waiting for the ready line
    uint32_t BytesOut = 0;        // strobed so far, lead-in included
    bool NotReadyAtEnd = false;   // it ended while the controller had not been ready for long
    uint32_t Serial = 0;          // one more for every transfer started
    uint64_t PausedAt = 0;        // while its dialog is closed: since when
    uint64_t PausedMicros = 0;    // the time it stood still so far
};

extern TransferStanding Standing;

// How long the ready line must stay low before the operator is told.
constexpr uint64_t NotReadyNoticeMicros = 2'000'000;

// Called by the transmitter.
void NoteTransferStart();
void NoteByteOut(uint64_t readyWaitMicros);
void NoteTransferEnd(bool complete);
// The transfer dialog closes on a transfer, or opens on one again: the
// time between is no part of the transfer's time.
void NoteTransferPaused();
void NoteTransferResumed();

uint64_t TransferElapsedMicros();
// The time the rest takes by the pacing rule with the delays as they are
// now (a change in setup shows at once), plus the time the controller has
// been holding the ready line low per byte so far, for each byte to go.
uint64_t TransferRemainingMicros();
// The same, with the time after the wait in progress as
// TransferRemainingAfterWaitMicros found it (for a caller that keeps it
// while it cannot change).
uint64_t TransferRemainingMicros(uint64_t afterWaitMicros);
// The same without the wait in progress: it changes only when the
// transmitter moves on, a delay is changed or another byte went out.
uint64_t TransferRemainingAfterWaitMicros();
// The line of the file the next byte belongs to, from 1, and the lines in
// all.
unsigned TransferLine();
unsigned TransferLines();
// File bytes strobed so far.
unsigned TransferFileBytesOut();

// "Controller not ready for N s" and where the transfer stands then,
// "(byte B, line L)": two lines in the dialog's panel, one on the command
// line.
std::string NotReadyText(uint64_t seconds);
std::string NotReadyWhere(unsigned byte, unsigned line);

// m:ss, or h:mm:ss from an hour on.
std::string MinutesSeconds(uint64_t micros);
