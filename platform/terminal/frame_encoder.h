#pragma once
// Turns the difference between the screen shown and the screen wanted into
// the bytes a terminal needs, from its terminfo strings: cursor moves to
// each changed run, an attribute change only where the attribute changes
// (only the colour that changed, when only one did), the glyphs in UTF-8.
// The attributes in force are remembered from one frame to the next, so a
// one-digit change in place costs a cursor move and the digit; nothing is
// reset after an update.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/terminal/terminal.h"

struct FrameCaps {
    std::string Cup;   // cursor address, %p1 row, %p2 column
    std::string Clear; // clear the screen
    std::string Sgr0;  // all attributes off
    std::string Setaf; // foreground colour %p1
    std::string Setab; // background colour %p1
    std::string Bold, Dim, Rev, Smul, Blink;
    std::string Civis, Cnorm, Cvvis; // cursor invisible, normal, very visible
    std::string Smacs, Rmacs;        // into and out of the line-drawing set
    bool AutoMargin = true;          // writing the last column may wrap
    bool EatNewline = true;          // ... but not before the next character (xenl)
};

// How one PC attribute looks on the terminal.
struct CellLook {
    unsigned Flags = 0;   // A_BOLD, A_DIM, A_REVERSE, A_UNDERLINE, A_BLINK (curses bits)
    int Fg = -1, Bg = -1; // terminal colour numbers; -1: no colour
    bool operator==(const CellLook&) const = default;
};

class FrameEncoder {
public:
    void SetCaps(const FrameCaps& caps) { caps_ = caps; }
    void SetLook(int attr, const CellLook& look) { look_[attr & 0xFF] = look; }
    void SetGlyph(int ch, wchar_t glyph) { glyph_[ch & 0xFF] = glyph; }
    void SetUtf8(bool utf8) { utf8_ = utf8; }
    // Where the glyph is drawn from the line-drawing set: the character that
    // draws it there (0: not so drawn).
    void SetLineDrawing(int ch, char acs) { acs_[ch & 0xFF] = acs; }
    // Nothing is known of the terminal any more (after a clear by someone
    // else, a resume, a resize): the next frame is drawn in full.
    void Forget();

    // Appends to out what turns `shown` into `wanted` (both width x height,
    // row by row) and updates `shown`; then places the cursor. cursorMode:
    // 0 hidden, 1 normal, 2 very visible (the insert shape of a terminal
    // that cannot set shapes). full: clear and draw everything.
    void Encode(const std::vector<TCell>& wanted, std::vector<TCell>& shown, int width, int height,
                bool full, int cursorX, int cursorY, int cursorMode, std::string& out);

private:
    void MoveTo(int x, int y, std::string& out);
    void Look(int attr, std::string& out);
    void Glyph(uint8_t ch, std::string& out);
    void Charset(bool lineDrawing, std::string& out);

    FrameCaps caps_;
    CellLook look_[256];
    wchar_t glyph_[256] = {};
    char acs_[256] = {};
    bool utf8_ = true;
    int curX_ = -1, curY_ = -1; // where the terminal's cursor is; -1: unknown
    int curAttr_ = -1;          // the attribute in force; -1: unknown
    int cursorShown_ = -1;      // the cursor mode in force; -1 unknown
    int acsOn_ = -1;            // the line-drawing set in force; -1 unknown
};
