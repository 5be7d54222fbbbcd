#pragma once
// What the bytes of terminal key sequences mean: the key numbers of
// `CSI n ~`, the final letters of cursor and function keys, xterm's modifier
// parameter, and the PC key code of each key with each modifier.
#include <cstdint>

namespace keyseq {

// Modifier bits as xterm numbers them (its parameter is these plus one).
constexpr int modShift = 1;
constexpr int modAlt = 2;
constexpr int modCtrl = 4;
constexpr int modMeta = 8;

enum NamedKey {
    nkUp,
    nkDown,
    nkRight,
    nkLeft,
    nkHome,
    nkEnd,
    nkPgUp,
    nkPgDn,
    nkIns,
    nkDel,
    nkF1,
    nkF2,
    nkF3,
    nkF4,
    nkF5,
    nkF6,
    nkF7,
    nkF8,
    nkF9,
    nkF10,
    nkF11,
    nkF12,
    nkCount
};

// The PC key code of a named key with modifiers (mod* bits); 0 when the PC
// keyboard had no code for the combination the framework would know.
uint16_t NamedKeyCode(int key, int mods);
// kbShift, kbCtrlShift, kbAltShift of mod* bits.
uint16_t ShiftStateOf(int mods);
// xterm's modifier parameter (1 + bits); 0 or 1 means none.
int ModsFromParam(int p);
// The key of `CSI n ~`; may add Shift (rxvt and the console's F13..F20).
bool TildeKey(int n, int& key, int& mods);
// Final bytes shared by CSI and SS3: cursor keys, Home/End, F1-F4.
bool LetterKey(uint8_t f, int& key);
// rxvt's lower-case cursor finals: shifted after CSI, with Ctrl after SS3.
bool RxvtArrow(uint8_t f, int& key);

} // namespace keyseq
