#include "app/send_command.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/startup.h"
#include "cnclink/send_check.h"
#include "cnclink/transfer_dialog.h"
#include "cnclink/transfer_log.h"
#include "cnclink/transfer_progress.h"
#include "cnclink/transfer_refusal.h"
#include "cnclink/transmitter.h"
#include "dialogs/file_loading.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/program_path.h"
#include "platform/lpt/delay.h"
#include "platform/lpt/port.h"
#include "platform/signals/end_signals.h"
#include "program/program_state.h"

namespace {

// The longest the loop blocks in one wait before it looks again at the
// time out and the progress; the wait itself still ends at its deadline.
constexpr uint64_t SendBlockMicros = 20'000;
// How often the progress is shown: the bar on a terminal, a plain line in
// a log of a script.
constexpr uint64_t BarEveryMicros = 200'000;
constexpr uint64_t LineEveryMicros = 5'000'000;
constexpr std::size_t BarWidth = 20;

// Raw: the progress's own control sequences.
void Raw(const std::string& text) {
    if (fwrite(text.data(), 1, text.size(), stderr) != text.size()) {
    }
    fflush(stderr);
}

// Anything that may quote a value from outside (a file name, the port's
// reason).
void Err(const std::string& text) {
    Raw(PrintableText(text));
}

// A dialog's box text (lines parted by \r) as lines.
std::string Lines(std::string text) {
    std::replace(text.begin(), text.end(), '\r', '\n');
    if (!text.empty() && text.back() != '\n') text += '\n';
    return text;
}

// The host file named on the command line, read into the transfer buffer
// as the dialog's loading reads a chosen one, and held to the same limits
// and the same check. exOk when it may be sent.
int LoadForSending(const CommandLine& command, bool check) {
    std::string dosName;
    const int rc = HostFileDosPath(command.File, dosName);
    if (rc != deOk) {
        Err("Cannot find file\n" + command.File + "\n" + DosErrorText(rc) + "\n");
        return exRefused;
    }
    FileName = dosName;
    std::string refusal;
    if (!ReadFileToBuffer(FileName, TransferBuffer, static_cast<uint16_t>(TransferBufferSize),
                          FileSize, refusal)) {
        Err(Lines(refusal));
        return exRefused;
    }
    refusal = AcceptForSending(TransferBuffer, FileSize);
    if (!refusal.empty()) {
        Err(Lines(refusal));
        return exRefused;
    }
    const std::string findings =
        SendCheckFindings(CheckForSending(TransferBuffer, static_cast<std::size_t>(FileSize)));
    if (findings.empty()) return exOk;
    Err(Lines(findings));
    if (check) return exRefused;
    if (!command.Anyway) {
        Err(FileName + ": not sent (--anyway sends it as it stands)\n");
        return exRefused;
    }
    return exOk;
}

class Progress {
public:
    Progress() : tty_(isatty(STDERR_FILENO) == 1) {}

    void Show(bool now) {
        const uint64_t t = DelayNowMicros();
        if (!now && shownAt_ && t - shownAt_ < (tty_ ? BarEveryMicros : LineEveryMicros)) return;
        shownAt_ = t;
        std::string text;
        const uint64_t notReady = TransferNotReadyMicros();
        if (notReady >= NotReadyNoticeMicros) {
            text = NotReadyText(notReady / 1'000'000) + " " +
                   NotReadyWhere(TransferFileBytesOut() + 1, TransferLine());
        } else if (tty_) {
            const unsigned out = TransferFileBytesOut();
            const auto size = static_cast<unsigned>(FileSize);
            const std::size_t filled =
                size ? std::min<std::size_t>(uint64_t{out} * BarWidth / size, BarWidth) : BarWidth;
            std::string bar(BarWidth, '.');
            bar.replace(0, filled, filled, '#');
            text = "[" + bar + "] " + std::to_string(out) + "/" + std::to_string(size) +
                   " bytes, line " + std::to_string(TransferLine()) + "/" +
                   std::to_string(TransferLines()) + ", " +
                   MinutesSeconds(TransferElapsedMicros()) + ", " +
                   MinutesSeconds(TransferRemainingMicros()) + " left";
        } else {
            text = "Byte " + std::to_string(TransferFileBytesOut()) + " of " +
                   std::to_string(FileSize) + ", line " + std::to_string(TransferLine()) + " of " +
                   std::to_string(TransferLines()) + ", elapsed " +
                   MinutesSeconds(TransferElapsedMicros()) + ", remaining " +
                   MinutesSeconds(TransferRemainingMicros());
        }
        // Built by appending: a terminal's bar goes back to its line start.
        std::string line(tty_ ? "\r" : "");
        line.append(text).append(tty_ ? "\x1b[K" : "\n");
        Raw(line);
        onBar_ = tty_;
    }

    // The last word, on a line of its own.
    void End(const std::string& text) {
        std::string line(onBar_ ? "\r\x1b[K" : "");
        line.append(PrintableText(text)).append("\n");
        Raw(line);
        onBar_ = false;
    }

private:
    bool tty_;
    bool onBar_ = false;
    uint64_t shownAt_ = 0;
};

void Release() {
    LptClose();
    delete[] TransferBuffer;
    TransferBuffer = nullptr;
}

// Interrupted or terminated: the byte in progress ends with its strobe
// completed to the full setting, the log gets its line, the port is left at
// rest and released, and the program ends as the signal would have ended it.
[[noreturn]] void EndBySignal(int sig, Progress& progress) {
    StopTransfer();
    DelayHoldRealtime(false);
    progress.End(std::string(EndSignalName(sig)) + ": stopped at byte " +
                 std::to_string(TransferFileBytesOut()));
    if (!TransferLogError.empty()) Err(TransferLogError + "\n");
    Release();
    EndCause cause;
    cause.Signal = sig;
    EndProgram(cause);
}

// Steps the transmitter to the end of the transfer, or until the controller
// has not been ready for the time out. False for the time out.
bool SendToEnd(const CommandLine& command, Progress& progress) {
    const uint64_t timeout = uint64_t{command.TimeoutSeconds} * 1'000'000;
    while (TransferState != tsIdle) {
        if (const int sig = EndSignalPending()) EndBySignal(sig, progress);
        TransferStep(SendBlockMicros);
        // A byte just put on the data lines is strobed at once, as the
        // dialog does.
        if (TransferState == tsStrobe) TransferStep(SendBlockMicros);
        if (TransferState == tsIdle) break;
        progress.Show(false);
        const uint64_t notReady = TransferNotReadyMicros();
        if (timeout && notReady >= timeout) {
            StopTransfer();
            return false;
        }
        if (TransferState == tsSendByte) {
            // Its progress line counts the seconds of a silence as they
            // pass, with no clock of its own: looked at as often as a step
            // may block, however long the silence.
            if (notReady)
                DelayIdleMicros(static_cast<unsigned>(std::min<uint64_t>(
                    static_cast<uint64_t>(ReadyPollInterval(notReady)), SendBlockMicros)));
            continue;
        }
        const uint64_t due = TransferDueInMicros();
        if (due > SendBlockMicros)
            DelayIdleMicros(
                static_cast<unsigned>(std::min(due - SendBlockMicros, SendBlockMicros)));
    }
    return true;
}

} // namespace

int RunSendCommand(const CommandLine& command) {
    LptOpenFromEnvironment();
    std::string out;
    const StartupResult started = StartUpChecks(ProgramPath(), out);
    if (started != StartupResult::Run) {
        Err(out);
        Release();
        return started == StartupResult::NoPort ? exNoPort : exRefused;
    }
    if (const int rc = LoadForSending(command, false); rc != exOk) {
        Release();
        return rc;
    }
    AcceptLoad();
    Progress progress;
    DelayHoldRealtime(true);
    // From the first byte on, an end signal only asks the loop to stop at
    // the end of the byte in progress.
    EndSignalsDefer(true);
    StartTransfer();
    progress.Show(true);
    const bool ready = SendToEnd(command, progress);
    EndSignalsDefer(false);
    DelayHoldRealtime(false);
    int status = exOk;
    if (!ready) {
        progress.End(NotReadyText(command.TimeoutSeconds) + " " +
                     NotReadyWhere(TransferFileBytesOut() + 1, TransferLine()) + ": not sent");
        status = exNotReady;
    } else {
        progress.End("Done: " + std::to_string(FileSize) + " bytes in " +
                     MinutesSeconds(TransferElapsedMicros()));
    }
    if (!TransferLogError.empty()) Err(TransferLogError + "\n");
    Release();
    // A signal after the last step: the transfer is whole, and the program
    // still ends as it was asked to.
    EndProgramIfPending();
    return status;
}

int RunCheckCommand(const CommandLine& command) {
    // The check needs the buffer and the limits, not the port.
    TransferBufferSize = TransferBufferBytes;
    TransferBuffer = new uint8_t[TransferBufferBytes]();
    const int rc = LoadForSending(command, true);
    Release();
    return rc;
}
