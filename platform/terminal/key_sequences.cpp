#include "platform/terminal/key_sequences.h"

#include "platform/terminal/keys.h"

namespace keyseq {

namespace {

// The key code of a named key by modifier: plain, Shift, Ctrl, Alt. A zero
// means the PC keyboard had no code for the combination the framework would
// know, and the key is dropped. Shift with a cursor key keeps the plain code:
// the shift state tells the two apart, as it did on the PC.
struct NamedCodes {
    uint16_t Plain, Shift, Ctrl, Alt;
};
constexpr NamedCodes kNamed[nkCount] = {
    {kbUp, kbUp, kbCtrlUp, 0},
    {kbDown, kbDown, kbCtrlDown, 0},
    {kbRight, kbRight, kbCtrlRight, 0},
    {kbLeft, kbLeft, kbCtrlLeft, 0},
    {kbHome, kbHome, kbCtrlHome, 0},
    {kbEnd, kbEnd, kbCtrlEnd, 0},
    {kbPgUp, kbPgUp, kbCtrlPgUp, 0},
    {kbPgDn, kbPgDn, kbCtrlPgDn, 0},
    {kbIns, kbShiftIns, kbCtrlIns, 0},
    {kbDel, kbShiftDel, kbCtrlDel, 0},
    {kbF1, kbShiftF1, kbCtrlF1, kbAltF1},
    {kbF2, kbShiftF2, kbCtrlF2, kbAltF2},
    {kbF3, kbShiftF3, kbCtrlF3, kbAltF3},
    {kbF4, kbShiftF4, kbCtrlF4, kbAltF4},
    {kbF5, kbShiftF5, kbCtrlF5, kbAltF5},
    {kbF6, kbShiftF6, kbCtrlF6, kbAltF6},
    {kbF7, kbShiftF7, kbCtrlF7, kbAltF7},
    {kbF8, kbShiftF8, kbCtrlF8, kbAltF8},
    {kbF9, kbShiftF9, kbCtrlF9, kbAltF9},
    {kbF10, kbShiftF10, kbCtrlF10, kbAltF10},
    {kbF11, kbShiftF11, kbCtrlF11, kbAltF11},
    {kbF12, kbShiftF12, kbCtrlF12, kbAltF12},
};

} // namespace

uint16_t ShiftStateOf(int mods) {
    uint16_t s = 0;
    if (mods & modShift) s |= kbShift;
    if (mods & modCtrl) s |= kbCtrlShift;
    if (mods & (modAlt | modMeta)) s |= kbAltShift;
    return s;
}

int ModsFromParam(int p) {
    return p > 1 ? (p - 1) & 0x0F : 0;
}

// The number of a `CSI n ~` key: the VT220 editing keys and function keys as
// xterm, tmux, rxvt and the Linux console number them. rxvt and the console
// send Shift+F3..F10 as the keys 25..34 (their F13..F20), which xterm never
// sends; Shift+F1 and F2 come as F11 and F12 there and cannot be told apart.
bool TildeKey(int n, int& key, int& mods) {
    switch (n) {
    case 1:
    case 7:
        key = nkHome;
        return true;
    case 2:
        key = nkIns;
        return true;
    case 3:
        key = nkDel;
        return true;
    case 4:
    case 8:
        key = nkEnd;
        return true;
    case 5:
        key = nkPgUp;
        return true;
    case 6:
        key = nkPgDn;
        return true;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
        key = nkF1 + (n - 11);
        return true;
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
        key = nkF6 + (n - 17);
        return true;
    case 23:
        key = nkF11;
        return true;
    case 24:
        key = nkF12;
        return true;
    case 25:
    case 26:
        key = nkF3 + (n - 25);
        mods |= modShift;
        return true;
    case 28:
    case 29:
        key = nkF5 + (n - 28);
        mods |= modShift;
        return true;
    case 31:
    case 32:
    case 33:
    case 34:
        key = nkF7 + (n - 31);
        mods |= modShift;
        return true;
    default:
        return false;
    }
}

bool LetterKey(uint8_t f, int& key) {
    switch (f) {
    case 'A':
        key = nkUp;
        return true;
    case 'B':
        key = nkDown;
        return true;
    case 'C':
        key = nkRight;
        return true;
    case 'D':
        key = nkLeft;
        return true;
    case 'H':
        key = nkHome;
        return true;
    case 'F':
        key = nkEnd;
        return true;
    case 'P':
        key = nkF1;
        return true;
    case 'Q':
        key = nkF2;
        return true;
    case 'R':
        key = nkF3;
        return true;
    case 'S':
        key = nkF4;
        return true;
    default:
        return false;
    }
}

bool RxvtArrow(uint8_t f, int& key) {
    switch (f) {
    case 'a':
        key = nkUp;
        return true;
    case 'b':
        key = nkDown;
        return true;
    case 'c':
        key = nkRight;
        return true;
    case 'd':
        key = nkLeft;
        return true;
    default:
        return false;
    }
}

uint16_t NamedKeyCode(int key, int mods) {
    if (key < 0 || key >= nkCount) return 0;
    if (mods & modMeta) mods = (mods & ~modMeta) | modAlt;
    if ((mods & modAlt) && (mods & modCtrl)) return 0;
    const NamedCodes& c = kNamed[key];
    return (mods & modAlt)     ? c.Alt
           : (mods & modCtrl)  ? c.Ctrl
           : (mods & modShift) ? c.Shift
                               : c.Plain;
}

} // namespace keyseq
