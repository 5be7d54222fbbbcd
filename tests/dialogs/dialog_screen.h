#pragma once
// Reading the program's dialogs back from the headless screen: where a
// centred dialog lands, and which button looks focused or dimmed.
#include <cstdint>
#include <string>

#include "platform/terminal/headless_terminal.h"

// Button faces in the grey dialog palette: the face colour of a focused
// button, of one that is only shown, and of a dimmed one.
constexpr uint8_t FocusedButtonAttr = 0x2F;
constexpr uint8_t NormalButtonAttr = 0x20;
constexpr uint8_t DimmedButtonAttr = 0x78;

// The origin on the screen of a w x h dialog centred on the desktop of an
// application without menu bar and status line lines in use: the desktop
// is the screen without its top and bottom rows.
struct ScreenOrigin {
    int X, Y;
};
inline ScreenOrigin CentredOrigin(const HeadlessTerminal& term, int w, int h) {
    const int deskH = term.Height() - 2;
    return {(term.Width() - w) / 2, 1 + (deskH - h) / 2};
}

// The face colour of the button whose top left corner is at (x, y) on the
// screen: its first face cell.
inline uint8_t ButtonFace(const HeadlessTerminal& term, int x, int y) {
    return term.AttrAt(x + 1, y);
}
