#include "cnclink/transfer_dialog.h"

#include "app/commands.h"
#include "app/program_state.h"
#include "cnclink/transmitter.h"
#include "dialogs/file_loading.h"
#include "dialogs/message_boxes.h"
#include "platform/ui/button.h"
#include "platform/ui/input_line.h"
#include "platform/ui/label.h"
#include "platform/ui/program.h"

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
    DisableCommands({cmStopTransfer, cmInitTransfer});
    SelectNext(false);
}

TCncDialog::~TCncDialog() {
    // The fields go with the dialog's subviews; the transmitter must not
    // write into them any more.
    FileNameLine = nullptr;
    CountLine = nullptr;
}

void TCncDialog::LoadAndSend() {
    const std::string oldName = FileName;
    const int32_t oldSize = FileSize;
    if (!LoadFileToBuffer(TransferBuffer, static_cast<uint16_t>(TransferBufferSize), FileName,
                          FileSize)) {
        // A refused file now stands in FileName and FileSize: sending the
        // buffer again would send a count that belongs to another file
        // (or read past the buffer). A cancelled load changes neither.
        if (FileName != oldName || FileSize != oldSize) DisableCommand(cmInitTransfer);
        return;
    }
    if (FileSize > MaxProgramSize) {
        DisableCommand(cmInitTransfer);
        ErrorBox("File too long!");
        return;
    }
    StartTransfer();
}

void TCncDialog::HandleEvent(TEvent& event) {
    TransferStep();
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
    // A running transfer needs the empty events; one that waits for the
    // controller's ready line only needs them at the polling pace. An idle
    // dialog lets the program wait for input.
    if (!Application) return;
    if (TransferState == tsSendByte)
        Application->RequestIdleEvents(ReadyPollMicros);
    else if (TransferState != tsIdle)
        Application->RequestIdleEvents(0);
}
