#pragma once
#include <cstdint>

#include "platform/terminal/keys.h"
#include "platform/ui/objects.h"

constexpr uint16_t evNothing = 0x0000;
constexpr uint16_t evMouseDown = 0x0001;
constexpr uint16_t evMouseUp = 0x0002;
constexpr uint16_t evMouseMove = 0x0004;
constexpr uint16_t evMouseAuto = 0x0008; // repeats while a button is held still
constexpr uint16_t evKeyDown = 0x0010;
constexpr uint16_t evMouseWheel = 0x0020;
constexpr uint16_t evCommand = 0x0100;
constexpr uint16_t evBroadcast = 0x0200;

constexpr uint16_t evMouse = evMouseDown | evMouseUp | evMouseMove | evMouseAuto | evMouseWheel;
constexpr uint16_t evKeyboard = evKeyDown;
constexpr uint16_t evMessage = 0xFF00;

// Mouse buttons (same bits as the terminal's).
constexpr uint8_t mbLeft = 0x01;
constexpr uint8_t mbRight = 0x02;
constexpr uint8_t mbMiddle = 0x04;

// Wheel directions.
constexpr uint8_t mwWheelUp = 0x01;
constexpr uint8_t mwWheelDown = 0x02;

struct TMouseEventData {
    TPoint Where;        // in screen cells; views use MakeLocal
    uint8_t Buttons = 0; // held (down, move, auto) or released (up)
    bool DoubleClick = false;
    uint8_t Wheel = 0;
    uint16_t ShiftState = 0;
    // A release made up because the real one never came (a key, or a
    // second without mouse reports, ended the drag): what was dragged stays
    // where it is, but nothing counts as clicked.
    bool ReleaseLost = false;
};

struct TKeyDownEventData {
    uint16_t KeyCode = 0;
    uint8_t CharCode = 0;
    uint16_t ShiftState = 0;
    uint8_t ScanCode() const { return KeyCode >> 8; }
};

struct TMessageEventData {
    uint16_t Command = 0;
    void* InfoPtr = nullptr;
    long InfoLong = 0;
};

// Not a union: the three parts are small and keeping them apart makes a
// stale field harmless.
struct TEvent {
    uint16_t What = evNothing;
    TMouseEventData Mouse;
    TKeyDownEventData KeyDown;
    TMessageEventData Message;

    static TEvent Key(uint16_t keyCode, uint8_t charCode = 0, uint16_t shift = 0) {
        TEvent e;
        e.What = evKeyDown;
        e.KeyDown = {keyCode, charCode, shift};
        return e;
    }
    static TEvent Command(uint16_t cmd, void* info = nullptr) {
        TEvent e;
        e.What = evCommand;
        e.Message.Command = cmd;
        e.Message.InfoPtr = info;
        return e;
    }
    static TEvent Broadcast(uint16_t cmd, void* info = nullptr) {
        TEvent e = Command(cmd, info);
        e.What = evBroadcast;
        return e;
    }
};

// The character a key stands for, upper-cased; 0 when it has none. Alt codes
// give their letter.
char GetKeyChar(const TKeyDownEventData& k);
