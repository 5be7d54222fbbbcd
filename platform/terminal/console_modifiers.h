#pragma once
// The Linux console sends the same bytes for F8 and Ctrl+F8, for Left and
// Shift+Left, and so on: its default keymap drops the modifiers of the
// function, cursor and editing keys. The console can still tell which
// modifiers are held right now, so a key read from it is given them back.
#include "platform/terminal/terminal.h"

// Shift state bits of the Linux console.
constexpr int csShift = 0x01;
constexpr int csAltGr = 0x02;
constexpr int csCtrl = 0x04;
constexpr int csAlt = 0x08;

// The modifiers held now on the Linux console behind fd; -1 when fd is not
// a Linux virtual console (a terminal emulator, ssh, tmux).
int ConsoleShiftState(int fd);

// A key decoded without modifiers, from a console whose modifiers are
// shiftState, becomes the key the operator pressed. Keys that already carry
// modifiers, other events and unknown combinations stay as they are.
void ApplyConsoleModifiers(TermEvent& ev, int shiftState);
