#include "cnclink/transfer_panel.h"

#include <algorithm>

#include "program/program_state.h"
#include "cnclink/transfer_log.h"
#include "cnclink/transfer_progress.h"
#include "cnclink/transfer_refusal.h"
#include "cnclink/transmitter.h"
#include "platform/ui/program.h"

namespace {

// Rounds half up: 1,499,999 gives 1 and 1,500,000 gives 2.
uint64_t RoundedSeconds(uint64_t micros) {
    return (micros + 500'000) / 1'000'000;
}

// Until RoundedSeconds of a time that grows, or of one that shrinks, next
// changes.
uint64_t UntilRoundedUp(uint64_t micros) {
    return 1'000'000 - (micros + 500'000) % 1'000'000;
}
uint64_t UntilRoundedDown(uint64_t micros) {
    return (micros + 500'000) % 1'000'000 + 1;
}

// Whatever Walk's figures depend on has to be in here; a value left out would let Refresh go on
// showing stale ones. Serial tells a repeat of the same buffer from the transfer before it.
TTransferPanel::Inputs CurrentInputs() {
    TTransferPanel::Inputs in;
    in.Serial = Standing.Serial;
    in.Outcome = static_cast<uint8_t>(Standing.Outcome);
    in.State = TransferState;
    in.LeadIn = LeadIn;
    in.LineLength = LineLength;
    in.LastByte = LastByte;
    in.ReadPos = ReadPos;
    in.FileSize = FileSize;
    in.Buffer = TransferBuffer;
    in.BytesOut = Standing.BytesOut;
    in.ReadyWaitMicros = Standing.ReadyWaitMicros;
    in.Strobe = Settings.StrobeDelay;
    in.NotLF = Settings.NotLFDelay;
    in.IsLF = Settings.IsLFDelay;
    return in;
}

// The panel's width: its lines are broken between words to fit.
constexpr std::size_t PanelColumns = 31;

// text from line `from` on, broken between words (a word longer than a
// line is cut); what does not fit below is lost.
void PlaceWrapped(std::array<std::string, 6>& l, std::size_t from, const std::string& text) {
    std::size_t at = 0;
    for (std::size_t row = from; row < l.size() && at < text.size(); ++row) {
        std::size_t take = std::min(PanelColumns, text.size() - at);
        if (at + take < text.size()) {
            const std::size_t space = text.rfind(' ', at + take);
            if (space != std::string::npos && space > at) take = space - at;
        }
        l[row] = text.substr(at, take);
        at += take;
        while (at < text.size() && text[at] == ' ') ++at;
    }
}

// The log's line is written when a transfer ends: a reason it was not is
// told, in full, below what the panel says of that end.
void PlaceLogError(std::array<std::string, 6>& l, const std::string& error) {
    if (error.empty()) return;
    std::size_t used = l.size();
    while (used > 0 && l[used - 1].empty()) --used;
    PlaceWrapped(l, used, error);
}

// The delays the transmitter waits, in full whatever their size.
std::string DelaysText(const TTransferPanel::Figures& f) {
    return "Delays " + std::to_string(f.Strobe) + " / " + std::to_string(f.NotLF) + " / " +
           std::to_string(f.IsLF) + " ms";
}

} // namespace

TTransferPanel::TTransferPanel(const TRect& bounds) : TStaticText(bounds, std::string()) {
    Options = 0;
    shown_ = Measure(Walk());
    Text = "";
    for (const std::string& l : Format(shown_)) Text += l + "\r";
    // A transfer already under way when the panel is made still rings the bell on completion; one
    // that ended earlier does not.
    sawRunning_ = Standing.Outcome == TransferOutcome::Running;
}

TTransferPanel::Walked TTransferPanel::Walk() {
    Walked w;
    if (Standing.Outcome != TransferOutcome::Running) return w;
    w.Line = TransferLine();
    w.Lines = TransferLines();
    w.AfterWaitMicros = TransferRemainingAfterWaitMicros();
    return w;
}

// The figures as they stand, with what takes a walk over the file as
// `walked` found it.
TTransferPanel::Figures TTransferPanel::Measure(const Walked& walked) {
    Figures f;
    f.Outcome = static_cast<uint8_t>(Standing.Outcome);
    f.Size = FileSize > 0 ? static_cast<unsigned>(FileSize) : 0;
    f.LogError = TransferLogError;
    f.Refusal = RefusalText();
    f.Strobe = Settings.StrobeDelay;
    f.NotLF = Settings.NotLFDelay;
    f.IsLF = Settings.IsLFDelay;
    switch (Standing.Outcome) {
    case TransferOutcome::None:
        return f;
    case TransferOutcome::Running: {
        const uint64_t notReady = TransferNotReadyMicros();
        f.Waiting = notReady >= NotReadyNoticeMicros ? 2 : notReady ? 1 : 0;
        if (f.Waiting == 2) f.NotReadySeconds = notReady / 1'000'000;
        f.LeadInLeft = LeadIn;
        f.Line = walked.Line;
        f.Lines = walked.Lines;
        f.BytesOut = TransferFileBytesOut();
        f.ElapsedSeconds = RoundedSeconds(TransferElapsedMicros());
        f.RemainingSeconds = RoundedSeconds(TransferRemainingMicros(walked.AfterWaitMicros));
        break;
    }
    case TransferOutcome::Complete:
    case TransferOutcome::Stopped:
        f.BytesOut = TransferFileBytesOut();
        f.ElapsedSeconds = RoundedSeconds(TransferElapsedMicros());
        break;
    }
    return f;
}

std::array<std::string, 6> TTransferPanel::Format(const Figures& f) {
    std::array<std::string, 6> l;
    if (!f.Refusal.empty()) {
        PlaceWrapped(l, 0, f.Refusal);
        PlaceLogError(l, f.LogError);
        return l;
    }
    switch (static_cast<TransferOutcome>(f.Outcome)) {
    case TransferOutcome::None:
        break;
    case TransferOutcome::Running:
        if (f.Waiting == 2) {
            l[0] = NotReadyText(f.NotReadySeconds);
            l[5] = f.LeadInLeft
                       ? "(lead-in byte " + std::to_string(TransferLeadInBytes + 1 - f.LeadInLeft) +
                             " of 16)"
                       : NotReadyWhere(f.BytesOut + 1, f.Line);
        } else {
            l[0] = f.Waiting ? "Waiting for the controller" : "Sending";
            l[5] = DelaysText(f);
        }
        l[1] = "Line " + std::to_string(f.Line) + " of " + std::to_string(f.Lines);
        l[2] = "Byte " + std::to_string(f.BytesOut) + " of " + std::to_string(f.Size);
        l[3] = "Elapsed   " + MinutesSeconds(f.ElapsedSeconds * 1'000'000);
        l[4] = "Remaining " + MinutesSeconds(f.RemainingSeconds * 1'000'000);
        return l;
    case TransferOutcome::Complete:
        l[0] = "Done: " + std::to_string(f.Size) + (f.Size == 1 ? " byte in " : " bytes in ") +
               MinutesSeconds(f.ElapsedSeconds * 1'000'000);
        break;
    case TransferOutcome::Stopped:
        l[0] = "Stopped";
        l[1] = "Byte " + std::to_string(f.BytesOut) + " of " + std::to_string(f.Size);
        l[2] = "Elapsed   " + MinutesSeconds(f.ElapsedSeconds * 1'000'000);
        break;
    }
    PlaceLogError(l, f.LogError);
    return l;
}

uint64_t TTransferPanel::MicrosToNextChange() const {
    if (Standing.Outcome != TransferOutcome::Running || Standing.PausedAt) return UINT64_MAX;
    uint64_t next = UntilRoundedUp(TransferElapsedMicros());
    // The wait in progress counts down the time remaining; waiting for the
    // ready line, it stands.
    if (TransferDueInMicros() > 0)
        next = std::min(next, UntilRoundedDown(TransferRemainingMicros(walk_.AfterWaitMicros)));
    // The notice of a silent controller, then its seconds, as Measure
    // shows them.
    if (const uint64_t notReady = TransferNotReadyMicros())
        next = std::min(next, notReady < NotReadyNoticeMicros
                                  ? NotReadyNoticeMicros - notReady
                                  : 1'000'000 - notReady % 1'000'000);
    return next;
}

std::array<std::string, 6> TTransferPanel::Lines() {
    return Format(Measure(Walk()));
}

void TTransferPanel::Refresh() {
    const bool running = Standing.Outcome == TransferOutcome::Running;
    // Needs Running at the last call and Complete now, so a stopped transfer is silent and later
    // calls do not ring again.
    if (sawRunning_ && Standing.Outcome == TransferOutcome::Complete && Application)
        Application->Term.Beep();
    sawRunning_ = running;
    // While the controller holds the ready line low, nothing but the time
    // moves: the file is not walked again for every look at the line.
    const Inputs in = CurrentInputs();
    if (!walked_ || !(in == walkedFrom_)) {
        walkedFrom_ = in;
        walk_ = Walk();
        walked_ = true;
    }
    const Figures now = Measure(walk_);
    // The times are compared in whole seconds, so a call that finds just microseconds gone by
    // usually ends here.
    if (now == shown_) return;
    shown_ = now;
    Text.clear();
    for (const std::string& l : Format(now)) Text += l + "\r";
    DrawView();
}
