#include "platform/terminal/ncurses_terminal.h"

#include "platform/signals/end_signals.h"

#include "platform/terminal/console_modifiers.h"

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>
#include <term.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/terminal/cp437.h"
#include "platform/terminal/terminal_guard.h"

namespace {

NcursesTerminal* g_active = nullptr;

const char kMouseOn[] = "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
const char kMouseOff[] = "\x1b[?1006l\x1b[?1002l\x1b[?1000l";
// Bracketed paste: a paste arrives marked, as text rather than as typing.
// It goes on and off with the mouse reports.
const char kPasteOn[] = "\x1b[?2004h";
const char kPasteOff[] = "\x1b[?2004l";
// Alt as an ESC prefix (a default xterm sends Alt+D as a meta-shifted
// character instead), with the terminal's own setting saved first and put
// back when the terminal is given back. Terminals that do not know the mode
// ignore both.
const char kAltOn[] = "\x1b[?1036s\x1b[?1036h";
const char kAltOff[] = "\x1b[?1036r";

// DECSCUSR shapes: steady block for insert, steady underline otherwise, as
// the PC cursor looked.
constexpr int kShapeBlock = 2;
constexpr int kShapeUnderline = 4;

uint64_t NowMicros() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000000u + static_cast<uint64_t>(ts.tv_nsec) / 1000u;
}

// A capability as the terminal takes it. Terminfo's padding ("$<5>", delays
// for terminals of old that could not keep up) is for a library that sends
// the delay as it writes; written as it stands, the terminal would show it.
std::string Cap(const char* name) {
    const char* s = tigetstr(name);
    if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return std::string();
    std::string out;
    for (const char* p = s; *p; ++p) {
        if (p[0] == '$' && p[1] == '<') {
            const char* q = p + 2;
            while (*q &&
                   (isdigit(static_cast<unsigned char>(*q)) || *q == '.' || *q == '*' || *q == '/'))
                ++q;
            if (*q == '>' && q > p + 2) {
                p = q;
                continue;
            }
        }
        out += *p;
    }
    return out;
}

bool LocaleIsUtf8() {
    const char* cs = nl_langinfo(CODESET);
    return cs != nullptr && (strcmp(cs, "UTF-8") == 0 || strcmp(cs, "utf8") == 0);
}

// The screen is drawn in Unicode where the locale says the terminal takes
// UTF-8. Elsewhere (LANG=C in an xterm) UTF-8 bytes would show as Latin-1
// letters, and those from 80h to 9Fh act as controls that swallow what
// follows: such a terminal gets its line-drawing set and its own characters.
bool ChooseUtf8Locale() {
    setlocale(LC_CTYPE, "");
    return LocaleIsUtf8();
}

// The VT100 line-drawing character that stands for a PC glyph; 0 for none.
// Double lines are drawn single: the set has no others.
char AcsFor(uint8_t c) {
    switch (c) {
    case 0xC4:
    case 0xCD:
        return 'q';
    case 0xB3:
    case 0xBA:
        return 'x';
    case 0xDA:
    case 0xC9:
    case 0xD5:
    case 0xD6:
        return 'l';
    case 0xBF:
    case 0xBB:
    case 0xB8:
    case 0xB7:
        return 'k';
    case 0xC0:
    case 0xC8:
    case 0xD4:
    case 0xD3:
        return 'm';
    case 0xD9:
    case 0xBC:
    case 0xBE:
    case 0xBD:
        return 'j';
    case 0xC3:
    case 0xCC:
    case 0xC6:
    case 0xC7:
        return 't';
    case 0xB4:
    case 0xB9:
    case 0xB5:
    case 0xB6:
        return 'u';
    case 0xC1:
    case 0xCA:
    case 0xCF:
    case 0xD0:
        return 'v';
    case 0xC2:
    case 0xCB:
    case 0xD1:
    case 0xD2:
        return 'w';
    case 0xC5:
    case 0xCE:
    case 0xD7:
    case 0xD8:
        return 'n';
    case 0xB0:
    case 0xB1:
    case 0xB2:
        return 'a';
    case 0xDB:
        return '0';
    case 0x10:
    case 0x1A:
        return '+';
    case 0x11:
    case 0x1B:
        return ',';
    case 0x18:
    case 0x1E:
        return '-';
    case 0x19:
    case 0x1F:
        return '.';
    case 0x07:
    case 0xF9:
    case 0xFA:
        return '~';
    case 0xF8:
        return 'f';
    case 0xF1:
        return 'g';
    case 0xF3:
        return 'y';
    case 0xF2:
        return 'z';
    case 0xE3:
        return '{';
    default:
        return 0;
    }
}

// Where even that fails, ASCII that keeps frames and marks readable.
wchar_t AsciiFallback(uint8_t c) {
    if (c >= 0x20 && c < 0x7F) return c;
    switch (c) {
    case 0xB3:
    case 0xBA:
        return L'|';
    case 0xC4:
    case 0xCD:
        return L'-';
    case 0xB0:
    case 0xB1:
    case 0xB2:
    case 0xDB:
    case 0xDC:
    case 0xDD:
    case 0xDE:
    case 0xDF:
    case 0xFE:
        return L'#';
    case 0x10:
    case 0x1A:
        return L'>';
    case 0x11:
    case 0x1B:
        return L'<';
    case 0x18:
    case 0x1E:
        return L'^';
    case 0x19:
    case 0x1F:
        return L'v';
    case 0x07:
    case 0xF9:
    case 0xFA:
        return L'*';
    case 0x00:
    case 0xFF:
        return L' ';
    default:
        break;
    }
    if (c >= 0xB4 && c <= 0xDA) return L'+';
    return L'?';
}

} // namespace

std::unique_ptr<NcursesTerminal> NcursesTerminal::Open(std::string& error) {
    const char* term = getenv("TERM");
    if (term == nullptr || *term == '\0') {
        error = "vardlink: TERM is not set, so the terminal type is unknown";
        return nullptr;
    }
    const int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = std::string("vardlink: cannot open the terminal /dev/tty: ") + strerror(errno);
        return nullptr;
    }
    std::unique_ptr<NcursesTerminal> t(new NcursesTerminal());
    if (!t->Start(fd, fd, true, term, error)) {
        close(fd);
        return nullptr;
    }
    t->SetEndOnHangUp(true);
    return t;
}

std::unique_ptr<NcursesTerminal> NcursesTerminal::OpenOn(int inFd, int outFd, const char* termType,
                                                         std::string& error) {
    if (termType == nullptr || *termType == '\0') {
        error = "vardlink: TERM is not set, so the terminal type is unknown";
        return nullptr;
    }
    std::unique_ptr<NcursesTerminal> t(new NcursesTerminal());
    if (!t->Start(inFd, outFd, false, termType, error)) return nullptr;
    return t;
}

bool NcursesTerminal::Start(int inFd, int outFd, bool ownFd, const std::string& termType,
                            std::string& error) {
    if (g_active != nullptr) {
        error = "vardlink: the terminal is already in use";
        return false;
    }
    termios saved{};
    if (tcgetattr(outFd, &saved) != 0) {
        error = "vardlink: the output is not a terminal";
        return false;
    }

    utf8_ = ChooseUtf8Locale();
    // The size comes from the terminal itself, not from LINES and COLUMNS
    // left over in the environment of a shell that was resized since.
    use_env(FALSE);
    use_tioctl(TRUE);

    // Look the type up before anything is written, so that a wrong TERM
    // leaves the terminal exactly as it was.
    int err = 0;
    if (setupterm(termType.c_str(), outFd, &err) != OK) {
        if (err == -1) {
            error = "vardlink: no terminal database found for terminal type '" + termType + "'";
        } else {
            error = "vardlink: unknown terminal type '" + termType + "'";
        }
        return false;
    }
    if (ConsoleShiftState(inFd) >= 0) consoleFd_ = inFd;
    const std::string cup = Cap("cup");
    const bool hardcopy = tigetflag("hc") > 0;
    std::string reset = std::string(kMouseOff) + kPasteOff + kAltOff;
    shapeSet_ = Cap("Ss");
    shapeReset_ = Cap("Se");
    if (!shapeSet_.empty() && shapeReset_.empty()) shapeReset_ = "\x1b[0 q";
    // ncurses gives the cursor back only where it hid it itself; ours was
    // hidden behind its back.
    shapeReset_ += Cap("cnorm");
    reset += shapeReset_ + Cap("sgr0");
    const std::string rmcup = Cap("rmcup");
    if (!rmcup.empty()) {
        reset += rmcup;
    } else {
        // No second screen to leave (the Linux console, vt100, vt220): the
        // desktop is wiped, or the shell's prompt lands on the status line.
        wipeOnLeave_ = Cap("clear");
        reset += wipeOnLeave_.empty() ? std::string("\r\n") : wipeOnLeave_;
    }
    del_curterm(cur_term);
    if (cup.empty() || hardcopy) {
        error = "vardlink: terminal type '" + termType + "' cannot place the cursor";
        return false;
    }

    inFd_ = inFd;
    outFd_ = outFd;
    ownFd_ = ownFd;
    const int outDup = dup(outFd);
    const int inDup = dup(inFd);
    outFile_ = outDup >= 0 ? fdopen(outDup, "w") : nullptr;
    inFile_ = inDup >= 0 ? fdopen(inDup, "r") : nullptr;
    if (outFile_ == nullptr || inFile_ == nullptr) {
        error = std::string("vardlink: cannot use the terminal: ") + strerror(errno);
        if (outFile_)
            fclose(outFile_);
        else if (outDup >= 0)
            close(outDup);
        if (inFile_)
            fclose(inFile_);
        else if (inDup >= 0)
            close(inDup);
        outFile_ = inFile_ = nullptr;
        return false;
    }

    // The guard goes in before ncurses starts, so that ncurses leaves the
    // signals to it.
    TerminalGuardSetup guard;
    guard.Fd = outFd;
    guard.Saved = saved;
    guard.Reset = reset;
    guard.Restore = &NcursesTerminal::RestoreActive;
    if (!TerminalGuardInstall(guard, error)) {
        fclose(outFile_);
        fclose(inFile_);
        outFile_ = inFile_ = nullptr;
        return false;
    }

    screen_ = newterm(termType.c_str(), outFile_, inFile_);
    if (screen_ == nullptr) {
        TerminalGuardRemove();
        fclose(outFile_);
        fclose(inFile_);
        outFile_ = inFile_ = nullptr;
        error = "vardlink: cannot set up terminal type '" + termType + "'";
        return false;
    }
    g_active = this;
    set_term(screen_);

    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, FALSE); // the keys are ours to decode
    typeahead(-1);         // draw whole frames even while keys are waiting
    scrollok(stdscr, FALSE);
    leaveok(stdscr, TRUE);
    // Raw mode as the keyboard of a PC program needs it: Ctrl+C, Ctrl+S,
    // Ctrl+Q, Ctrl+Z and Ctrl+\ arrive as keys, CR stays CR.
    termios prog{};
    if (tcgetattr(outFd_, &prog) == 0) {
        prog.c_iflag &=
            ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT);
        prog.c_lflag &= ~static_cast<tcflag_t>(ICANON | ISIG | IEXTEN | ECHO);
        prog.c_cc[VMIN] = 1;
        prog.c_cc[VTIME] = 0;
        tcsetattr(outFd_, TCSANOW, &prog);
        def_prog_mode();
    }

    SetUpColours();
    SetUpGlyphs();
    SetUpEncoder();
    decoder_.SetUtf8(utf8_);
    // Where a byte from 80h up is no character of the locale (LANG=C), it
    // is the meta-shifted key of a terminal that ignored the ESC prefix.
    decoder_.SetHighBytesAreMeta(!utf8_ && btowc(0xE4) == WEOF);
    mouseOn_ = std::string(kAltOn) + kMouseOn + kPasteOn;
    mouseOff_ = std::string(kMouseOff) + kPasteOff + kAltOff;
    TerminalGuardCatchStop(mouseOff_, mouseOn_);

    // The screen is written without blocking, through a description of the
    // terminal of its own: a terminal that takes its bytes slowly must
    // never hold up the program (frames in between are dropped instead).
    // The guard and the restore on exit keep the blocking one.
    const std::string self = "/proc/self/fd/" + std::to_string(outFd_);
    writeFd_ = open(self.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    epollFd_ = epoll_create1(EPOLL_CLOEXEC);

    // ncurses enters its terminal mode (alternate screen, modes) at its
    // first refresh; from then on the frames are ours.
    refresh();
    fflush(outFile_);

    width_ = COLS;
    height_ = LINES;
    ResizeModels(width_, height_);
    InvalidateScreen();
    WriteRaw(mouseOn_);
    return true;
}

void NcursesTerminal::SetUpEncoder() {
    FrameCaps caps;
    caps.Cup = Cap("cup");
    caps.Clear = Cap("clear");
    caps.Sgr0 = Cap("sgr0");
    caps.Setaf = Cap("setaf");
    caps.Setab = Cap("setab");
    caps.Bold = Cap("bold");
    caps.Dim = Cap("dim");
    caps.Rev = Cap("rev");
    caps.Smul = Cap("smul");
    caps.Blink = Cap("blink");
    caps.Civis = Cap("civis");
    caps.Cnorm = Cap("cnorm");
    caps.Cvvis = Cap("cvvis");
    caps.AutoMargin = tigetflag("am") > 0;
    caps.EatNewline = tigetflag("xenl") > 0;
    bell_ = Cap("bel");
    if (bell_.empty()) bell_.assign(1, '\a');
    encoder_.SetUtf8(utf8_);
    if (!utf8_) {
        caps.Smacs = Cap("smacs");
        caps.Rmacs = Cap("rmacs");
    }
    encoder_.SetCaps(caps);
    for (int c = 0; c < 256; ++c) {
        encoder_.SetGlyph(c, glyph_[c]);
        encoder_.SetLineDrawing(c, lineDrawing_[c]);
    }
    // PC colour order in the terminal's (black, red, green, yellow, blue,
    // magenta, cyan, white).
    static const int kPcToTerm[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    for (int a = 0; a < 256; ++a) {
        CellLook look;
        look.Flags = attrOf_[a] & (A_BOLD | A_DIM | A_REVERSE | A_UNDERLINE | A_BLINK);
        const int fg = a & 15, bg = (a >> 4) & 15;
        if (colors_ >= 16) {
            look.Fg = kPcToTerm[fg & 7] + ((fg & 8) ? 8 : 0);
            look.Bg = kPcToTerm[bg & 7] + ((bg & 8) ? 8 : 0);
        } else if (colors_ > 0) {
            look.Fg = kPcToTerm[fg & 7];
            look.Bg = kPcToTerm[bg & 7];
        }
        encoder_.SetLook(a, look);
    }
}

bool NcursesTerminal::PumpOutput() {
    while (!out_.empty()) {
        const int fd = writeFd_ >= 0 ? writeFd_ : outFd_;
        const ssize_t w = write(fd, out_.data(), out_.size());
        if (w > 0) {
            out_.erase(0, static_cast<size_t>(w));
            continue;
        }
        if (w < 0 && errno == EINTR) continue;
        if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return false;
        out_.clear(); // the terminal is gone: nothing more to send
    }
    return true;
}

void NcursesTerminal::DrainOutput() {
    // On the way out the rest must arrive, but a terminal that takes
    // nothing for two seconds is not waited for longer.
    for (int i = 0; i < 200 && !PumpOutput(); ++i) {
        pollfd p{writeFd_ >= 0 ? writeFd_ : outFd_, POLLOUT, 0};
        poll(&p, 1, 10);
    }
    out_.clear();
}

NcursesTerminal::~NcursesTerminal() {
    if (screen_ == nullptr) return;
    RestoreNow();
    TerminalGuardRemove();
    delscreen(screen_);
    screen_ = nullptr;
    if (outFile_) fclose(outFile_);
    if (inFile_) fclose(inFile_);
    if (writeFd_ >= 0) close(writeFd_);
    if (epollFd_ >= 0) close(epollFd_);
    if (ownFd_) close(inFd_);
    if (g_active == this) g_active = nullptr;
}

void NcursesTerminal::RestoreActive() {
    if (g_active) g_active->RestoreNow();
}

void NcursesTerminal::RestoreNow() {
    if (restored_) return;
    restored_ = true;
    TerminalGuardDisarm();
    if (!suspended_) Leave();
}

void NcursesTerminal::Leave() {
    WriteRaw(mouseOff_ + shapeReset_);
    DrainOutput();
    endwin();
    // After ncurses' last move to the bottom line, so the shell starts at
    // the top of a clean screen.
    if (!wipeOnLeave_.empty()) {
        WriteRaw(wipeOnLeave_);
        DrainOutput();
    }
}

void NcursesTerminal::SetUpColours() {
    // PC colour order (black, blue, green, cyan, red, magenta, brown, light
    // grey) in the terminal's order (black, red, green, yellow, blue,
    // magenta, cyan, white).
    static const short kPcToCurses[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                         COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
    for (int a = 0; a < 256; ++a) {
        pairOf_[a] = 0;
        attrOf_[a] = A_NORMAL;
    }
    if (!has_colors()) {
        colors_ = 0;
        // As the PC's monochrome screen read them (see Terminal::Monochrome).
        // Shadows (dark grey on black) stay plain.
        for (int a = 0; a < 256; ++a) {
            if ((a >> 4) & 7) attrOf_[a] |= A_REVERSE;
            if ((a & 8) && a != 0x08) attrOf_[a] |= A_BOLD;
            if ((a & 7) == 1) attrOf_[a] |= A_UNDERLINE;
        }
        return;
    }
    start_color();
    const bool sixteen = COLORS >= 16 && COLOR_PAIRS >= 256;
    colors_ = sixteen ? 16 : 8;
    const int combos = sixteen ? 256 : 64;
    // With exactly as many pairs as combinations, pair 0 (which cannot be
    // set) must serve as one of them: light grey on black, by declaring it
    // so. Swapping the low three bits puts that combination at 0.
    const bool usePairZero = COLOR_PAIRS <= combos;
    if (usePairZero) assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    for (int a = 0; a < 256; ++a) {
        const int fg = a & 15, bg = (a >> 4) & 15;
        int index;
        short cf, cb;
        if (sixteen) {
            index = a;
            cf = static_cast<short>(kPcToCurses[fg & 7] + ((fg & 8) ? 8 : 0));
            cb = static_cast<short>(kPcToCurses[bg & 7] + ((bg & 8) ? 8 : 0));
        } else {
            index = (bg & 7) * 8 + (fg & 7);
            cf = kPcToCurses[fg & 7];
            cb = kPcToCurses[bg & 7];
            if (fg & 8) attrOf_[a] |= A_BOLD;
        }
        const int pair = usePairZero ? (index ^ 0x07) : index + 1;
        pairOf_[a] = static_cast<short>(pair);
        if (pair != 0 && (a < combos || !sixteen)) init_pair(static_cast<short>(pair), cf, cb);
    }
}

void NcursesTerminal::SetUpGlyphs() {
    // The terminal's line-drawing characters, as pairs of the VT100's and
    // its own.
    char acsMap[128] = {};
    if (!utf8_ && !Cap("smacs").empty()) {
        const std::string acsc = Cap("acsc");
        for (size_t i = 0; i + 1 < acsc.size(); i += 2)
            if (static_cast<unsigned char>(acsc[i]) < 128) acsMap[static_cast<int>(acsc[i])] = acsc[i + 1];
    }
    for (int c = 0; c < 256; ++c) {
        const auto b = static_cast<uint8_t>(c);
        if (!utf8_) {
            lineDrawing_[c] = acsMap[static_cast<int>(AcsFor(b))];
            // A letter the locale's character set has (é in Latin-1) as
            // its byte there; the rest as ASCII.
            const char32_t u = Cp437ToUnicode(b);
            char mb[MB_LEN_MAX];
            mbstate_t state{};
            if (u >= 0x20 && u < 0x7F) {
                glyph_[c] = static_cast<wchar_t>(u);
            } else if (u >= 0xA0 && wcrtomb(mb, static_cast<wchar_t>(u), &state) == 1) {
                glyph_[c] = static_cast<unsigned char>(mb[0]);
            } else {
                glyph_[c] = AsciiFallback(b);
            }
            continue;
        }
        const char32_t u = Cp437ToUnicode(b);
        glyph_[c] = u == 0 ? L' ' : static_cast<wchar_t>(u);
    }
}

void NcursesTerminal::ResizeModels(int width, int height) {
    std::vector<TCell> pend(static_cast<size_t>(width * height));
    for (int y = 0; y < height && y < height_; ++y) {
        for (int x = 0; x < width && x < width_; ++x) {
            if (static_cast<size_t>(y * width_ + x) < pending_.size()) {
                pend[static_cast<size_t>(y * width + x)] =
                    pending_[static_cast<size_t>(y * width_ + x)];
            }
        }
    }
    width_ = width;
    height_ = height;
    pending_.swap(pend);
    shown_.assign(pending_.size(), TCell{});
}

void NcursesTerminal::InvalidateScreen() {
    fullRedraw_ = true;
    shownShape_ = -1;
    encoder_.Forget();
}

void NcursesTerminal::WriteRaw(const std::string& bytes) {
    out_ += bytes;
    PumpOutput();
}

void NcursesTerminal::WriteCells(int x, int y, const TCell* cells, int count) {
    if (y < 0 || y >= height_ || count <= 0) return;
    for (int i = 0; i < count; ++i) {
        const int cx = x + i;
        if (cx >= 0 && cx < width_) pending_[static_cast<size_t>(y * width_ + cx)] = cells[i];
    }
}

void NcursesTerminal::SetCursor(int x, int y, bool visible, bool insertShape) {
    cursorX_ = x;
    cursorY_ = y;
    cursorVisible_ = visible;
    cursorInsert_ = insertShape;
}

void NcursesTerminal::Flush() {
    if (suspended_ || restored_) return;
    // A terminal still busy with the last frame gets no new one now: the
    // latest screen goes out when it has taken the rest (see the wait for
    // input), and the frames in between are never sent.
    if (!out_.empty() && !PumpOutput()) {
        frameWaiting_ = true;
        return;
    }
    frameWaiting_ = false;
    const bool full = fullRedraw_;
    fullRedraw_ = false;
    const bool visible =
        cursorVisible_ && cursorX_ >= 0 && cursorX_ < width_ && cursorY_ >= 0 && cursorY_ < height_;
    // Where the terminal can set the shape itself, visibility is all that
    // is needed; otherwise its "very visible" cursor is the insert shape.
    const int mode = !visible ? 0 : (!shapeSet_.empty() || !cursorInsert_) ? 1 : 2;
    encoder_.Encode(pending_, shown_, width_, height_, full, cursorX_, cursorY_, mode, out_);
    if (visible && !shapeSet_.empty()) {
        const int shape = cursorInsert_ ? kShapeBlock : kShapeUnderline;
        if (shape != shownShape_) {
            const char* sh = tiparm(shapeSet_.c_str(), shape);
            if (sh) out_ += sh;
            shownShape_ = shape;
        }
    }
    PumpOutput();
}

bool NcursesTerminal::CheckResize() {
    // The pipe is read only when a wait saw it ready: a loop that polls
    // the port thousands of times a second should not pay a read for each.
    const bool signalled = resizePipeReady_ && TerminalGuardTakeResize();
    resizePipeReady_ = false;
    if (signalled && !suspended_ && TerminalGuardTakeContinued()) {
        InvalidateScreen();
        resizeQueued_ = true;
    }
    if (signalled && !suspended_) {
        winsize ws{};
        if (ioctl(outFd_, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0 &&
            (ws.ws_col != width_ || ws.ws_row != height_)) {
            resizeterm(ws.ws_row, ws.ws_col);
            ResizeModels(ws.ws_col, ws.ws_row);
            InvalidateScreen();
            resizeQueued_ = true;
        }
    }
    if (!resizeQueued_) return false;
    resizeQueued_ = false;
    return true;
}

bool NcursesTerminal::ReadEvent(TermEvent& ev, int timeoutMs) {
    return ReadEventMicros(ev, timeoutMs < 0 ? -1 : static_cast<int64_t>(timeoutMs) * 1000);
}

bool NcursesTerminal::ReadEventMicros(TermEvent& ev, int64_t timeoutMicros) {
    // The clock is read once for each time round: a wait that ran its full
    // time has nothing more to look at.
    const uint64_t start = NowMicros();
    uint64_t nowUs = start;
    bool polled = false;
    for (;;) {
        // An end signal waits for this moment, between two events, when
        // every part of the program is whole.
        EndProgramIfPending();
        if (CheckResize()) {
            ev = TermEvent{};
            ev.Kind = TermEventKind::Resize;
            return true;
        }
        decoder_.Tick(nowUs / 1000);
        if (decoder_.Next(ev)) {
            if (consoleFd_ >= 0) ApplyConsoleModifiers(ev, ConsoleShiftState(consoleFd_));
            return true;
        }
        const uint64_t elapsed = nowUs - start;
        if (timeoutMicros >= 0 && polled && elapsed >= static_cast<uint64_t>(timeoutMicros))
            return false;

        int64_t wait = timeoutMicros < 0 ? -1
                       : elapsed >= static_cast<uint64_t>(timeoutMicros)
                           ? 0
                           : timeoutMicros - static_cast<int64_t>(elapsed);
        bool forDecoder = false;
        const int pend = decoder_.PendingTimeoutMs(nowUs / 1000);
        if (pend >= 0 && (wait < 0 || pend * 1000 < wait)) {
            wait = static_cast<int64_t>(pend) * 1000;
            forDecoder = true;
        }

        // The rest of a frame the terminal could not take yet goes out as
        // soon as it can, then the latest screen if one was held back.
        const bool input = !hungUp_ && !suspended_;
        const int outFd = !out_.empty() && !suspended_ ? (writeFd_ >= 0 ? writeFd_ : outFd_) : -1;
        Woken woken;
        const int r = WaitFor(input, TerminalGuardResizeFd(), EndSignalWakeFd(), outFd, wait, woken);
        polled = true;
        if (r < 0 && errno != EINTR) return false;
        // The whole time has passed and nothing came.
        if (r == 0 && !forDecoder && timeoutMicros >= 0) return false;
        nowUs = NowMicros();
        if (r < 0) resizePipeReady_ = true; // a signal: perhaps SIGWINCH
        if (woken.Resize) resizePipeReady_ = true;
        if (woken.Output) {
            if (PumpOutput() && frameWaiting_) Flush();
        }
        if (woken.Input) {
            uint8_t buf[512];
            const ssize_t n = read(inFd_, buf, sizeof buf);
            if (n > 0) {
                decoder_.Feed(buf, static_cast<size_t>(n), nowUs / 1000);
            } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
                hungUp_ = true;
                if (endOnHangUp_) TerminalGuardHangUp();
            }
        }
    }
}

int NcursesTerminal::WaitFor(bool input, int pipeFd, int endFd, int outFd, int64_t waitMicros,
                             Woken& woken) {
    timespec ts{};
    if (waitMicros >= 0) {
        ts.tv_sec = static_cast<time_t>(waitMicros / 1'000'000);
        ts.tv_nsec = static_cast<long>(waitMicros % 1'000'000) * 1000;
    }
    if (epollFd_ >= 0) {
        Watched want[4];
        int n = 0;
        auto add = [&](int fd, uint32_t events) {
            for (int i = 0; i < n; ++i) {
                if (want[i].Fd == fd) {
                    want[i].Events |= events;
                    return;
                }
            }
            want[n++] = Watched{fd, events};
        };
        if (input) add(inFd_, EPOLLIN);
        if (pipeFd >= 0) add(pipeFd, EPOLLIN);
        if (endFd >= 0) add(endFd, EPOLLIN);
        if (outFd >= 0) add(outFd, EPOLLOUT);
        if (Watch(want, n)) {
            epoll_event ready[4];
            const int r =
                epoll_pwait2(epollFd_, ready, 4, waitMicros >= 0 ? &ts : nullptr, nullptr);
            if (r >= 0 || errno != ENOSYS) {
                for (int i = 0; i < r; ++i) {
                    const int fd = ready[i].data.fd;
                    const uint32_t e = ready[i].events;
                    if (input && fd == inFd_ && (e & (EPOLLIN | EPOLLHUP | EPOLLERR)))
                        woken.Input = true;
                    if (fd == pipeFd && (e & EPOLLIN)) woken.Resize = true;
                    if (fd == outFd && (e & (EPOLLOUT | EPOLLHUP | EPOLLERR))) woken.Output = true;
                }
                return r;
            }
        }
        // A descriptor epoll does not take, or a kernel without the wait:
        // poll them, from now on.
        close(epollFd_);
        epollFd_ = -1;
        watchedCount_ = 0;
    }
    pollfd fds[4];
    int nfds = 0;
    const int ttyIndex = input ? nfds : -1;
    if (input) fds[nfds++] = pollfd{inFd_, POLLIN, 0};
    const int pipeIndex = pipeFd >= 0 ? nfds : -1;
    if (pipeFd >= 0) fds[nfds++] = pollfd{pipeFd, POLLIN, 0};
    if (endFd >= 0) fds[nfds++] = pollfd{endFd, POLLIN, 0};
    const int outIndex = outFd >= 0 ? nfds : -1;
    if (outFd >= 0) fds[nfds++] = pollfd{outFd, POLLOUT, 0};
    const int r = ppoll(fds, static_cast<nfds_t>(nfds), waitMicros >= 0 ? &ts : nullptr, nullptr);
    if (r > 0) {
        woken.Input = ttyIndex >= 0 && (fds[ttyIndex].revents & (POLLIN | POLLHUP | POLLERR));
        woken.Resize = pipeIndex >= 0 && (fds[pipeIndex].revents & POLLIN);
        woken.Output = outIndex >= 0 && fds[outIndex].revents;
    }
    return r;
}

bool NcursesTerminal::Watch(const Watched* want, int count) {
    auto find = [](const Watched* in, int n, int fd) {
        for (int i = 0; i < n; ++i)
            if (in[i].Fd == fd) return i;
        return -1;
    };
    for (int i = 0; i < watchedCount_; ++i)
        if (find(want, count, watched_[i].Fd) < 0)
            epoll_ctl(epollFd_, EPOLL_CTL_DEL, watched_[i].Fd, nullptr);
    for (int i = 0; i < count; ++i) {
        const int at = find(watched_, watchedCount_, want[i].Fd);
        if (at >= 0 && watched_[at].Events == want[i].Events) continue;
        epoll_event e{};
        e.events = want[i].Events;
        e.data.fd = want[i].Fd;
        // A descriptor closed since is no longer in the set.
        const bool done =
            (at >= 0 && epoll_ctl(epollFd_, EPOLL_CTL_MOD, want[i].Fd, &e) == 0) ||
            epoll_ctl(epollFd_, EPOLL_CTL_ADD, want[i].Fd, &e) == 0 ||
            (errno == EEXIST && epoll_ctl(epollFd_, EPOLL_CTL_MOD, want[i].Fd, &e) == 0);
        if (!done) return false;
    }
    for (int i = 0; i < count; ++i) watched_[i] = want[i];
    watchedCount_ = count;
    return true;
}

void NcursesTerminal::Suspend() {
    if (suspended_ || restored_) return;
    Leave();
    TerminalGuardDisarm();
    suspended_ = true;
}

void NcursesTerminal::Resume() {
    if (!suspended_ || restored_) return;
    suspended_ = false;
    TerminalGuardArm();
    // ncurses takes the terminal back at its next refresh.
    refresh();
    fflush(outFile_);
    WriteRaw(mouseOn_);
    decoder_.Reset();
    // The shell may have changed the size; the pipe may or may not know.
    winsize ws{};
    if (ioctl(outFd_, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0 &&
        (ws.ws_col != width_ || ws.ws_row != height_)) {
        resizeterm(ws.ws_row, ws.ws_col);
        ResizeModels(ws.ws_col, ws.ws_row);
        resizeQueued_ = true;
    }
    InvalidateScreen();
    Flush();
}

void NcursesTerminal::Beep() {
    if (!suspended_ && !restored_) WriteRaw(bell_);
}
