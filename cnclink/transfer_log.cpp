/*
 * Turns the state of a transfer into one text line and appends it to the log beside the program.
 * WriteTransferLog takes position and elapsed time from the transmitter's state, has
 * TransferLogLine put date, file, result and duration together, and keeps a failure as text for
 * the panel. The file's part is built separately because the signal handler's line, prepared
 * beforehand, uses it too.
 */
#include "cnclink/transfer_log.h"

#include <array>
#include <cstdio>

#include "program/program_state.h"
#include "cnclink/transfer_progress.h"
#include "cnclink/transmitter.h"
#include "platform/dos/append_file.h"
#include "platform/dos/clock.h"
#include "platform/signals/end_signals.h"

std::string TransferLogError;

namespace {

// Each entry is its index run through eight shifts, low bit first: 128 shifts down to 1 in seven
// steps, and the eighth makes it EDB88320h.
std::array<uint32_t, 256> CrcTable() {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[n] = c;
    }
    return t;
}

} // namespace

uint32_t Crc32(const uint8_t* data, std::size_t size) {
    static const std::array<uint32_t, 256> table = CrcTable();
    uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// A FileSize of zero or less counts as 0 bytes. Without a buffer the CRC is that of no bytes,
// 00000000.
std::string TransferLogFilePart() {
    const std::size_t size = FileSize > 0 ? static_cast<std::size_t>(FileSize) : 0;
    const uint32_t crc = TransferBuffer ? Crc32(TransferBuffer, size) : Crc32(nullptr, 0);
    // Even a 20-digit size makes 47 characters, which with the closing zero just fill the array.
    char tail[48];
    std::snprintf(tail, sizeof tail, "; %zu %s; CRC-32 %08X; ", size, size == 1 ? "byte" : "bytes",
                  static_cast<unsigned>(crc));
    return FileName + tail;
}

// TransferEndAtOnce builds the same layout by hand, so a change of order or wording here belongs
// there too.
std::string TransferLogLine(TransferLogResult result, unsigned byteAt, uint64_t durationMicros,
                            int signal) {
    uint16_t y, mo, d, dow, h, mi, s;
    uint16_t hs;
    GetDate(y, mo, d, dow);
    GetTime(h, mi, s, hs);
    std::string what;
    switch (result) {
    case TransferLogResult::Complete:
        what = "complete";
        break;
    case TransferLogResult::Stopped:
        what = "stopped at byte " + std::to_string(byteAt);
        break;
    case TransferLogResult::Unfinished:
        what = "unfinished at byte " + std::to_string(byteAt);
        break;
    case TransferLogResult::NotReady:
        what = "controller not ready at byte " + std::to_string(byteAt);
        break;
    case TransferLogResult::EndedBy:
        what = std::string("ended by ") + EndSignalName(signal) + " at byte " + std::to_string(byteAt);
        break;
    case TransferLogResult::TerminalLost:
        what = "terminal lost at byte " + std::to_string(byteAt);
        break;
    }
    char head[64];
    std::snprintf(head, sizeof head, "%04u-%02u-%02u; %02u:%02u:%02u; ", y, mo, d, h, mi, s);
    return head + TransferLogFilePart() + what + "; " + MinutesSeconds(durationMicros);
}

std::string TransferLogPath() {
    return ProgramDir.empty() ? std::string() : ProgramDir + "VARDLINK.log";
}

void WriteTransferLog(TransferLogResult result, int signal) {
    const std::string path = TransferLogPath();
    // Without a path nothing is written and TransferLogError keeps its earlier text.
    if (path.empty()) return;
    const std::string line =
        TransferLogLine(result, TransferFileBytesOut(), TransferElapsedMicros(), signal);
    std::string reason;
    if (AppendLineKeepingLast(path, line, TransferLogLines, reason) == 0)
        TransferLogError.clear();
    else
        TransferLogError = "Log not written: " + reason;
}

void LogUnfinishedTransfer() {
    // Leaving Running below also makes a second call return here, so the transfer gets no second
    // line.
    if (Standing.Outcome != TransferOutcome::Running) return;
    const bool notReady = TransferNotReadyMicros() >= NotReadyNoticeMicros;
    Standing.Outcome = TransferOutcome::Stopped;
    WriteTransferLog(notReady ? TransferLogResult::NotReady : TransferLogResult::Unfinished);
}
