#include "cnclink/transmitter.h"

#include <algorithm>
#include <bit>
#include <cstdio>

#include "program/commands.h"
#include "program/program_state.h"
#include "cnclink/transfer_progress.h"
#include "cnclink/transfer_refusal.h"
#include "platform/lpt/delay.h"
#include "platform/lpt/port.h"
#include "platform/ui/input_line.h"

std::string FileName;
int32_t FileSize = 0;
uint8_t TransferState = tsIdle;
uint16_t TransferCount = 0;
uint16_t ReadPos = 0;
uint8_t LeadIn = 0;
uint8_t LastByte = 0;
uint8_t LineLength = 0;

TInputLine* FileNameLine = nullptr;
TInputLine* CountLine = nullptr;

namespace {

// Where the wait in progress is measured from: the start of the strobe
// pulse (in tsStrobe) or its end (in tsCharDelay), on the delay's clock.
uint64_t WaitStart = 0;
bool StrobeActive = false;
// Since when the ready line has been found low; 0: not waiting for it.
uint64_t NotReadySince = 0;
// How long the controller was busy after the last two strobes it was found
// busy after: the wait after the byte and the time the ready line then
// stayed low (0: none yet). A controller's busy time runs from the strobe,
// so it is the same after a short wait and after a line feed's long one.
uint64_t LastBusy = 0, BusyBefore = 0;
// The wait after the byte last strobed, in milliseconds.
unsigned LastWaitMillis = 0;

constexpr uint8_t ReadyBit = 0x08;    // status bit 3: pin 15, the controller is ready
constexpr uint8_t ControlRest = 0x0E; // strobe (select input, pin 17) inactive
constexpr uint8_t ControlStrobe = 0x06;
constexpr uint8_t LineFeed = 0x0A;
// The controller only needs more time after a line the longer it was:
// one more LF wait for every 20 bytes of it.
constexpr unsigned BytesPerLfWait = 20;

void WriteData(uint8_t value) {
    PortOut(static_cast<uint16_t>(PortBase + 0), value);
}
void WriteControl(uint8_t value) {
    PortOut(static_cast<uint16_t>(PortBase + 2), value);
}
uint8_t ReadStatus() {
    return PortIn(static_cast<uint16_t>(PortBase + 1));
}

// Even parity in bit 7 for the 7-bit characters of a part program.
uint8_t WithParity(uint8_t byte) {
    return (std::popcount(byte) & 1) ? static_cast<uint8_t>(byte | 0x80) : byte;
}

unsigned CharDelayMillis() {
    if (LastByte == LineFeed)
        return static_cast<uint16_t>((LineLength / BytesPerLfWait + 1) * Settings.IsLFDelay);
    return Settings.NotLFDelay;
}

// Each level is written twice and its wait counts from the second write,
// as the waits always followed both: the controller may see the line change
// only then, and a wait it relies on must never come out shorter.
void EndStrobe() {
    DelayFrom(WaitStart, Settings.StrobeDelay);
    WriteControl(ControlRest);
    WriteControl(ControlRest);
    WaitStart = PortWrittenAtMicros();
    StrobeActive = false;
}

// Whether a wait of ms from WaitStart would block longer than allowed.
bool TooFar(unsigned ms, uint64_t maxBlockMicros) {
    const uint64_t deadline = DelayDeadline(WaitStart, ms);
    const uint64_t now = DelayNowMicros();
    return deadline > now && deadline - now > maxBlockMicros;
}

} // namespace

void ShowCount() {
    if (!CountLine) return;
    char text[8];
    std::snprintf(text, sizeof text, "%5u", static_cast<unsigned>(TransferCount));
    CountLine->SetText(text);
}

void ShowFileName() {
    if (!FileNameLine) return;
    FileNameLine->SetText(FileName);
}

void StartTransfer() {
    if (Refusal != LoadRefusal::None) return;
    FinishStrobe();
    TransferCount = static_cast<uint16_t>(static_cast<uint16_t>(FileSize) + 2);
    ShowFileName();
    ShowCount();
    LineLength = 0;
    TView::DisableCommands({cmLoadFile, cmInitTransfer});
    TView::EnableCommand(cmStopTransfer);
    PrinterInit(0);
    ReadPos = 0;
    // The printer initialisation leaves the control lines at 0Ch; back to
    // rest before the first byte.
    WriteControl(ControlRest);
    WriteControl(ControlRest);
    WriteControl(ControlRest);
    LeadIn = TransferLeadInBytes;
    LastByte = 0;
    StrobeActive = false;
    NotReadySince = 0;
    LastBusy = BusyBefore = 0;
    LastWaitMillis = 0;
    TransferState = tsSendByte;
    NoteTransferStart();
}

void FinishStrobe() {
    if (TransferState == tsStrobe && StrobeActive) {
        EndStrobe();
        TransferState = tsCharDelay;
    }
}

void StopTransfer() {
    FinishStrobe();
    if (TransferState != tsIdle) NoteTransferEnd(TransferCount == 0);
    NotReadySince = 0;
    TransferState = tsIdle;
    LineLength = 0;
    TView::EnableCommands({cmLoadFile, cmInitTransfer});
    TView::DisableCommand(cmStopTransfer);
}

// The three states are tested in the order char delay, strobe, send, each
// test seeing what the one before set: so one call does the wait after a
// byte together with the next byte, or the strobe pulse alone, or the next
// byte alone. The controller is used to every register value arriving twice
// in a row; we keep it that way.
//
// The waits are deadlines: the strobe lasts StrobeDelay from its start, and
// the wait after a byte ends its delay after the strobe ended, however long
// the program took in between. Each is still at least its setting, and the
// settings are read at each use, so a change applies from the next byte.
void TransferStep(uint64_t maxBlockMicros) {
    // The end of the wait this step completed, if it did.
    uint64_t waitEnd = 0;
    if (TransferState == tsCharDelay) {
        if (TooFar(CharDelayMillis(), maxBlockMicros)) return;
        const unsigned waitMs = CharDelayMillis();
        LastWaitMillis = waitMs;
        // The count is drawn before the end of the wait, not after it: the
        // next byte then follows the deadline at once.
        if (LeadIn == 0) {
            --TransferCount;
            ShowCount();
        }
        DelayFrom(WaitStart, waitMs);
        waitEnd = DelayDeadline(WaitStart, waitMs);
        if (LastByte == LineFeed)
            LineLength = 0;
        else
            ++LineLength;
        if (TransferCount > 0)
            TransferState = tsSendByte;
        else
            StopTransfer();
    }
    if (TransferState == tsStrobe) {
        if (!StrobeActive) {
            WriteControl(ControlStrobe);
            WriteControl(ControlStrobe);
            WaitStart = PortWrittenAtMicros();
            StrobeActive = true;
        }
        if (TooFar(Settings.StrobeDelay, maxBlockMicros)) return;
        EndStrobe();
        TransferState = tsCharDelay;
    }
    if (TransferState == tsSendByte) {
        if (!(ReadStatus() & ReadyBit)) {
            // Busy right after the wait: busy since its end, however much
            // later the step came that ended it (the loop lets a controller
            // known to be busy for long sleep past it).
            if (NotReadySince == 0)
                NotReadySince = (waitEnd ? std::min(waitEnd, DelayNowMicros())
                                         : DelayNowMicros()) |
                                1;
            return;
        }
        const uint64_t spell =
            NotReadySince ? DelayNowMicros() - (NotReadySince & ~uint64_t{1}) : 0;
        NoteByteOut(spell);
        if (spell) {
            BusyBefore = LastBusy;
            LastBusy = spell + LastWaitMillis * uint64_t{1000};
        } else if (TransferExpectedNotReadyMicros() > 0) {
            // Ready at once where its pace said busy: the pace is gone.
            LastBusy = BusyBefore = 0;
        }
        // Ready at once after a wait longer than the busy time (a line
        // feed's) says nothing new of the pace: the next short wait is
        // still followed by the same busy spell.
        NotReadySince = 0;
        uint8_t byte;
        if (LeadIn > 0) {
            --LeadIn;
            byte = 0x00;
        } else {
            byte = TransferBuffer[ReadPos];
            LastByte = byte;
            ++ReadPos;
            byte = WithParity(byte);
        }
        const auto inverted = static_cast<uint8_t>(0xFF - byte);
        WriteData(inverted);
        WriteData(inverted);
        TransferState = tsStrobe;
    }
}

uint64_t TransferDueInMicros() {
    unsigned ms;
    switch (TransferState) {
    case tsIdle:
        return UINT64_MAX;
    case tsStrobe:
        if (!StrobeActive) return 0;
        ms = Settings.StrobeDelay;
        break;
    case tsCharDelay:
        ms = CharDelayMillis();
        break;
    default:
        return 0;
    }
    const uint64_t deadline = DelayDeadline(WaitStart, ms);
    const uint64_t now = DelayNowMicros();
    return deadline > now ? deadline - now : 0;
}

uint64_t TransferExpectedNotReadyMicros() {
    if (LastBusy == 0 || BusyBefore == 0) return 0;
    const uint64_t lo = std::min(LastBusy, BusyBefore), hi = std::max(LastBusy, BusyBefore);
    if (hi - lo > 1'000) return 0;
    // After the wait in progress, or the one just ended.
    const uint64_t wait =
        (TransferState == tsSendByte ? LastWaitMillis : CharDelayMillis()) * uint64_t{1000};
    return lo > wait ? lo - wait : 0;
}

uint64_t TransferNotReadyMicros() {
    if (NotReadySince == 0 || TransferState != tsSendByte) return 0;
    // At least 1: the line was found low, however short ago.
    return std::max<uint64_t>(DelayNowMicros() - (NotReadySince & ~uint64_t{1}), 1);
}

bool TransferStrobeActive() {
    return TransferState == tsStrobe && StrobeActive;
}

void WaitOutStrobe() {
    if (TransferStrobeActive()) DelayFrom(WaitStart, Settings.StrobeDelay);
}

void TransferResumedAfter(uint64_t pausedMicros) {
    if (NotReadySince) NotReadySince = ((NotReadySince & ~uint64_t{1}) + pausedMicros) | 1;
}

void ResetTransmitter() {
    FileName.clear();
    FileSize = 0;
    TransferState = tsIdle;
    TransferCount = 0;
    ReadPos = 0;
    LeadIn = 0;
    LastByte = 0;
    LineLength = 0;
    WaitStart = 0;
    StrobeActive = false;
    NotReadySince = 0;
    LastBusy = BusyBefore = 0;
    LastWaitMillis = 0;
    Standing = TransferStanding{};
    Refusal = LoadRefusal::None;
    FileNameLine = nullptr;
    CountLine = nullptr;
}
