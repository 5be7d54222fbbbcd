#include "cnclink/transfer_end.h"

#include <algorithm>
#include <csignal>
#include <cstring>

#include "cnclink/transfer_log.h"
#include "cnclink/transfer_progress.h"
#include "cnclink/transmitter.h"
#include "platform/dos/append_file.h"
#include "platform/dos/clock.h"
#include "platform/lpt/delay.h"
#include "platform/signals/end_signals.h"

namespace {

// What the handler reads, written only in normal context while no line is
// being ended: the log's file, the file's part of the line, and the local
// date and time at a moment of the delay's clock.
PreparedAppend Log;
char FilePart[PATH_MAX + 96];
std::size_t FilePartSize = 0;
int64_t LocalSecondsAt = 0; // seconds since 1970-01-01 in local time
uint64_t LocalMicrosAt = 0; // the delay's clock then
volatile sig_atomic_t Prepared = 0;
// The line of this transfer is in the log (or being written): never twice.
volatile sig_atomic_t Logged = 0;
// The orderly half runs: a signal meanwhile is a second one.
volatile sig_atomic_t OrderlyRunning = 0;

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar, and
// back: plain arithmetic, fit for a signal handler.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}
void CivilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<int64_t>(yoe) + era * 400 + (m <= 2);
}

// A line built in a fixed buffer, without allocation.
struct LineBuffer {
    char Text[sizeof FilePart + 160];
    std::size_t Size = 0;
    void Add(const char* s, std::size_t n) {
        if (n > sizeof Text - Size) n = sizeof Text - Size;
        std::memcpy(Text + Size, s, n);
        Size += n;
    }
    void Add(const char* s) { Add(s, std::strlen(s)); }
    void Number(uint64_t v, unsigned digits = 1) {
        char d[24];
        unsigned n = 0;
        do {
            d[n++] = static_cast<char>('0' + v % 10);
            v /= 10;
        } while (v > 0 || n < digits);
        while (n > 0 && Size < sizeof Text) Text[Size++] = d[--n];
    }
};

uint64_t ElapsedNowMicros() {
    const uint64_t end = Standing.PausedAt ? Standing.PausedAt & ~uint64_t{1} : DelayNowMicros();
    return end - Standing.StartMicros - Standing.PausedMicros;
}

// As MinutesSeconds: m:ss, or h:mm:ss from an hour on.
void AddDuration(LineBuffer& line, uint64_t micros) {
    const uint64_t s = (micros + 500'000) / 1'000'000;
    if (s >= 3600) {
        line.Number(s / 3600);
        line.Add(":");
        line.Number(s / 60 % 60, 2);
    } else {
        line.Number(s / 60);
    }
    line.Add(":");
    line.Number(s % 60, 2);
}

bool WaitsForTheStrobe(const EndCause& cause) {
    // A second signal, or the grace time of the first run out, asks to end
    // at once.
    return !cause.AtOnce || (!OrderlyRunning && EndSignalPending() == 0);
}

} // namespace

void InstallTransferEnd() {
    EndSignalsSetCleanup(esTransferEnd, {TransferEndOrderly, TransferEndAtOnce});
}

void PrepareTransferEnd() {
    Prepared = 0;
    Logged = 0;
    const std::string path = TransferLogPath();
    if (path.empty() || !PrepareAppend(path, Log)) return;
    const std::string part = TransferLogFilePart();
    FilePartSize = std::min(part.size(), sizeof FilePart);
    std::memcpy(FilePart, part.data(), FilePartSize);
    uint16_t y, mo, d, dow, h, mi, s, hs;
    GetDate(y, mo, d, dow);
    GetTime(h, mi, s, hs);
    LocalMicrosAt = DelayNowMicros();
    LocalSecondsAt = DaysFromCivil(y, mo, d) * 86400 + h * 3600 + mi * 60 + s;
    Prepared = 1;
}

void TransferEndOrderly(const EndCause& cause) {
    if (Standing.Outcome != TransferOutcome::Running || Logged) return;
    OrderlyRunning = 1;
    FinishStrobe();
    Standing.Outcome = TransferOutcome::Stopped;
    Standing.EndMicros = DelayNowMicros();
    // A second signal before the line is in takes it over; one after the
    // line went in may write it twice, which loses nothing.
    WriteTransferLog(cause.TerminalLost ? TransferLogResult::TerminalLost
                                        : TransferLogResult::EndedBy,
                     cause.Signal);
    Logged = 1;
    OrderlyRunning = 0;
}

void TransferEndAtOnce(const EndCause& cause) {
    // Taken over from the orderly half, the transfer counts as ended there.
    if (Standing.Outcome != TransferOutcome::Running && !OrderlyRunning) return;
    // The strobe runs to its full setting; the port-at-rest stage that
    // follows ends it.
    if (WaitsForTheStrobe(cause)) WaitOutStrobe();
    if (Logged || !Prepared) return;
    Logged = 1;
    LineBuffer line;
    const int64_t local =
        LocalSecondsAt + static_cast<int64_t>((DelayNowMicros() - LocalMicrosAt) / 1'000'000);
    int64_t y;
    unsigned mo, d;
    CivilFromDays(local / 86400, y, mo, d);
    const auto t = static_cast<uint64_t>(local % 86400);
    line.Number(static_cast<uint64_t>(y), 4);
    line.Add("-");
    line.Number(mo, 2);
    line.Add("-");
    line.Number(d, 2);
    line.Add("; ");
    line.Number(t / 3600, 2);
    line.Add(":");
    line.Number(t / 60 % 60, 2);
    line.Add(":");
    line.Number(t % 60, 2);
    line.Add("; ");
    line.Add(FilePart, FilePartSize);
    if (cause.TerminalLost) {
        line.Add("terminal lost");
    } else {
        line.Add("ended by ");
        line.Add(EndSignalName(cause.Signal));
    }
    line.Add(" at byte ");
    line.Number(TransferFileBytesOut());
    line.Add("; ");
    AddDuration(line, ElapsedNowMicros());
    line.Add("\r\n");
    AppendPreparedLine(Log, line.Text, line.Size);
}
