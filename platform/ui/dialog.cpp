#include "platform/ui/dialog.h"

TDialog::TDialog(const TRect& bounds, const std::string& title)
    : TWindow(bounds, title, wnNoNumber) {
    Flags = wfMove | wfClose;
    GrowMode = 0;
    Palette = dpGrayDialog;
    Options &= ~ofTileable;
    HelpCtx = hcDialog;
}

TPalette TDialog::GetPalette() const {
    return VL_PALETTE(cpDialog);
}

void TDialog::HandleEvent(TEvent& event) {
    TWindow::HandleEvent(event);
    switch (event.What) {
    case evKeyDown:
        // Only what the focused control left over gets here: an input line
        // keeps its keys, a focused button takes Enter itself.
        if (event.KeyDown.KeyCode == kbEsc) {
            TEvent e = TEvent::Command(cmCancel);
            PutEvent(e);
            ClearEvent(event);
        } else if (event.KeyDown.KeyCode == kbEnter) {
            TEvent e = TEvent::Broadcast(cmDefault);
            PutEvent(e);
            ClearEvent(event);
        }
        break;
    case evCommand:
        switch (event.Message.Command) {
        case cmOK:
        case cmCancel:
        case cmYes:
        case cmNo:
            EndModalOn(event);
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
}

void TDialog::EndModalOn(TEvent& event) {
    if (State & sfModal) {
        EndModal(event.Message.Command);
        ClearEvent(event);
    }
}

// Cancelling never needs the controls' consent: nothing is taken from them.
bool TDialog::Valid(uint16_t command) {
    return command == cmCancel || TGroup::Valid(command);
}
