/*
 * Asks the Linux console which modifiers are held and rewrites a plain key event to match.
 * ConsoleShiftState() supplies the bits, and ApplyConsoleModifiers() maps them to the program's
 * own modifiers and looks up the key code for the combination.
 */
#include "platform/terminal/console_modifiers.h"

#include <sys/ioctl.h>

#include "platform/terminal/key_sequences.h"
#include "platform/terminal/keys.h"

#ifdef __linux__
#include <linux/tiocl.h>
#endif

int ConsoleShiftState(int fd) {
#if defined(__linux__) && defined(TIOCL_GETSHIFTSTATE)
    // The one byte serves both ways: it carries the request in and the kernel overwrites it with
    // the shift state.
    char arg = TIOCL_GETSHIFTSTATE;
    if (ioctl(fd, TIOCLINUX, &arg) != 0) return -1;
    return static_cast<unsigned char>(arg);
#else
    (void)fd;
    return -1;
#endif
}

namespace {

// The named key a plain key code stands for, or -1.
int NamedKeyOf(uint16_t keyCode) {
    for (int k = 0; k < keyseq::nkCount; ++k)
        if (keyseq::NamedKeyCode(k, 0) == keyCode) return k;
    return -1;
}

} // namespace

void ApplyConsoleModifiers(TermEvent& ev, int shiftState) {
    // The test for shiftState <= 0 also stops -1, which has every bit set and would otherwise pass
    // as Shift, Ctrl and Alt together.
    if (ev.Kind != TermEventKind::Key || ev.ShiftState != 0 || shiftState <= 0) return;
    int mods = 0;
    if (shiftState & csShift) mods |= keyseq::modShift;
    if (shiftState & csCtrl) mods |= keyseq::modCtrl;
    if (shiftState & csAlt) mods |= keyseq::modAlt;
    // AltGr is not mapped, so AltGr alone leaves the key unchanged.
    if (mods == 0) return;
    if (ev.KeyCode == kbTab && mods == keyseq::modShift) {
        ev.KeyCode = kbShiftTab;
        ev.CharCode = 0;
        ev.ShiftState = kbShift;
        return;
    }
    int key = NamedKeyOf(ev.KeyCode);
    if (key < 0) return;
    // The console sends Shift+F1 and Shift+F2 as its F11 and F12.
    if (mods == keyseq::modShift && key == keyseq::nkF11) key = keyseq::nkF1;
    if (mods == keyseq::modShift && key == keyseq::nkF12) key = keyseq::nkF2;
    const uint16_t code = keyseq::NamedKeyCode(key, mods);
    // No code exists for this combination; ev has not been touched yet, so the plain key survives.
    if (code == 0) return;
    ev.KeyCode = code;
    ev.CharCode = 0;
    ev.ShiftState = keyseq::ShiftStateOf(mods);
}
