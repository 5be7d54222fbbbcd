#include "platform/ui/program.h"

#include "platform/signals/end_signals.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "platform/dos/clock.h"
#include "platform/lpt/delay.h"
#include "platform/ui/button.h"
#include "platform/ui/cluster.h"
#include "platform/ui/desktop.h"
#include "platform/ui/hot_key.h"
#include "platform/ui/label.h"
#include "platform/ui/menu_view.h"
#include "platform/ui/message_box.h"
#include "platform/ui/status_line.h"
#include "platform/ui/window.h"

TProgram* Application = nullptr;
TDesktop* Desktop = nullptr;
TMenuView* MenuBar = nullptr;
TStatusLine* StatusLine = nullptr;
std::function<bool()> LowMemoryTest = [] { return false; };

namespace {

// How long the loop may sleep when nobody asked for empty events: the
// clock on the top line must still tick at least twice a second.
constexpr int64_t IdleWaitMaxMicros = 500'000;
// A loop that only polls (a view asked for short waits and no input came)
// does its idle work this often, not on every pass: a poll of the ready
// line must cost little more than the poll.
constexpr uint64_t IdleQuietMicros = 50'000;
// While a mouse button is held, auto-repeat events follow at this pace.
constexpr int AutoFirstMs = 400;
constexpr int AutoRepeatMs = 50;

// The monotonic clock the waits are measured on, which tests replace.
uint64_t NowMs() {
    return DelayNowMicros() / 1000;
}

uint64_t NowMicros() {
    return DelayNowMicros();
}

// Until just after the next whole second of the time of day, when the clock
// on the top line changes: waking then shows the new second at once. The
// time of day is the one the clock shows.
int64_t MicrosToNextSecond() {
    const int64_t us = CurrentClock().Now().tv_nsec / 1000;
    return 1'000'000 - us + 1'000;
}

TView* AsView(TStatusLine* s) {
    return s;
}
TView* AsView(TMenuView* m) {
    return m;
}

// Whether a control inside v answers the hot letter c: an enabled button,
// a linked label or a cluster item.
bool TakesHotLetter(TView* v, char c) {
    if (auto* b = dynamic_cast<TButton*>(v))
        return HotKey(b->Title) == c && TView::CommandEnabled(b->Command);
    if (auto* l = dynamic_cast<TLabel*>(v)) return l->Link && HotKey(l->Text) == c;
    if (auto* k = dynamic_cast<TCluster*>(v)) {
        for (const std::string& item : k->Strings)
            if (HotKey(item) == c) return true;
        return false;
    }
    if (auto* g = dynamic_cast<TGroup*>(v)) {
        for (int i = 0; i < g->Count(); ++i) {
            TView* sub = g->At(i);
            if ((sub->State & sfVisible) && TakesHotLetter(sub, c)) return true;
        }
    }
    return false;
}

// What is known of the held mouse buttons between events. TranslateTermEvent records presses,
// moves and releases; GetEvent makes the auto-repeat events from it.
struct MouseTrack {
    uint8_t Held = 0;
    TPoint Where;
    uint64_t PressMs = 0;
    uint64_t LastAutoMs = 0;
};
MouseTrack Mouse;

} // namespace

TProgram::TProgram(Terminal& terminal, StatusLineFactory status, MenuBarFactory menu,
                   DesktopFactory desktop)
    : TGroup(TRect(0, 0, terminal.Width(), terminal.Height())), Term(terminal) {
    // Set before the factories run, so the views they make can already reach the application.
    Application = this;
    State = sfVisible | sfSelected | sfFocused | sfModal | sfExposed | sfActive;
    Options = 0;
    ScreenW = terminal.Width();
    ScreenH = terminal.Height();
    Screen.assign(static_cast<std::size_t>(ScreenW) * ScreenH, TCell{' ', 0x07});
    RowDirty.assign(ScreenH, true);
    TRect r = GetExtent();
    // A factory may be null or return null; nothing is inserted then.
    if (desktop && (Desktop = desktop(r))) Insert(Desktop);
    if (status) {
        StatusLine = status(r);
        if (TView* v = AsView(StatusLine)) Insert(v);
    }
    if (menu) {
        MenuBar = menu(r);
        if (TView* v = AsView(MenuBar)) Insert(v);
    }
    Mouse = {};
}

TProgram::~TProgram() {
    // The three standard views go with the group; forget them first so that
    // nothing reaches them while they are being destroyed.
    Desktop = nullptr;
    StatusLine = nullptr;
    MenuBar = nullptr;
    // Each view is removed before it is deleted, so the list never holds a dead pointer, and the
    // last one is looked up afresh each time round.
    while (!Subviews.empty()) {
        TView* v = Subviews.back();
        Remove(v);
        delete v;
    }
    // These views have already left their owners, so the loop above doesn't reach them.
    for (TView* v : Doomed) delete v;
    Doomed.clear();
    // Another program object may have taken over the global since; it is then left alone.
    if (Application == this) Application = nullptr;
    TheTopView = nullptr;
}

// Leaves the top and bottom rows free: a screen of 80 x 25 gives (0, 1, 80, 24), which is 23 rows.
TDesktop* TProgram::InitDesktop(TRect r) {
    r.A.Y++;
    r.B.Y--;
    return new TDesktop(r);
}

TPalette TProgram::GetPalette() const {
    return Term.Monochrome() ? VL_PALETTE(cpAppMonochrome) : VL_PALETTE(cpAppColor);
}

// The deletion happens in the next FlushScreen, which GetEvent calls only once no queued event is
// left, or in the destructor. Pass a view once only, since each entry in the list is deleted.
void TProgram::DestroyLater(TView* p) {
    if (!p) return;
    if (p->Owner) p->Owner->Remove(p);
    Doomed.push_back(p);
}

// The shortest request before a wait wins: 5000 and then 2000 leaves 2000. A negative interval is
// ignored, as -1 stands for no request.
void TProgram::RequestIdleEvents(int intervalMicros) {
    if (intervalMicros < 0) return;
    if (IdleRequestMicros < 0 || intervalMicros < IdleRequestMicros)
        IdleRequestMicros = intervalMicros;
}

// Cells outside the screen are clipped one by one, so x may be negative. A row becomes dirty only
// when a cell really differs, so drawing the same content again costs no terminal output.
void TProgram::WriteScreen(int x, int y, const TCell* cells, int count) {
    if (y < 0 || y >= ScreenH) return;
    for (int i = 0; i < count; ++i) {
        int cx = x + i;
        if (cx < 0 || cx >= ScreenW) continue;
        TCell& c = Screen[static_cast<std::size_t>(y) * ScreenW + cx];
        if (!(c == cells[i])) {
            c = cells[i];
            RowDirty[y] = true;
            ScreenDirty = true;
        }
    }
}

void TProgram::UpdateCursor() {
    TView* v = this;
    for (;;) {
        auto* g = dynamic_cast<TGroup*>(v);
        if (!g || !g->Current) break;
        v = g->Current;
    }
    CursorState want;
    bool show = v != this && (v->State & sfCursorVis) && (v->State & sfFocused) && v->Exposed() &&
                v->GetExtent().Contains(v->Cursor);
    if (show) {
        // Hidden when a view in front covers the cursor cell.
        TPoint g = v->MakeGlobal(v->Cursor);
        for (TView* u = v; u->Owner && show; u = u->Owner) {
            TGroup* o = u->Owner;
            for (int k = o->IndexOf(u) + 1; k < o->Count(); ++k) {
                TView* s = o->At(k);
                if ((s->State & sfVisible) && s->MouseInView(g)) show = false;
            }
        }
        if (show) want = {g.X, g.Y, true, (v->State & sfCursorIns) != 0};
    }
    if (!(want == ShownCursor)) CursorChanged = true;
    ShownCursor = want;
    Term.SetCursor(want.X, want.Y, want.Visible, want.Insert);
}

// Nothing reaches the terminal when nothing changed: a loop that polls
// the port many times a second costs no terminal work.
void TProgram::FlushScreen() {
    for (TView* v : Doomed) delete v;
    Doomed.clear();
    // Only input moves the cursor without drawing; a pass of empty events
    // that drew nothing has nothing to send.
    if (!ScreenDirty && !InputSinceFlush) return;
    InputSinceFlush = false;
    UpdateCursor();
    if (!ScreenDirty && !CursorChanged) return;
    CursorChanged = false;
    if (ScreenDirty) {
        for (int y = 0; y < ScreenH; ++y) {
            if (!RowDirty[y]) continue;
            Term.WriteCells(0, y, &Screen[static_cast<std::size_t>(y) * ScreenW], ScreenW);
            RowDirty[y] = false;
        }
        ScreenDirty = false;
    }
    Term.Flush();
    ++Flushes;
}

void TProgram::Redraw() {
    InputSinceFlush = true;
    std::fill(RowDirty.begin(), RowDirty.end(), true);
    ScreenDirty = true;
    DrawView();
}

void TProgram::SetScreenSize(int w, int h) {
    if (w == ScreenW && h == ScreenH) return;
    ScreenW = w;
    ScreenH = h;
    // The buffer must have its new size before ChangeBounds, as views that redraw there write
    // through ScreenW and ScreenH.
    Screen.assign(static_cast<std::size_t>(w) * h, TCell{' ', 0x07});
    RowDirty.assign(h, true);
    ScreenDirty = true;
    ChangeBounds(TRect(0, 0, w, h));
    Redraw();
}

void TProgram::Suspend() {
    Term.Suspend();
}

void TProgram::Resume() {
    Term.Resume();
    Redraw();
}

void TProgram::DosShell() {
    Suspend();
    const char* shell = std::getenv("SHELL");
    if (!shell || !*shell) shell = "/bin/sh";
    // The notice and the shell belong on the terminal, also when the
    // program's own streams were redirected (a shell reading a file or
    // writing into a log is no shell to type into).
    const int tty = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    const char msg[] = "Type exit to return...\n";
    if (write(tty >= 0 ? tty : STDOUT_FILENO, msg, sizeof msg - 1) < 0) {
    }
    // Why the shell could not be started, from the child (the pipe closes
    // unread when the shell runs).
    int report[2] = {-1, -1};
    if (pipe2(report, O_CLOEXEC) != 0) report[0] = report[1] = -1;
    // A shell without job control shares our process group: its Ctrl-C and
    // Ctrl-\ would end the program with its editors. While it runs they are
    // the shell's alone, as for any program that runs a command and waits;
    // the shell gets them at their defaults (exec resets a caught signal,
    // and one ignored from the start stays so).
    EndSignalsHoldKeyboard(true);
    pid_t pid = fork();
    if (pid == 0) {
        if (tty >= 0)
            for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd)
                if (!isatty(fd)) dup2(tty, fd);
        execl(shell, shell, static_cast<char*>(nullptr));
        const int err = errno;
        if (report[1] >= 0 && write(report[1], &err, sizeof err) < 0) {
        }
        _exit(127);
    }
    int failure = pid < 0 ? errno : 0;
    if (report[1] >= 0) close(report[1]);
    if (pid > 0) {
        int err = 0;
        if (report[0] >= 0 && read(report[0], &err, sizeof err) == sizeof err) failure = err;
        // An end signal meanwhile ends the program in order, its editors'
        // recovery included, without waiting for the shell.
        int status = 0;
        for (;;) {
            const pid_t r = waitpid(pid, &status, WNOHANG);
            if (r == pid || (r < 0 && errno != EINTR)) break;
            pollfd wake{EndSignalWakeFd(), POLLIN, 0};
            poll(&wake, wake.fd >= 0 ? 1 : 0, 50);
            EndProgramIfPending();
        }
    }
    if (report[0] >= 0) close(report[0]);
    if (tty >= 0) close(tty);
    EndSignalsHoldKeyboard(false);
    Resume();
    if (failure != 0)
        MessageBox(std::string("Cannot run the shell\r") + shell + "\r" + std::strerror(failure),
                   mfError | mfOKButton);
}

void TProgram::TranslateTermEvent(const TermEvent& te, TEvent& event) {
    event = TEvent{};
    switch (te.Kind) {
    case TermEventKind::Key:
        event.What = evKeyDown;
        event.KeyDown = {te.KeyCode, te.CharCode, te.ShiftState};
        break;
    case TermEventKind::MouseDown:
    case TermEventKind::MouseUp:
    case TermEventKind::MouseMove:
    case TermEventKind::MouseWheel:
        event.What = te.Kind == TermEventKind::MouseDown   ? evMouseDown
                     : te.Kind == TermEventKind::MouseUp   ? evMouseUp
                     : te.Kind == TermEventKind::MouseMove ? evMouseMove
                                                           : evMouseWheel;
        event.Mouse.Where = {te.X, te.Y};
        event.Mouse.Buttons = te.Buttons;
        event.Mouse.DoubleClick = te.DoubleClick;
        event.Mouse.Wheel = te.Wheel;
        event.Mouse.ShiftState = te.ShiftState;
        Mouse.Where = event.Mouse.Where;
        if (te.Kind == TermEventKind::MouseDown) {
            Mouse.Held = te.Buttons;
            Mouse.PressMs = Mouse.LastAutoMs = NowMs();
        } else if (te.Kind == TermEventKind::MouseUp) {
            Mouse.Held = 0;
        } else if (te.Kind == TermEventKind::MouseMove && !te.Buttons) {
            event.What = evNothing; // we only track moves with a button down
        }
        break;
    case TermEventKind::Resize:
        SetScreenSize(Term.Width(), Term.Height());
        event.What = evNothing;
        break;
    case TermEventKind::Paste: {
        // One paste is handled before the next event is read.
        static std::string pasted;
        pasted = te.Text;
        event = TEvent::Command(cmPasteText, &pasted);
        break;
    }
    case TermEventKind::None:
        break;
    }
}

// The one place the program waits. Whatever the views asked for (a
// transmitter's deadline, the ready line's polling pace, nothing) becomes
// the timeout of a single wait for input, so a key typed meanwhile is
// handled at once and the wait still ends when the view needs it. Idle
// runs and the screen is brought up to date every time the loop is about
// to wait.
void TProgram::GetEvent(TEvent& event) {
    event = TEvent{};
    // A command-set change is shown before the next event is handled, so
    // a button that came back takes the very next key.
    if (CommandSetChanged) {
        CommandSetChanged = false;
        Message(this, evBroadcast, cmCommandSetChanged, nullptr);
    }
    if (!Pending.empty()) {
        event = Pending.front();
        Pending.pop_front();
        InputSinceFlush = true;
    } else {
        const int64_t wantUs = IdleRequestMicros;
        IdleRequestMicros = -1;
        const uint64_t now = NowMicros();
        if (wantUs < 0 || InputSinceIdle || now - LastIdleMicros >= IdleQuietMicros ||
            now >= ClockTickMicros) {
            InputSinceIdle = false;
            LastIdleMicros = now;
            Idle();
            ++IdlePasses;
            ClockTickMicros = now + static_cast<uint64_t>(MicrosToNextSecond());
        }
        // Whatever the last event changed is shown before we wait.
        FlushScreen();
        // However long a view lets the loop sleep, it wakes for the clock's
        // next second and does its idle work then, so the top line ticks on
        // time while a view polls seldom.
        const int64_t toTick =
            ClockTickMicros > now ? static_cast<int64_t>(ClockTickMicros - now) : 0;
        int64_t timeoutUs =
            wantUs >= 0 ? std::min<int64_t>(wantUs, toTick) : std::min(toTick, IdleWaitMaxMicros);
        if (Mouse.Held) timeoutUs = std::min<int64_t>(timeoutUs, AutoRepeatMs * 1000);
        TermEvent te;
        if (Term.ReadEventMicros(te, timeoutUs)) {
            TranslateTermEvent(te, event);
            InputSinceIdle = InputSinceFlush = true;
        }
        if (event.What == evNothing && Mouse.Held) {
            uint64_t nowMs = NowMs();
            if (nowMs - Mouse.PressMs >= AutoFirstMs && nowMs - Mouse.LastAutoMs >= AutoRepeatMs) {
                Mouse.LastAutoMs = nowMs;
                event.What = evMouseAuto;
                event.Mouse.Where = Mouse.Where;
                event.Mouse.Buttons = Mouse.Held;
            }
        }
        if (event.What == evNothing) ++EmptyEvents;
    }
    // A modal dialog cannot use the status line's commands (they open other
    // tools), so its own hot letters come first: Alt-D is "Default" in the
    // setup dialog, not the transfer dialog that cannot open there.
    if ((event.What & evKeyDown) && TheTopView && TheTopView != this) {
        const char c = GetAltChar(event.KeyDown.KeyCode);
        if (c && TakesHotLetter(TheTopView, c)) return;
    }
    if (TView* sl = AsView(StatusLine)) {
        if ((event.What & evKeyDown) || ((event.What & evMouseDown) && (sl->State & sfVisible) &&
                                         sl->MouseInView(event.Mouse.Where)))
            sl->HandleEvent(event);
    }
}

void TProgram::ForgetMouseButtons() {
    Mouse.Held = 0;
}

// Queued at the back: several events put here come out in the order they were put.
void TProgram::PutEvent(TEvent& event) {
    Pending.push_back(event);
}

void TProgram::HandleEvent(TEvent& event) {
    if (event.What == evKeyDown) {
        char c = GetAltChar(event.KeyDown.KeyCode);
        // Alt with a digit selects a window by number: Alt-3 broadcasts InfoLong 3. The key is
        // used up only if some view answers by clearing the broadcast; otherwise it goes on as an
        // ordinary key.
        if (c >= '1' && c <= '9') {
            TEvent b = TEvent::Broadcast(cmSelectWindowNum);
            b.Message.InfoLong = c - '0';
            if (Desktop) Desktop->HandleEvent(b);
            if (b.What == evNothing) {
                ClearEvent(event);
                return;
            }
        }
    }
    TGroup::HandleEvent(event);
    // Checked after the group, so a view that clears the command keeps the program running.
    if (event.What == evCommand && event.Message.Command == cmQuit) {
        EndModal(cmQuit);
        ClearEvent(event);
    }
}

void TProgram::Idle() {
    if (StatusLine) StatusLine->Update();
    if (CommandSetChanged) {
        // Reset before the broadcast, so that a change made by one of its receivers is announced
        // at the next idle.
        CommandSetChanged = false;
        Message(this, evBroadcast, cmCommandSetChanged, nullptr);
    }
}

void TProgram::Run() {
    // From here on the event loop looks for an end signal between events
    // (the terminal's wait wakes for it), so that the program ends with
    // every part of it whole.
    EndSignalsDefer(true);
    Execute();
    EndSignalsDefer(false);
}

// Only raises the flag that Aborting reports, so the call returns at once and ends nothing by
// itself.
void TProgram::AbortAll() {
    AbortRequested = true;
}

// Takes over p when the check fails: the view is deleted and the caller must not touch it again.
// Memory is tested first, and only that failure calls OutOfMemory.
TView* TProgram::ValidView(TView* p) {
    if (!p) return nullptr;
    if (LowMemoryTest && LowMemoryTest()) {
        delete p;
        OutOfMemory();
        return nullptr;
    }
    if (!p->Valid(cmValid)) {
        delete p;
        return nullptr;
    }
    return p;
}

// On null the window is already deleted, be it for a failed check or for want of a desktop.
TWindow* TProgram::InsertWindow(TWindow* w) {
    if (ValidView(w)) {
        if (Desktop) {
            Desktop->Insert(w);
            return w;
        }
        delete w;
    }
    return nullptr;
}

// The record is copied in before the run and back out after it, but cmCancel leaves it as it was.
// The dialog is gone on return in every case.
uint16_t TProgram::ExecuteDialog(TView* p, void* data) {
    uint16_t c = cmCancel;
    if (ValidView(p)) {
        if (data) p->SetData(data);
        c = Desktop ? Desktop->ExecView(p) : ExecView(p);
        if (c != cmCancel && data) p->GetData(data);
        delete p;
    }
    return c;
}

TApplication::TApplication(Terminal& terminal, StatusLineFactory status, MenuBarFactory menu,
                           DesktopFactory desktop)
    : TProgram(terminal, status, menu, desktop) {}

// The base class goes first, and commands that nobody knows return early, uncleared, so that the
// caller can still see them.
void TApplication::HandleEvent(TEvent& event) {
    TProgram::HandleEvent(event);
    if (event.What != evCommand) return;
    switch (event.Message.Command) {
    case cmTile:
        Tile();
        break;
    case cmCascade:
        Cascade();
        break;
    case cmDosShell:
        DosShell();
        break;
    case cmCloseAll:
        if (Desktop) CloseAllWindows(Desktop);
        break;
    default:
        return;
    }
    ClearEvent(event);
}

void TApplication::GetTileRect(TRect& r) {
    r = Desktop ? Desktop->GetExtent() : GetExtent();
}

void TApplication::Tile() {
    TRect r;
    GetTileRect(r);
    if (Desktop) Desktop->Tile(r);
}

void TApplication::Cascade() {
    TRect r;
    GetTileRect(r);
    if (Desktop) Desktop->Cascade(r);
}
