// The ncursesw backend on a pseudo terminal: what it sends, what it decodes,
// and that it leaves the terminal as it found it.
#include "platform/terminal/ncurses_terminal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

#include "platform/terminal/terminal_guard.h"

namespace {

// A pty whose master side is read all the time (so the program never blocks
// on a full buffer) into a string the test can take.
class Pty {
public:
    Pty(int cols = 80, int rows = 25) {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
        const char* name = ptsname(master_);
        if (name == nullptr) return;
        slave_ = open(name, O_RDWR | O_NOCTTY);
        SetSize(cols, rows);
        StartReader();
    }
    ~Pty() {
        StopReader();
        if (slave_ >= 0) close(slave_);
        if (master_ >= 0) close(master_);
    }
    bool Ok() const { return master_ >= 0 && slave_ >= 0; }
    int Slave() const { return slave_; }
    void SetSize(int cols, int rows) {
        winsize ws{};
        ws.ws_col = static_cast<unsigned short>(cols);
        ws.ws_row = static_cast<unsigned short>(rows);
        ioctl(master_, TIOCSWINSZ, &ws);
    }
    // A fork while the reader thread is anywhere in the sanitizers' allocator
    // leaves the child with its lock held for good (it hung there): the
    // reader stops for the fork and starts again in the parent.
    pid_t Fork() {
        StopReader();
        const pid_t pid = fork();
        if (pid != 0) StartReader();
        return pid;
    }
    void Send(const std::string& bytes) {
        [[maybe_unused]] ssize_t w = write(master_, bytes.data(), bytes.size());
    }
    // Everything the program sent since the last call, once it has been
    // quiet for a moment.
    std::string Take() {
        size_t last = static_cast<size_t>(-1);
        for (int i = 0; i < 100; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            std::lock_guard<std::mutex> lock(mu_);
            if (out_.size() == last) break;
            last = out_.size();
        }
        std::lock_guard<std::mutex> lock(mu_);
        std::string s;
        s.swap(out_);
        return s;
    }

private:
    void StartReader() {
        stop_ = false;
        reader_ = std::thread([this] { ReadLoop(); });
    }
    void StopReader() {
        stop_ = true;
        if (reader_.joinable()) reader_.join();
    }
    void ReadLoop() {
        while (!stop_) {
            pollfd p{master_, POLLIN, 0};
            if (poll(&p, 1, 5) <= 0) continue;
            char buf[4096];
            const ssize_t n = read(master_, buf, sizeof buf);
            if (n <= 0) continue;
            std::lock_guard<std::mutex> lock(mu_);
            out_.append(buf, static_cast<size_t>(n));
        }
    }
    int master_ = -1, slave_ = -1;
    std::thread reader_;
    std::atomic<bool> stop_{false};
    std::mutex mu_;
    std::string out_;
};

bool Has(const std::string& hay, const std::string& needle) {
    return hay.find(needle) != std::string::npos;
}

// Each byte of the string becomes one cell in the same attribute, so callers pass CP437 codes and
// not UTF-8. The cast to uint8_t keeps codes from 0x80 up from turning negative where char is
// signed.
void PutText(Terminal& t, int x, int y, const std::string& cp437, uint8_t attr) {
    std::vector<TCell> cells;
    for (char c : cp437) cells.push_back(TCell{static_cast<uint8_t>(c), attr});
    t.WriteCells(x, y, cells.data(), static_cast<int>(cells.size()));
}

// The last word on the cursor's visibility was to show it.
bool CursorShownAtEnd(const std::string& out) {
    const size_t hidden = out.rfind("\x1b[?25l");
    const size_t shown = out.rfind("\x1b[?25h");
    return shown != std::string::npos && (hidden == std::string::npos || shown > hidden);
}

// Compares the four flag words only; control characters and line speeds are not looked at.
bool SameModes(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
           a.c_cflag == b.c_cflag;
}

TEST(NcursesTerminal, UnknownTypeFailsWithoutWritingAnything) {
    Pty pty;
    ASSERT_TRUE(pty.Ok());
    termios before{};
    ASSERT_EQ(tcgetattr(pty.Slave(), &before), 0);
    std::string error;
    // Opening reports failure by a null result and a message in error. The modes and the output
    // are checked as well, because a failed start must leave the terminal untouched.
    auto t = NcursesTerminal::OpenOn(pty.Slave(), pty.Slave(), "no-such-terminal", error);
    EXPECT_EQ(t, nullptr);
    EXPECT_EQ(error, "vardlink: unknown terminal type 'no-such-terminal'");
    EXPECT_EQ(pty.Take(), "");
    termios after{};
    ASSERT_EQ(tcgetattr(pty.Slave(), &after), 0);
    EXPECT_TRUE(SameModes(before, after));

    error.clear();
    // This type is known but has no cursor addressing, so it is refused with a different message.
    // For the empty name below only the null result is checked, and the last Take() covers the
    // output of both attempts.
    EXPECT_EQ(NcursesTerminal::OpenOn(pty.Slave(), pty.Slave(), "dumb", error), nullptr);
    EXPECT_EQ(error, "vardlink: terminal type 'dumb' cannot place the cursor");
    EXPECT_EQ(NcursesTerminal::OpenOn(pty.Slave(), pty.Slave(), "", error), nullptr);
    EXPECT_EQ(pty.Take(), "");
}

TEST(NcursesTerminal, DrawsGlyphsAndSendsOnlyWhatChanged) {
    Pty pty;
    ASSERT_TRUE(pty.Ok());
    std::string error;
    auto t = NcursesTerminal::OpenOn(pty.Slave(), pty.Slave(), "xterm", error);
    ASSERT_NE(t, nullptr) << error;
    EXPECT_EQ(t->Width(), 80);
    EXPECT_EQ(t->Height(), 25);
    // The expected glyphs below are UTF-8 literals, so the test stops here if the backend has
    // chosen another output encoding.
    ASSERT_TRUE(t->Utf8());

    // CP437 bytes C9 CD CD BB are the corner, two bars and corner of a double frame; F1 E3 FB FD
    // on the next line are the plus-minus, pi, root and squared signs.
    PutText(*t, 0, 0, "\xC9\xCD\xCD\xBB", 0x1F);
    PutText(*t, 10, 5, "\xF1\xE3\xFB\xFD", 0x70);
    t->Flush();
    const std::string first = pty.Take();
    EXPECT_TRUE(Has(first, "\x1b[?1000h")) << "mouse reports requested";
    EXPECT_TRUE(Has(first, "\x1b[?1006h")) << "in SGR form";
    EXPECT_TRUE(Has(first, "╔══╗"));
    EXPECT_TRUE(Has(first, "±π√²"));

    t->Flush();
    EXPECT_EQ(pty.Take(), "") << "an unchanged screen sends nothing";

    PutText(*t, 10, 5, "\xF1\xE3\xFB\xFD", 0x70); // the same again
    t->Flush();
    EXPECT_EQ(pty.Take(), "");

    // Column 11 holds the pi of the text that began at column 10. Only that cell differs, so the
    // plus-minus sign to its left must not be sent again, and the limit of 48 bytes rules out a
    // redraw of the 80-column row.
    PutText(*t, 11, 5, "x", 0x70);
    t->Flush();
    const std::string change = pty.Take();
    EXPECT_TRUE(Has(change, "x"));
    EXPECT_FALSE(Has(change, "±"));
    EXPECT_LT(change.size(), 48u) << ::testing::PrintToString(change);
}

// PC colours in the terminal's numbering; bright foregrounds as bold where
// the terminal has only eight colours. Only what differs from the colours
// in force is sent: the screen starts cleared light grey on black.
TEST(NcursesTerminal, MapsThePcColours) {
    struct C {
        const char* Term;
        uint8_t Attr;
        std::vector<std::string> Expect;
    };
    const C cases[] = {
        {"xterm-256color", 0x1E, {"\x1b[93m", "\x1b[44m"}},   // yellow on blue
        {"xterm-256color", 0x4F, {"\x1b[97m", "\x1b[41m"}},   // white on red
        {"xterm-256color", 0x30, {"\x1b[30m", "\x1b[46m"}},   // black on cyan
        {"xterm-256color", 0x08, {"\x1b[90m"}},               // dark grey on black
        {"xterm", 0x1E, {"\x1b[33m", "\x1b[44m", "\x1b[1m"}}, // brown + bold on blue
        {"xterm", 0x62, {"\x1b[32m", "\x1b[43m"}},            // green on brown
    };
    for (const C& c : cases) {
        Pty pty;
        ASSERT_TRUE(pty.Ok());
        std::string error;
        auto t = NcursesTerminal::OpenOn(pty.Slave(), pty.Slave(), c.Term, error);
        ASSERT_NE(t, nullptr) << error;
        t->Flush();
        pty.Take();
        PutText(*t, 5, 5, "Q", c.Attr);
        t->Flush();
        const std::string out = pty.Take();
        for (const std::string& e : c.Expect) {
            EXPECT_TRUE(Has(out, e))
                << c.Term << " attr " << int(c.Attr) << " wants " << ::testing::PrintToString(e)
                << " in " << ::testing::PrintToString(out);
        }
    }
}

TEST(NcursesTerminal, DecodesKeysAndMouseFromTheTerminal) {
    Pty pty;
    ASSERT_TRUE(pty.Ok());
    std::string error;
    auto t = NcursesTerminal::OpenOn(pty.Slave(), pty.Slave(), "xterm", error);
    ASSERT_NE(t, nullptr) << error;
    TermEvent ev;
    // A timeout of zero only polls; opening the terminal must not leave an event waiting.
    EXPECT_FALSE(t->ReadEvent(ev, 0));

    // Three inputs go out in one write, so the decoder has to find the borders itself: F8 with
    // modifier 5, which is Ctrl, then the single byte 3, then an SGR press of button 0 at column
    // 3, row 4. SGR counts from 1 and events from 0, hence X 2 and Y 3.
    pty.Send("\x1b[19;5~\x03\x1b[<0;3;4M");
    ASSERT_TRUE(t->ReadEvent(ev, 2000));
    EXPECT_EQ(ev.KeyCode, kbCtrlF8);
    ASSERT_TRUE(t->ReadEvent(ev, 2000));
    EXPECT_EQ(ev.KeyCode, kbCtrlC) << "Ctrl+C is a key, not a signal";
    ASSERT_TRUE(t->ReadEvent(ev, 2000));
    EXPECT_EQ(ev.Kind, TermEventKind::MouseDown);
    EXPECT_EQ(ev.X, 2);
    EXPECT_EQ(ev.Y, 3);

    // A lone Esc arrives after the escape delay, not a second later.
    pty.Send("\x1b");
    const auto start = std::chrono::steady_clock::now();
    // Esc also begins every escape sequence, so the decoder must wait briefly for more bytes. The
    // 300 ms limit is far below the 2000 ms timeout, so simply waiting out the timeout fails the
    // test.
    ASSERT_TRUE(t->ReadEvent(ev, 2000));
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - start)
                        .count();
    EXPECT_EQ(ev.KeyCode, kbEsc);
    EXPECT_LT(ms, 300);

    // A timeout with nothing to read returns in about that time.
    const auto s2 = std::chrono::steady_clock::now();
    EXPECT_FALSE(t->ReadEvent(ev, 60));
    const auto waited =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - s2)
            .count();
    // The lower bound is 5 ms under the requested 60 to allow for timer rounding; the upper one is
    // wide for a loaded machine.
    EXPECT_GE(waited, 55);
    EXPECT_LT(waited, 1000);
}

TEST(NcursesTerminal, RestoresTheTerminalWhenDestroyed) {
    Pty pty;
    ASSERT_TRUE(pty.Ok());
    termios before{};
    ASSERT_EQ(tcgetattr(pty.Slave(), &before), 0);
    std::string error;
    auto t = NcursesTerminal::OpenOn(pty.Slave(), pty.Slave(), "xterm", error);
    ASSERT_NE(t, nullptr) << error;
    t->Flush();
    termios raw{};
    ASSERT_EQ(tcgetattr(pty.Slave(), &raw), 0);
    // With ISIG off Ctrl+C arrives as a byte, with IXON off Ctrl+S and Ctrl+Q do too, and with
    // ICRNL off Enter stays a carriage return.
    EXPECT_EQ(raw.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(raw.c_iflag & (IXON | ICRNL), 0u);
    // Drops the start-up output, so what is taken after the reset was sent by the teardown alone.
    pty.Take();

    t.reset();
    const std::string bye = pty.Take();
    EXPECT_TRUE(Has(bye, "\x1b[?1000l"));
    EXPECT_TRUE(Has(bye, "\x1b[?1049l")) << "back to the main screen";
    termios after{};
    ASSERT_EQ(tcgetattr(pty.Slave(), &after), 0);
    EXPECT_TRUE(SameModes(before, after));
}

// Alt as an ESC prefix for as long as the program has the terminal; the
// cursor, hidden while no editor has it, shown again for the shell.
TEST(NcursesTerminal, AsksForAltAsEscAndGivesTheCursorBack) {
    Pty pty;
    ASSERT_TRUE(pty.Ok());
    std::string error;
    auto t = NcursesTerminal::OpenOn(pty.Slave(), pty.Slave(), "xterm", error);
    ASSERT_NE(t, nullptr) << error;
    t->SetCursor(0, 0, false, false);
    t->Flush();
    const std::string start = pty.Take();
    EXPECT_TRUE(Has(start, "\x1b[?1036s\x1b[?1036h")) << "saved, then set";
    EXPECT_FALSE(CursorShownAtEnd(start));

    t->Suspend();
    const std::string shell = pty.Take();
    EXPECT_TRUE(Has(shell, "\x1b[?1036r"));
    EXPECT_TRUE(CursorShownAtEnd(shell)) << "the shell gets a visible cursor";
    t->Resume();
    t->Flush();
    const std::string back = pty.Take();
    EXPECT_TRUE(Has(back, "\x1b[?1036h"));
    EXPECT_FALSE(CursorShownAtEnd(back));

    t.reset();
    EXPECT_TRUE(CursorShownAtEnd(pty.Take()));
}

// A terminal whose locale is not UTF-8 (LANG=C in an xterm) takes every byte
// from 80h up as a Latin-1 letter or a control: frames come from its
// line-drawing set, text as ASCII or in its own character set.
TEST(NcursesTerminal, DrawsThroughTheLineDrawingSetWhereTheLocaleIsNotUtf8) {
    struct LocaleCase {
        const char* Locale;
        std::string Text; // what "caf\x82" shows as
    };
    const std::string before = setlocale(LC_CTYPE, nullptr);
    const char* lcAll = getenv("LC_ALL");
    const std::string savedLcAll = lcAll ? lcAll : "";
    std::vector<LocaleCase> cases = {{"C", "caf?"}};
    if (setlocale(LC_CTYPE, "en_US.ISO-8859-1") != nullptr) cases.push_back({"en_US.ISO-8859-1", "caf\xE9"});
    for (const LocaleCase& c : cases) {
        SCOPED_TRACE(c.Locale);
        setenv("LC_ALL", c.Locale, 1);
        Pty pty;
        ASSERT_TRUE(pty.Ok());
        std::string error;
        auto t = NcursesTerminal::OpenOn(pty.Slave(), pty.Slave(), "xterm", error);
        ASSERT_NE(t, nullptr) << error;
        EXPECT_FALSE(t->Utf8());
        PutText(*t, 0, 0, "\xC9\xCD\xCD\xBB", 0x1F);
        PutText(*t, 0, 1, "\xB3\xB0\xB0\xBA", 0x1F);
        PutText(*t, 10, 5, "caf\x82", 0x70);
        t->Flush();
        const std::string out = pty.Take();
        EXPECT_TRUE(Has(out, "\x1b(0lqqk")) << ::testing::PrintToString(out);
        EXPECT_TRUE(Has(out, "xaax"));
        EXPECT_TRUE(Has(out, c.Text));
        for (unsigned char b : out) {
            if (b >= 0x80 && c.Text == "caf?") {
                ADD_FAILURE() << "a byte from 80h up reached the terminal: "
                              << ::testing::PrintToString(out);
                break;
            }
        }
        const size_t lastIn = out.rfind("\x1b(0");
        EXPECT_NE(out.find("\x1b(B", lastIn), std::string::npos) << "left in the line-drawing set";
        t.reset();
    }
    if (lcAll)
        setenv("LC_ALL", savedLcAll.c_str(), 1);
    else
        unsetenv("LC_ALL");
    setlocale(LC_CTYPE, before.c_str());
}

// The Linux console and the VT terminals have no second screen to leave:
// the desktop is wiped at the end, so the shell's prompt is not written over
// the status line.
TEST(NcursesTerminal, WipesTheDesktopWhereThereIsNoSecondScreen) {
    for (const char* type : {"linux", "vt220", "vt100"}) {
        SCOPED_TRACE(type);
        Pty pty;
        ASSERT_TRUE(pty.Ok());
        std::string error;
        auto t = NcursesTerminal::OpenOn(pty.Slave(), pty.Slave(), type, error);
        ASSERT_NE(t, nullptr) << error;
        PutText(*t, 0, 24, "F10 Menu", 0x70);
        t->Flush();
        pty.Take();
        t.reset();
        const std::string bye = pty.Take();
        const std::string clear = "\x1b[H\x1b[J";
        ASSERT_GE(bye.size(), clear.size()) << ::testing::PrintToString(bye);
        EXPECT_EQ(bye.substr(bye.size() - clear.size()), clear) << ::testing::PrintToString(bye);
    }
}

TEST(NcursesTerminal, FollowsAResize) {
    Pty pty;
    ASSERT_TRUE(pty.Ok());
    std::string error;
    auto t = NcursesTerminal::OpenOn(pty.Slave(), pty.Slave(), "xterm-256color", error);
    ASSERT_NE(t, nullptr) << error;
    t->Flush();
    pty.SetSize(100, 30);
    raise(SIGWINCH); // the pty is not our controlling terminal
    TermEvent ev;
    ASSERT_TRUE(t->ReadEvent(ev, 1000));
    EXPECT_EQ(ev.Kind, TermEventKind::Resize);
    EXPECT_EQ(t->Width(), 100);
    EXPECT_EQ(t->Height(), 30);
    // Columns 95 to 98 of row 29 lie outside the old 80 by 25 screen, so the text can appear only
    // if the drawing area grew along with the reported size.
    PutText(*t, 95, 29, "edge", 0x1E);
    t->Flush();
    EXPECT_TRUE(Has(pty.Take(), "edge"));
}

TEST(NcursesTerminal, SuspendGivesTheTerminalBackAndResumeRedraws) {
    Pty pty;
    ASSERT_TRUE(pty.Ok());
    termios before{};
    ASSERT_EQ(tcgetattr(pty.Slave(), &before), 0);
    std::string error;
    auto t = NcursesTerminal::OpenOn(pty.Slave(), pty.Slave(), "xterm", error);
    ASSERT_NE(t, nullptr) << error;
    PutText(*t, 3, 3, "Kept", 0x1F);
    t->Flush();
    pty.Take();

    t->Suspend();
    EXPECT_TRUE(Has(pty.Take(), "\x1b[?1000l"));
    termios shell{};
    ASSERT_EQ(tcgetattr(pty.Slave(), &shell), 0);
    EXPECT_TRUE(SameModes(before, shell));

    t->Resume();
    // No Flush() comes between Resume() and this, so Resume() itself must send the screen. The
    // text has not changed since it was drawn, and sending only differences would leave it out.
    const std::string back = pty.Take();
    EXPECT_TRUE(Has(back, "\x1b[?1000h"));
    EXPECT_TRUE(Has(back, "Kept")) << "the whole screen is drawn again";
    termios raw{};
    ASSERT_EQ(tcgetattr(pty.Slave(), &raw), 0);
    EXPECT_EQ(raw.c_lflag & ICANON, 0u);
}

// Every way out of the program, in a child so the way out can be taken.
enum class Exit { Return, ExitCall, RestoreNow, Signal, WildWrite };
// Name labels the test and its messages. Sig is read only when How is Signal and is 0 otherwise.
struct ExitCase {
    const char* Name;
    Exit How;
    int Sig;
};

class NcursesTerminalExit : public ::testing::TestWithParam<ExitCase> {};

TEST_P(NcursesTerminalExit, LeavesTheTerminalUsable) {
    const ExitCase c = GetParam();
    Pty pty;
    ASSERT_TRUE(pty.Ok());
    termios before{};
    ASSERT_EQ(tcgetattr(pty.Slave(), &before), 0);
    const pid_t pid = pty.Fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The crash reports of the sanitizers would only clutter the output.
        const int devNull = open("/dev/null", O_WRONLY);
        if (devNull >= 0) dup2(devNull, 2);
        std::string error;
        auto t = NcursesTerminal::OpenOn(pty.Slave(), pty.Slave(), "xterm", error);
        if (!t) _exit(90);
        t->Flush();
        switch (c.How) {
        case Exit::Return:
            t.reset();
            _exit(0);
        case Exit::ExitCall:
            exit(3);
        case Exit::RestoreNow:
            RestoreTerminalNow();
            _exit(4);
        case Exit::Signal:
            raise(c.Sig);
            _exit(91);
        case Exit::WildWrite: {
            // A store to a read-only page: a fault of the kind a bug makes,
            // which no sanitizer check stops before it happens.
            void* page = mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (page == MAP_FAILED) _exit(94);
            *static_cast<volatile int*>(page) = 1;
            _exit(92);
        }
        }
        _exit(93);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    switch (c.How) {
    case Exit::Return:
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        break;
    case Exit::ExitCall:
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3);
        break;
    case Exit::RestoreNow:
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 4);
        break;
    case Exit::Signal:
        if (c.Sig == SIGSEGV && WIFEXITED(status)) {
            // The sanitizer's handler, which was there before ours, took it.
            EXPECT_NE(WEXITSTATUS(status), 91);
        } else {
            EXPECT_TRUE(WIFSIGNALED(status)) << c.Name << " status " << status;
            EXPECT_EQ(WTERMSIG(status), c.Sig);
        }
        break;
    case Exit::WildWrite:
        // Killed by the fault, or reported and ended by the sanitizer.
        EXPECT_TRUE(WIFSIGNALED(status) ||
                    (WIFEXITED(status) && WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != 92));
        break;
    }
    const std::string out = pty.Take();
    EXPECT_TRUE(Has(out, "\x1b[?1036r")) << c.Name << ": the terminal's own Alt mode not put back";
    EXPECT_TRUE(CursorShownAtEnd(out)) << c.Name << ": the cursor left hidden";
    EXPECT_TRUE(Has(out, "\x1b[?1000l")) << c.Name << ": mouse reporting left on";
    EXPECT_TRUE(Has(out, "\x1b[?1049l")) << c.Name << ": left on the alternate screen";
    termios after{};
    ASSERT_EQ(tcgetattr(pty.Slave(), &after), 0);
    EXPECT_TRUE(SameModes(before, after)) << c.Name << ": terminal left in raw mode";
}

// The last argument builds each test's name from Name, so the names must be unique and contain
// only characters the test framework accepts.
INSTANTIATE_TEST_SUITE_P(Ways, NcursesTerminalExit,
                         ::testing::Values(ExitCase{"Return", Exit::Return, 0},
                                           ExitCase{"Exit", Exit::ExitCall, 0},
                                           ExitCase{"RestoreNow", Exit::RestoreNow, 0},
                                           ExitCase{"SIGINT", Exit::Signal, SIGINT},
                                           ExitCase{"SIGTERM", Exit::Signal, SIGTERM},
                                           ExitCase{"SIGHUP", Exit::Signal, SIGHUP},
                                           ExitCase{"SIGABRT", Exit::Signal, SIGABRT},
                                           ExitCase{"SIGSEGV", Exit::Signal, SIGSEGV},
                                           ExitCase{"WildWrite", Exit::WildWrite, 0}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Losing the terminal it reads (end of file on its input) ends the program
// as SIGHUP does, with SIGHUP ignored (as nohup starts it) or not, and the
// modes of the terminal it draws on are put back.
TEST(NcursesTerminal, LosingTheInputEndsTheProgramAsSighupDoes) {
    for (const bool ignored : {true, false}) {
        SCOPED_TRACE(ignored ? "SIGHUP ignored" : "SIGHUP default");
        Pty pty;
        ASSERT_TRUE(pty.Ok());
        termios before{};
        ASSERT_EQ(tcgetattr(pty.Slave(), &before), 0);
        int in[2];
        ASSERT_EQ(pipe(in), 0);
        const pid_t pid = pty.Fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(in[1]);
            signal(SIGHUP, ignored ? SIG_IGN : SIG_DFL);
            std::string error;
            auto t = NcursesTerminal::OpenOn(in[0], pty.Slave(), "xterm", error);
            if (!t) _exit(90);
            t->SetEndOnHangUp(true);
            t->Flush();
            TermEvent ev;
            for (int i = 0; i < 50; ++i) t->ReadEvent(ev, 100);
            _exit(91); // still here after five seconds
        }
        close(in[0]);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        close(in[1]); // the terminal goes
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGHUP) << "status " << status;
        // On a busy machine the reader may lag behind the child's exit.
        std::string out;
        for (int i = 0; i < 50 && !Has(out, "\x1b[?1000l"); ++i) out += pty.Take();
        EXPECT_TRUE(Has(out, "\x1b[?1000l")) << "mouse reporting left on";
        termios after{};
        ASSERT_EQ(tcgetattr(pty.Slave(), &after), 0);
        EXPECT_TRUE(SameModes(before, after)) << "terminal left in raw mode";
    }
}

} // namespace
