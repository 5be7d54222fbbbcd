#include "cnclink/transfer_panel.h"

#include "program/program_state.h"
#include "cnclink/transfer_log.h"
#include "cnclink/transfer_progress.h"
#include "cnclink/transmitter.h"
#include "platform/ui/program.h"

TTransferPanel::TTransferPanel(const TRect& bounds) : TStaticText(bounds, std::string()) {
    Options = 0;
    Text = "";
    for (const std::string& l : Lines()) Text += l + "\r";
    sawRunning_ = Standing.Outcome == TransferOutcome::Running;
}

std::array<std::string, 6> TTransferPanel::Lines() {
    std::array<std::string, 6> l;
    const unsigned size = FileSize > 0 ? static_cast<unsigned>(FileSize) : 0;
    switch (Standing.Outcome) {
    case TransferOutcome::None:
        return l;
    case TransferOutcome::Running: {
        const uint64_t notReady = TransferNotReadyMicros();
        if (notReady >= NotReadyNoticeMicros) {
            l[0] = "Controller not ready for " + std::to_string(notReady / 1'000'000) + " s";
            l[5] = "(byte " + std::to_string(TransferFileBytesOut() + 1) + ", line " +
                   std::to_string(TransferLine()) + ")";
        } else {
            l[0] = notReady ? "Waiting for the controller" : "Sending";
        }
        l[1] = "Line " + std::to_string(TransferLine()) + " of " + std::to_string(TransferLines());
        l[2] = "Byte " + std::to_string(TransferFileBytesOut()) + " of " + std::to_string(size);
        l[3] = "Elapsed   " + MinutesSeconds(TransferElapsedMicros());
        l[4] = "Remaining " + MinutesSeconds(TransferRemainingMicros());
        break;
    }
    case TransferOutcome::Complete:
        l[0] = "Done: " + std::to_string(size) + " bytes in " +
               MinutesSeconds(TransferElapsedMicros());
        break;
    case TransferOutcome::Stopped:
        l[0] = "Stopped";
        l[2] = "Byte " + std::to_string(TransferFileBytesOut()) + " of " + std::to_string(size);
        l[3] = "Elapsed   " + MinutesSeconds(TransferElapsedMicros());
        break;
    }
    if (!TransferLogError.empty()) l[5] = TransferLogError;
    return l;
}

void TTransferPanel::Refresh() {
    std::string text;
    for (const std::string& l : Lines()) text += l + "\r";
    const bool running = Standing.Outcome == TransferOutcome::Running;
    if (sawRunning_ && Standing.Outcome == TransferOutcome::Complete && Application)
        Application->Term.Beep();
    sawRunning_ = running;
    if (text == Text) return;
    Text = text;
    DrawView();
}
