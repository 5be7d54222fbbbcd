#include "cnclink/transfer_progress.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "cnclink/transfer_end.h"
#include "cnclink/transfer_log.h"
#include "cnclink/transmitter.h"
#include "platform/lpt/delay.h"
#include "program/program_state.h"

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

// The file as the panel needs it, walked once when its transfer starts:
// the line shown and the time remaining then cost a search, not a walk
// over the file at every step of the transmitter.
struct FileShape {
    const uint8_t* Buffer = nullptr;
    int32_t Size = -1;
    uint32_t Serial = 0;
    uint32_t End = 0;                // the bytes sent: the file and the one after it
    std::vector<uint32_t> LineFeeds; // where the LFs among them are
    // Each LF's wait in LF delays, from the length of the line it ends; not
    // the first one's, whose line also counts what went before it.
    std::vector<uint8_t> LfWaits;
    std::vector<uint64_t> LfWaitsFrom; // the sum of LfWaits from an LF on
};
FileShape Shape;

// The largest LF delay whose longest wait (a line of 255 bytes or more
// takes 13 of them) still fits the transmitter's 16 bits.
constexpr unsigned IsLfWithoutWrap = 0xFFFF / (255 / 20 + 1);

void WalkShape() {
    Shape = FileShape{};
    Shape.Buffer = TransferBuffer;
    Shape.Size = FileSize;
    Shape.Serial = Standing.Serial;
    if (!TransferBuffer || FileSize < 0) return;
    Shape.End =
        std::min(static_cast<uint32_t>(FileSize) + 1, static_cast<uint32_t>(TransferBufferSize));
    for (uint32_t i = 0; i < Shape.End; ++i)
        if (TransferBuffer[i] == LineFeed) Shape.LineFeeds.push_back(i);
    const std::size_t n = Shape.LineFeeds.size();
    Shape.LfWaits.assign(n, 0);
    for (std::size_t j = 1; j < n; ++j) {
        // As the transmitter counts a line: in 8 bits.
        const auto length = static_cast<uint8_t>(Shape.LineFeeds[j] - Shape.LineFeeds[j - 1] - 1);
        Shape.LfWaits[j] = static_cast<uint8_t>(length / 20 + 1);
    }
    Shape.LfWaitsFrom.assign(n + 1, 0);
    for (std::size_t j = n; j-- > 1;)
        Shape.LfWaitsFrom[j] = Shape.LfWaitsFrom[j + 1] + Shape.LfWaits[j];
}

const FileShape& CurrentShape() {
    if (Shape.Buffer != TransferBuffer || Shape.Size != FileSize || Shape.Serial != Standing.Serial)
        WalkShape();
    return Shape;
}

// The file's bytes from `from` on: the strobe and the wait after each, the
// line under way `lineLength` bytes long when the first of them goes out.
uint64_t FileRestMillis(uint32_t from, uint8_t lineLength) {
    const FileShape& f = CurrentShape();
    if (from >= f.End) return 0;
    const auto first = static_cast<std::size_t>(
        std::lower_bound(f.LineFeeds.begin(), f.LineFeeds.end(), from) - f.LineFeeds.begin());
    const uint64_t bytes = f.End - from;
    const uint64_t lfs = f.LineFeeds.size() - first;
    uint64_t ms = bytes * Settings.StrobeDelay + (bytes - lfs) * Settings.NotLFDelay;
    if (lfs == 0) return ms;
    // The bytes before the first LF each make the line one longer.
    lineLength = static_cast<uint8_t>(lineLength + (f.LineFeeds[first] - from));
    ms += WaitAfterMillis(LineFeed, lineLength);
    if (Settings.IsLFDelay <= IsLfWithoutWrap)
        return ms + f.LfWaitsFrom[first + 1] * Settings.IsLFDelay;
    for (std::size_t j = first + 1; j < f.LineFeeds.size(); ++j)
        ms += static_cast<uint16_t>(f.LfWaits[j] * Settings.IsLFDelay);
    return ms;
}

} // namespace

void NoteTransferStart() {
    const uint32_t serial = Standing.Serial + 1;
    Standing = TransferStanding{};
    Standing.Serial = serial;
    Standing.Outcome = TransferOutcome::Running;
    Standing.StartMicros = DelayNowMicros();
    // The buffer stays as it is until the transfer ends: a load waits.
    WalkShape();
    PrepareTransferEnd();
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

void NoteTransferPaused() {
    if (Standing.Outcome == TransferOutcome::Running && !Standing.PausedAt)
        Standing.PausedAt = DelayNowMicros() | 1;
}

void NoteTransferResumed() {
    if (!Standing.PausedAt) return;
    const uint64_t paused = DelayNowMicros() - (Standing.PausedAt & ~uint64_t{1});
    Standing.PausedAt = 0;
    Standing.PausedMicros += paused;
    TransferResumedAfter(paused);
}

uint64_t TransferElapsedMicros() {
    if (Standing.Outcome == TransferOutcome::None) return 0;
    const uint64_t end = Standing.EndMicros  ? Standing.EndMicros
                         : Standing.PausedAt ? Standing.PausedAt & ~uint64_t{1}
                                             : DelayNowMicros();
    return end - Standing.StartMicros - Standing.PausedMicros;
}

uint64_t TransferRemainingMicros() {
    return TransferRemainingMicros(TransferRemainingAfterWaitMicros());
}

uint64_t TransferRemainingMicros(uint64_t afterWaitMicros) {
    if (TransferState == tsIdle || !TransferBuffer) return 0;
    return TransferDueInMicros() + afterWaitMicros;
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
    us += FileRestMillis(ReadPos, lineLength) * 1000;
    // The controller's own pace: the ready-line wait per byte so far, for
    // each byte to go.
    if (Standing.BytesOut > 0) us += Standing.ReadyWaitMicros / Standing.BytesOut * BytesToGo();
    return us;
}

unsigned TransferLine() {
    if (!TransferBuffer) return 1;
    const FileShape& f = CurrentShape();
    const uint32_t upTo =
        ReadPos < static_cast<uint32_t>(FileSize) ? ReadPos : static_cast<uint32_t>(FileSize);
    auto before = static_cast<unsigned>(
        std::lower_bound(f.LineFeeds.begin(), f.LineFeeds.end(), upTo) - f.LineFeeds.begin());
    // An LF that ends the file starts no line of it.
    if (upTo == static_cast<uint32_t>(FileSize) && before > 0 &&
        f.LineFeeds[before - 1] + 1 == upTo)
        --before;
    return before + 1;
}

unsigned TransferLines() {
    if (!TransferBuffer || FileSize <= 0) return 0;
    const FileShape& f = CurrentShape();
    const auto lfs = static_cast<unsigned>(
        std::lower_bound(f.LineFeeds.begin(), f.LineFeeds.end(), static_cast<uint32_t>(FileSize)) -
        f.LineFeeds.begin());
    return lfs + (TransferBuffer[FileSize - 1] != LineFeed ? 1 : 0);
}

unsigned TransferFileBytesOut() {
    const unsigned sent = ReadPos;
    return sent > static_cast<unsigned>(FileSize) ? static_cast<unsigned>(FileSize) : sent;
}

std::string NotReadyText(uint64_t seconds) {
    return "Controller not ready for " + std::to_string(seconds) + " s";
}

std::string NotReadyWhere(unsigned byte, unsigned line) {
    return "(byte " + std::to_string(byte) + ", line " + std::to_string(line) + ")";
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
