#include "cnclink/transfer_progress.h"

#include <cstdio>

#include "program/program_state.h"
#include "cnclink/transfer_log.h"
#include "cnclink/transmitter.h"
#include "platform/lpt/delay.h"

TransferStanding Standing;

namespace {

constexpr uint8_t LineFeed = 0x0A;

unsigned WaitAfterMillis(uint8_t byte, uint8_t& lineLength) {
    if (byte == LineFeed) {
        const auto ms = static_cast<uint16_t>((lineLength / 20 + 1) * Settings.IsLFDelay);
        lineLength = 0;
        return ms;
    }
    ++lineLength;
    return Settings.NotLFDelay;
}

// Bytes still to be strobed: the lead-in left, then the file from ReadPos
// and the byte after it.
uint32_t BytesToGo() {
    if (TransferState == tsIdle) return 0;
    const uint32_t fileLeft = static_cast<uint32_t>(FileSize) + 1 > ReadPos
                                  ? static_cast<uint32_t>(FileSize) + 1 - ReadPos
                                  : 0;
    return LeadIn + fileLeft;
}

} // namespace

void NoteTransferStart() {
    const uint32_t serial = Standing.Serial + 1;
    Standing = TransferStanding{};
    Standing.Serial = serial;
    Standing.Outcome = TransferOutcome::Running;
    Standing.StartMicros = DelayNowMicros();
}

void NoteByteOut(uint64_t readyWaitMicros) {
    ++Standing.BytesOut;
    Standing.ReadyWaitMicros += readyWaitMicros;
}

void NoteTransferEnd(bool complete) {
    if (Standing.Outcome != TransferOutcome::Running) return;
    Standing.Outcome = complete ? TransferOutcome::Complete : TransferOutcome::Stopped;
    Standing.EndMicros = DelayNowMicros();
    Standing.NotReadyAtEnd = !complete && TransferNotReadyMicros() >= NotReadyNoticeMicros;
    WriteTransferLog(complete                 ? TransferLogResult::Complete
                     : Standing.NotReadyAtEnd ? TransferLogResult::NotReady
                                              : TransferLogResult::Stopped);
}

uint64_t TransferElapsedMicros() {
    if (Standing.Outcome == TransferOutcome::None) return 0;
    const uint64_t end = Standing.EndMicros ? Standing.EndMicros : DelayNowMicros();
    return end - Standing.StartMicros;
}

uint64_t TransferRemainingMicros() {
    if (TransferState == tsIdle || !TransferBuffer) return 0;
    return TransferDueInMicros() + TransferRemainingAfterWaitMicros();
}

uint64_t TransferRemainingAfterWaitMicros() {
    if (TransferState == tsIdle || !TransferBuffer) return 0;
    // After the wait in progress, each byte to go: its strobe and the wait
    // after it, on a copy of the line length the transmitter keeps.
    uint64_t us = 0;
    uint8_t lineLength = LineLength;
    if (TransferState == tsStrobe || TransferState == tsCharDelay) {
        if (TransferState == tsStrobe)
            us += static_cast<uint64_t>(WaitAfterMillis(LastByte, lineLength)) * 1000;
        else
            WaitAfterMillis(LastByte, lineLength);
    }
    for (unsigned i = 0; i < LeadIn; ++i)
        us += (Settings.StrobeDelay + static_cast<uint64_t>(WaitAfterMillis(0, lineLength))) * 1000;
    const uint32_t end = static_cast<uint32_t>(FileSize) + 1;
    for (uint32_t i = ReadPos; i < end && i < static_cast<uint32_t>(TransferBufferSize); ++i)
        us += (Settings.StrobeDelay +
               static_cast<uint64_t>(WaitAfterMillis(TransferBuffer[i], lineLength))) *
              1000;
    // The controller's own pace: the ready-line wait per byte so far, for
    // each byte to go.
    if (Standing.BytesOut > 0) us += Standing.ReadyWaitMicros / Standing.BytesOut * BytesToGo();
    return us;
}

unsigned TransferLine() {
    unsigned line = 1;
    if (!TransferBuffer) return line;
    const uint32_t upTo =
        ReadPos < static_cast<uint32_t>(FileSize) ? ReadPos : static_cast<uint32_t>(FileSize);
    for (uint32_t i = 0; i < upTo; ++i)
        if (TransferBuffer[i] == LineFeed && i + 1 < static_cast<uint32_t>(FileSize)) ++line;
    return line;
}

unsigned TransferLines() {
    if (!TransferBuffer || FileSize <= 0) return 0;
    unsigned lines = 0;
    for (int32_t i = 0; i < FileSize; ++i)
        if (TransferBuffer[i] == LineFeed) ++lines;
    if (TransferBuffer[FileSize - 1] != LineFeed) ++lines;
    return lines;
}

unsigned TransferFileBytesOut() {
    const unsigned sent = ReadPos;
    return sent > static_cast<unsigned>(FileSize) ? static_cast<unsigned>(FileSize) : sent;
}

std::string MinutesSeconds(uint64_t micros) {
    const uint64_t s = (micros + 500'000) / 1'000'000;
    char text[32];
    if (s >= 3600)
        std::snprintf(
            text, sizeof text, "%llu:%02llu:%02llu", static_cast<unsigned long long>(s / 3600),
            static_cast<unsigned long long>(s / 60 % 60), static_cast<unsigned long long>(s % 60));
    else
        std::snprintf(text, sizeof text, "%llu:%02llu", static_cast<unsigned long long>(s / 60),
                      static_cast<unsigned long long>(s % 60));
    return text;
}
