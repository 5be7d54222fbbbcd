#pragma once
// The grey window every dialog of the program is built on. Run modally, it
// ends with the command of the button that was pressed; Esc and the close
// icon end it with cmCancel, Enter presses the default button.
#include "platform/ui/window.h"

// Dialog palettes.
constexpr short dpGrayDialog = 0;
// The help context of a dialog that names none of its own: a status line
// can tell a modal dialog from the desktop by it.
constexpr uint16_t hcDialog = 0xFF00;

class TDialog : public TWindow {
public:
    TDialog(const TRect& bounds, const std::string& title);

    TPalette GetPalette() const override;
    void HandleEvent(TEvent& event) override;
    bool Valid(uint16_t command) override;

protected:
    // A command that closes the dialog: run modally, the dialog ends with
    // it and the event is used up; otherwise the event goes on.
    void EndModalOn(TEvent& event);
};
