#include "platform/terminal/frame_encoder.h"

#include "platform/terminal/cp437.h"

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>
#include <term.h>

namespace {

void Put(std::string& out, const std::string& cap) {
    out += cap;
}

std::string Param(const std::string& cap, int a) {
    if (cap.empty()) return std::string();
    const char* s = tiparm(cap.c_str(), a);
    return s ? std::string(s) : std::string();
}

std::string Param2(const std::string& cap, int a, int b) {
    if (cap.empty()) return std::string();
    const char* s = tiparm(cap.c_str(), a, b);
    return s ? std::string(s) : std::string();
}

} // namespace

void FrameEncoder::Forget() {
    curX_ = curY_ = -1;
    curAttr_ = -1;
    cursorShown_ = -1;
    acsOn_ = -1;
}

void FrameEncoder::MoveTo(int x, int y, std::string& out) {
    if (x == curX_ && y == curY_) return;
    out += Param2(caps_.Cup, y, x);
    curX_ = x;
    curY_ = y;
}

void FrameEncoder::Look(int attr, std::string& out) {
    if (attr == curAttr_) return;
    const CellLook& want = look_[attr];
    if (curAttr_ >= 0 && look_[curAttr_].Flags == want.Flags) {
        // Same attributes: only the colours that changed.
        const CellLook& have = look_[curAttr_];
        if (have.Fg != want.Fg && want.Fg >= 0) out += Param(caps_.Setaf, want.Fg);
        if (have.Bg != want.Bg && want.Bg >= 0) out += Param(caps_.Setab, want.Bg);
        if ((have.Fg == want.Fg || want.Fg >= 0) && (have.Bg == want.Bg || want.Bg >= 0)) {
            curAttr_ = attr;
            return;
        }
    }
    Put(out, caps_.Sgr0);
    // Many a terminal's sgr0 also leaves the line-drawing set.
    if (acsOn_ != 0) acsOn_ = -1;
    if (want.Flags & A_BOLD) Put(out, caps_.Bold);
    if (want.Flags & A_DIM) Put(out, caps_.Dim);
    if (want.Flags & A_REVERSE) Put(out, caps_.Rev);
    if (want.Flags & A_UNDERLINE) Put(out, caps_.Smul);
    if (want.Flags & A_BLINK) Put(out, caps_.Blink);
    if (want.Fg >= 0) out += Param(caps_.Setaf, want.Fg);
    if (want.Bg >= 0) out += Param(caps_.Setab, want.Bg);
    curAttr_ = attr;
}

void FrameEncoder::Charset(bool lineDrawing, std::string& out) {
    const int want = lineDrawing ? 1 : 0;
    if (acsOn_ == want) return;
    Put(out, lineDrawing ? caps_.Smacs : caps_.Rmacs);
    acsOn_ = want;
}

void FrameEncoder::Glyph(uint8_t ch, std::string& out) {
    const char acs = acs_[ch];
    Charset(acs != 0, out);
    if (acs != 0) {
        out += acs;
        return;
    }
    auto u = static_cast<uint32_t>(glyph_[ch]);
    if (u == 0) u = ' ';
    if (!utf8_ || u < 0x80)
        out += static_cast<char>(u < 0x100 ? u : '?');
    else
        AppendUtf8(out, u);
}

void FrameEncoder::Encode(const std::vector<TCell>& wanted, std::vector<TCell>& shown, int width,
                          int height, bool full, int cursorX, int cursorY, int cursorMode,
                          std::string& out) {
    if (full) {
        // What a clear leaves in each cell is the terminal's own choice (the
        // background, often not the foreground), so after it every cell is
        // written: the screen is then what was asked, attribute for
        // attribute, whatever came before.
        curAttr_ = -1;
        if (!wanted.empty()) Look(wanted[0].Attr, out);
        Put(out, caps_.Clear);
        curX_ = curY_ = 0;
        for (std::size_t i = 0; i < shown.size() && i < wanted.size(); ++i)
            shown[i] = TCell{' ', wanted.empty() ? uint8_t{0x07} : wanted[0].Attr};
    }
    // A terminal that wraps at once after the last column would scroll
    // when the bottom right cell is written: that cell is left alone.
    const bool skipLastCell = caps_.AutoMargin && !caps_.EatNewline;
    for (int y = 0; y < height; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        for (int x = 0; x < width; ++x) {
            const TCell c = wanted[row + x];
            if (!full && c == shown[row + x]) continue;
            if (skipLastCell && y == height - 1 && x == width - 1) continue;
            // A gap of one or two unchanged cells in the same colours is
            // cheaper to write again than to jump over.
            if (curY_ == y && curX_ >= 0 && curX_ < x && x - curX_ <= 2) {
                bool same = true;
                for (int k = curX_; k < x; ++k)
                    if (shown[row + k].Attr != curAttr_) same = false;
                if (same)
                    for (int k = curX_; k < x; ++k) Glyph(shown[row + k].Char, out);
                if (same) curX_ = x;
            }
            MoveTo(x, y, out);
            Look(c.Attr, out);
            Glyph(c.Char, out);
            shown[row + x] = c;
            ++curX_;
            // At the last column the cursor's place is the terminal's own
            // business (it may wait to wrap): ask for it afresh.
            if (curX_ >= width) curX_ = curY_ = -1;
        }
    }
    // Whatever is written next (by the library at the end, by a shell)
    // finds the terminal's own characters.
    Charset(false, out);
    const bool onScreen = cursorX >= 0 && cursorX < width && cursorY >= 0 && cursorY < height;
    const int mode = onScreen ? cursorMode : 0;
    if (mode != 0) MoveTo(cursorX, cursorY, out);
    if (mode != cursorShown_) {
        if (mode == 0)
            Put(out, caps_.Civis);
        else if (mode == 2 && !caps_.Cvvis.empty())
            Put(out, caps_.Cvvis);
        else
            Put(out, caps_.Cnorm);
        cursorShown_ = mode;
    }
}
