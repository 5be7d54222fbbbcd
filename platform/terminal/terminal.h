#pragma once
// The screen and input seam. The framework draws into a Terminal and reads
// its input from it; the real program uses the ncursesw backend, the tests a
// headless one.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/terminal/keys.h"

// One screen cell: a code page 437 byte and a PC attribute (low nibble
// foreground, high nibble background).
struct TCell {
    uint8_t Char = ' ';
    uint8_t Attr = 0x07;
    bool operator==(const TCell&) const = default;
};

enum class TermEventKind : uint8_t {
    None,
    Key,
    MouseDown,
    MouseUp,
    MouseMove, // with a button held
    MouseWheel,
    Resize,
    Paste, // text pasted into a terminal in bracketed paste mode
};

// Mouse button bits.
constexpr uint8_t mbLeftButton = 0x01;
constexpr uint8_t mbRightButton = 0x02;
constexpr uint8_t mbMiddleButton = 0x04;

// Wheel directions.
constexpr uint8_t mwUp = 0x01;
constexpr uint8_t mwDown = 0x02;

struct TermEvent {
    TermEventKind Kind = TermEventKind::None;
    // Key
    uint16_t KeyCode = 0;    // see keys.h
    uint8_t CharCode = 0;    // code page 437 byte, 0 for function keys
    uint16_t ShiftState = 0; // kbShift, kbCtrlShift, kbAltShift
    // Mouse
    int X = 0, Y = 0;
    uint8_t Buttons = 0; // buttons held (down/move) or released (up)
    bool DoubleClick = false;
    uint8_t Wheel = 0; // mwUp or mwDown
    // Paste: the text in code page 437, its line ends as the terminal sent
    // them.
    std::string Text;

    // A key press, as both the real and the headless terminal report one.
    static TermEvent Key(uint16_t keyCode, uint8_t charCode, uint16_t shiftState) {
        TermEvent ev;
        ev.Kind = TermEventKind::Key;
        ev.KeyCode = keyCode;
        ev.CharCode = charCode;
        ev.ShiftState = shiftState;
        return ev;
    }
};

class Terminal {
public:
    virtual ~Terminal() = default;

    virtual int Width() const = 0;
    virtual int Height() const = 0;

    // Writes count cells at (x, y) into the pending screen; nothing reaches
    // the real screen before Flush. Cells beyond the screen are ignored.
    virtual void WriteCells(int x, int y, const TCell* cells, int count) = 0;
    // Cursor position in screen cells; hidden when visible is false. The
    // insert shape is a block, the normal shape an underline.
    virtual void SetCursor(int x, int y, bool visible, bool insertShape) = 0;
    // Sends what changed since the last flush.
    virtual void Flush() = 0;

    // Waits up to timeoutMs (negative: for ever, 0: just look) for the next
    // input event. Returns false when none arrived in time.
    virtual bool ReadEvent(TermEvent& ev, int timeoutMs) = 0;
    // The same with a timeout in microseconds, for a loop that waits to a
    // deadline finer than a millisecond. By default rounded up to whole
    // milliseconds.
    virtual bool ReadEventMicros(TermEvent& ev, int64_t timeoutMicros) {
        if (timeoutMicros < 0) return ReadEvent(ev, -1);
        return ReadEvent(ev, static_cast<int>((timeoutMicros + 999) / 1000));
    }

    // Gives the real screen back to the shell (for the DOS shell command)
    // and takes it again; the screen is redrawn in full after Resume.
    virtual void Suspend() = 0;
    virtual void Resume() = 0;

    virtual void Beep() {}

    // A terminal without colours. It then reads attributes as the PC's
    // monochrome screen did: a background other than black is reverse
    // video, the intensity bit is bold, foreground 1 (blue) is underlined.
    // The application draws with its monochrome palette on such a terminal.
    virtual bool Monochrome() const { return false; }
};
