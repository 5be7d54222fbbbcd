/*
 * Keeps why the program loaded last may not be sent: RefuseLoad sets the reason, StartTransfer
 * does nothing while it stands, and AcceptLoad clears it.
 */
#include "cnclink/transfer_refusal.h"

#include "cnclink/transmitter.h"
#include "platform/ui/input_line.h"
#include "platform/ui/view.h"
#include "program/commands.h"

LoadRefusal Refusal = LoadRefusal::None;

void RefuseLoad(LoadRefusal why) {
    Refusal = why;
    TView::DisableCommand(cmInitTransfer);
    ShowFileName();
    // Null while no transfer dialog exists; ShowFileName makes the same check itself.
    if (CountLine) CountLine->SetText(std::string());
}

void AcceptLoad() {
    Refusal = LoadRefusal::None;
}

// Without a backslash in FileName, rfind gives npos, and npos + 1 wraps to 0, so the whole name is
// kept.
std::string RefusalText() {
    // The name without its folder: the name field above shows it whole.
    const std::string name = FileName.substr(FileName.rfind('\\') + 1);
    switch (Refusal) {
    case LoadRefusal::None:
        return std::string();
    case LoadRefusal::TooLong:
        return "Not sent: " + name + " is too long";
    case LoadRefusal::CannotRead:
        return "Not sent: " + name + " cannot be read";
    case LoadRefusal::Declined:
        return "Not sent: " + name + " declined";
    }
    return std::string();
}
