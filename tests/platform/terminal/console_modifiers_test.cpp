// Keys read from the Linux console get back the modifiers its keymap drops.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/terminal/console_modifiers.h"
#include "platform/terminal/keys.h"

namespace {

// The defaults describe a key as the console delivers it, with no character and no modifiers.
TermEvent Key(uint16_t code, uint8_t ch = 0, uint16_t shift = 0) {
    TermEvent e;
    e.Kind = TermEventKind::Key;
    e.KeyCode = code;
    e.CharCode = ch;
    e.ShiftState = shift;
    return e;
}

// One key as it arrives (Plain, Char), the modifiers held at that moment, and the event expected
// afterwards. Held is made of the console's cs bits but WantShift of the kb bits; the two sets
// must not be mixed.
struct Case {
    const char* What;
    uint16_t Plain;
    uint8_t Char;
    int Held;
    uint16_t Want;
    uint16_t WantShift;
};

// A row may change the code and the shift state, only the shift state (Shift+Left), or neither.
// Where no code exists for a combination, the shift state stays 0 as well.
const Case kCases[] = {
    // The hidden keys of the desktop and the window keys.
    {"Ctrl+F8", kbF8, 0, csCtrl, kbCtrlF8, kbCtrlShift},
    {"Ctrl+F10", kbF10, 0, csCtrl, kbCtrlF10, kbCtrlShift},
    {"Ctrl+F5", kbF5, 0, csCtrl, kbCtrlF5, kbCtrlShift},
    {"Shift+F6", kbF6, 0, csShift, kbShiftF6, kbShift},
    {"Shift+F1 arrives as F11", kbF11, 0, csShift, kbShiftF1, kbShift},
    {"Shift+F2 arrives as F12", kbF12, 0, csShift, kbShiftF2, kbShift},
    // Editing keys.
    {"Shift+Left keeps its code", kbLeft, 0, csShift, kbLeft, kbShift},
    {"Ctrl+Right", kbRight, 0, csCtrl, kbCtrlRight, kbCtrlShift},
    {"Ctrl+PgUp", kbPgUp, 0, csCtrl, kbCtrlPgUp, kbCtrlShift},
    {"Shift+Ins", kbIns, 0, csShift, kbShiftIns, kbShift},
    {"Ctrl+Ins", kbIns, 0, csCtrl, kbCtrlIns, kbCtrlShift},
    {"Shift+Del", kbDel, 0, csShift, kbShiftDel, kbShift},
    {"Ctrl+Del", kbDel, 0, csCtrl, kbCtrlDel, kbCtrlShift},
    {"Shift+Tab", kbTab, 9, csShift, kbShiftTab, kbShift},
    // Nothing held, AltGr alone, a letter, or a combination the PC had no
    // code for: unchanged.
    {"F8 alone", kbF8, 0, 0, kbF8, 0},
    {"AltGr is not a modifier of keys", kbF8, 0, csAltGr, kbF8, 0},
    {"a typed letter", 'a', 'a', csShift, 'a', 0},
    {"Ctrl+Alt+Left has no code", kbLeft, 0, csCtrl | csAlt, kbLeft, 0},
};

TEST(ConsoleModifiers, KeysGetTheModifiersHeldBack) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.What);
        TermEvent e = Key(c.Plain, c.Char);
        // Changes the event in place, so each row starts from a fresh one.
        ApplyConsoleModifiers(e, c.Held);
        EXPECT_EQ(e.KeyCode, c.Want);
        EXPECT_EQ(e.ShiftState, c.WantShift);
    }
}

TEST(ConsoleModifiers, KeysThatCarryModifiersAndOtherEventsStayAsTheyAre) {
    TermEvent e = Key(kbShiftF3, 0, kbShift); // the console's own F13
    // The code already includes Shift, so the held keys must not turn it into another one, even
    // with Ctrl down too.
    ApplyConsoleModifiers(e, csShift | csCtrl);
    EXPECT_EQ(e.KeyCode, kbShiftF3);
    TermEvent m;
    m.Kind = TermEventKind::MouseDown;
    ApplyConsoleModifiers(m, csCtrl);
    EXPECT_EQ(m.Kind, TermEventKind::MouseDown);
    EXPECT_EQ(m.KeyCode, 0);
}

TEST(ConsoleModifiers, APtyIsNotAConsole) {
    // O_NOCTTY keeps the pty from becoming the controlling terminal of the test process.
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    // The slave side can be opened only after grantpt and unlockpt.
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    // -1 means that there is no state to ask for, as distinct from 0, no modifier held.
    EXPECT_EQ(ConsoleShiftState(slave), -1);
    close(slave);
    close(master);
}

} // namespace
