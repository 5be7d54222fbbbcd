#include "cnclink/transfer_dialog.h"

#include <algorithm>
#include <limits>

#include "cnclink/send_check.h"
#include "cnclink/transfer_panel.h"
#include "cnclink/transfer_progress.h"
#include "cnclink/transfer_refusal.h"
#include "cnclink/transmitter.h"
#include "dialogs/file_loading.h"
#include "dialogs/message_boxes.h"
#include "platform/lpt/delay.h"
#include "platform/ui/button.h"
#include "platform/ui/input_line.h"
#include "platform/ui/label.h"
#include "platform/ui/program.h"
#include "program/commands.h"
#include "program/program_state.h"

int ReadyPollInterval(uint64_t notReadyMicros) {
    // A fiftieth of the time waited: the next byte after a pause goes out
    // within 2 % of it, 2 ms after 100 ms of waiting, 1 s after 50 s.
    const uint64_t interval = notReadyMicros / ReadyPollShareOfWait;
    return static_cast<int>(std::clamp<uint64_t>(interval, ReadyPollMicros, ReadyPollMaxMicros));
}

uint64_t ReadyPollAhead(uint64_t expectedMicros) {
    return std::max(ReadyPollAheadMicros, expectedMicros / ReadyPollAheadShare);
}

TCncDialog::TCncDialog() : TDialog(TRect(0, 0, 60, 12), "Dialog with VARDEN") {
    Options |= ofCentered;
    Insert(new TLabel(TRect(1, 2, 12, 3), "FileName :", nullptr));
    FileNameLine = new TInputLine(TRect(12, 2, 58, 3), 80);
    FileNameLine->Options = 0;
    Insert(FileNameLine);
    Insert(new TLabel(TRect(1, 3, 12, 4), "Trasfered:", nullptr));
    CountLine = new TInputLine(TRect(12, 3, 20, 4), 6);
    CountLine->Options = 0;
    Insert(CountLine);
    // LoadFile is off exactly while a transfer runs, paused ones included.
    // The modal loop puts back the command set of before a dialog when it
    // closes, so the set cannot be trusted to remember that: a paused
    // transfer would come back offering LoadFile (a load would overwrite the
    // buffer under it), and one that ended inside a reopened dialog would
    // leave LoadFile off for good. Settled before the button is made, so
    // that it takes the focus when it can.
    if (TransferState == tsIdle)
        EnableCommand(cmLoadFile);
    else
        DisableCommand(cmLoadFile);
    Insert(new TButton(TRect(5, 5, 25, 7), "Load~F~ile", cmLoadFile, bfNormal));
    Insert(new TButton(TRect(5, 7, 25, 9), "~I~nitTransfer", cmInitTransfer, bfNormal));
    Insert(new TButton(TRect(5, 9, 25, 11), "~S~topTransfer", cmStopTransfer, bfNormal));
    Panel = new TTransferPanel(TRect(27, 5, 58, 11));
    Insert(Panel);
    // A transfer that runs or was paused by closing the dialog is shown
    // as it stands and can be stopped: without that, a controller that
    // never gets ready would hold the program for good.
    if (TransferState == tsIdle) {
        DisableCommands({cmStopTransfer, cmInitTransfer});
    } else {
        DisableCommand(cmInitTransfer);
        EnableCommand(cmStopTransfer);
        ShowFileName();
        ShowCount();
        NoteTransferResumed();
    }
    SelectNext(false);
}

TCncDialog::~TCncDialog() {
    // The fields go with the dialog's subviews; the transmitter must not
    // write into them any more. A pulse in progress ends now: the transfer
    // pauses with the port at rest.
    FinishStrobe();
    if (TransferState != tsIdle) NoteTransferPaused();
    DelayHoldRealtime(false);
    FileNameLine = nullptr;
    CountLine = nullptr;
}

void TCncDialog::LoadAndSend() {
    // The loader names the file it was given whenever the operator chose
    // one; a cancelled load leaves everything as it was.
    std::string name;
    int32_t size = 0;
    const bool loaded =
        LoadFileToBuffer(TransferBuffer, static_cast<uint16_t>(TransferBufferSize), name, size);
    if (name.empty()) return;
    FileName = name;
    FileSize = size;
    if (!loaded) {
        RefuseLoad(FileSize > TransferBufferSize ? LoadRefusal::TooLong : LoadRefusal::CannotRead);
        return;
    }
    const std::string refusal = AcceptForSending(TransferBuffer, FileSize);
    if (!refusal.empty()) {
        RefuseLoad(LoadRefusal::TooLong);
        ErrorBox(refusal);
        return;
    }
    // What would not arrive as the file says is told before anything is
    // sent; the operator may send it all the same.
    const std::string findings =
        SendCheckText(CheckForSending(TransferBuffer, static_cast<std::size_t>(FileSize)));
    if (!findings.empty() &&
        MessageBoxRect(TRect(8, 3, 72, 15), findings, {}, mfInformation | mfOKCancel) == cmCancel) {
        RefuseLoad(LoadRefusal::Declined);
        return;
    }
    AcceptLoad();
    StartTransfer();
}

void TCncDialog::HandleEvent(TEvent& event) {
    TransferStep(TransferBlockMicros);
    // A byte just put on the data lines is strobed in the same event:
    // another pass of the loop in between would only make the byte late.
    if (TransferState == tsStrobe) TransferStep(TransferBlockMicros);
    TDialog::HandleEvent(event);
    if (event.What == evCommand) {
        switch (event.Message.Command) {
        case cmLoadFile:
            LoadAndSend();
            ClearEvent(event);
            break;
        case cmInitTransfer:
            StartTransfer();
            ClearEvent(event);
            break;
        case cmStopTransfer:
            StopTransfer();
            ClearEvent(event);
            break;
        default:
            break;
        }
    }
    Panel->Refresh();
    // The port is driven in real time only while a transfer runs.
    DelayHoldRealtime(TransferState != tsIdle);
    // The loop comes back when the transmitter has work: at once, at the
    // polling pace while the controller is not ready, or shortly before the
    // deadline of the wait in progress (keys are handled meanwhile). An
    // idle dialog lets the program wait for input.
    if (!Application || TransferState == tsIdle) return;
    // The panel's seconds change on time, however seldom the line is
    // looked at.
    const uint64_t change = Panel->MicrosToNextChange();
    if (change <= static_cast<uint64_t>(std::numeric_limits<int>::max()))
        Application->RequestIdleEvents(static_cast<int>(change));
    if (TransferState == tsSendByte) {
        const uint64_t notReady = TransferNotReadyMicros();
        const uint64_t expected = TransferExpectedNotReadyMicros();
        if (!notReady)
            Application->RequestIdleEvents(0);
        else if (expected > notReady + ReadyPollAhead(expected))
            Application->RequestIdleEvents(
                static_cast<int>(expected - ReadyPollAhead(expected) - notReady));
        else
            Application->RequestIdleEvents(ReadyPollInterval(notReady));
        return;
    }
    const uint64_t due = TransferDueInMicros();
    const uint64_t expected = TransferExpectedNotReadyMicros();
    if (expected > TransferLaxSpellMicros) {
        // The wait after the byte ends unseen on the wire: the loop comes
        // back only shortly before the controller is expected ready, and
        // the step ends the wait then, long past its deadline. The strobe
        // ends at its deadline, as the controller sees it.
        const uint64_t back =
            TransferState == tsCharDelay ? due + expected - ReadyPollAhead(expected) : due;
        Application->RequestIdleEvents(static_cast<int>(
            std::min<uint64_t>(back, static_cast<uint64_t>(std::numeric_limits<int>::max()))));
        return;
    }
    const uint64_t early = DelayWakeEarlyMicros();
    Application->RequestIdleEvents(due > early ? static_cast<int>(due - early) : 0);
}
