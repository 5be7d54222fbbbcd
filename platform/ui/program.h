#pragma once
// The application: the screen, the event loop and the three views every
// program has (menu bar, desktop, status line).
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "platform/terminal/terminal.h"
#include "platform/ui/group.h"

class TDesktop;
class TMenuView;
class TStatusLine;
class TWindow;

class TProgram;
extern TProgram* Application;
extern TDesktop* Desktop;
extern TMenuView* MenuBar;
extern TStatusLine* StatusLine;

// The memory test the framework makes before it runs a dialog or inserts a
// window. The program replaces it with its own memory service.
extern std::function<bool()> LowMemoryTest;

class TProgram : public TGroup {
public:
    using StatusLineFactory = TStatusLine* (*)(TRect);
    using MenuBarFactory = TMenuView* (*)(TRect);
    using DesktopFactory = TDesktop* (*)(TRect);

    TProgram(Terminal& terminal, StatusLineFactory status, MenuBarFactory menu,
             DesktopFactory desktop);
    ~TProgram() override;

    static TDesktop* InitDesktop(TRect r);

    Terminal& Term;

    void GetEvent(TEvent& event) override;
    void PutEvent(TEvent& event) override;
    void HandleEvent(TEvent& event) override;
    TPalette GetPalette() const override;
    virtual void Idle();
    virtual void OutOfMemory() {}
    void Run();
    // Checks a view before it is shown: null when there is too little
    // memory (OutOfMemory is called) or when the view is not valid.
    TView* ValidView(TView* p);
    TWindow* InsertWindow(TWindow* w);
    // Runs a dialog on the desktop with an optional data record, then
    // deletes it. cmCancel when it could not be run.
    uint16_t ExecuteDialog(TView* p, void* data);

    // A view that works between inputs asks for the next wait to be
    // short: 0 for no wait at all, otherwise at most that many
    // microseconds. The request holds for one wait only, so it lapses by
    // itself when the view goes away.
    void RequestIdleEvents(int intervalMicros);

    // Screen. Views write into the pending screen; it reaches the
    // terminal after each event.
    void WriteScreen(int x, int y, const TCell* cells, int count);
    void FlushScreen();
    void Redraw(); // everything, at once
    void SetScreenSize(int w, int h);
    void Suspend();
    void Resume();
    // Shows the user's shell, then restores the screen.
    virtual void DosShell();

    // Ends every modal loop that runs (each with cmCancel) and the
    // application's own with cmQuit, without asking the views. For a
    // shutdown that cannot wait for the user.
    void AbortAll();
    bool Aborting() const { return AbortRequested; }

    // Takes p out of its owner now and deletes it before the next event:
    // for a view that closes itself from inside its own HandleEvent.
    void DestroyLater(TView* p);

    // The buttons are taken as up (a drag ended without its release), so
    // no more auto-repeat events are made for them.
    void ForgetMouseButtons();

    // Counters for tests and benchmarks.
    uint64_t EmptyEvents = 0;
    uint64_t Flushes = 0;
    uint64_t IdlePasses = 0;

protected:
    std::deque<TEvent> Pending;
    std::vector<TCell> Screen;
    std::vector<bool> RowDirty;
    std::vector<TView*> Doomed;
    int ScreenW = 0, ScreenH = 0;
    bool ScreenDirty = true;
    int IdleRequestMicros = -1;
    bool AbortRequested = false;
    bool InputSinceIdle = true;
    bool InputSinceFlush = true;
    uint64_t LastIdleMicros = 0;
    uint64_t ClockTickMicros = 0; // when the clock on the top line changes next
    struct CursorState {
        int X = 0, Y = 0;
        bool Visible = false, Insert = false;
        bool operator==(const CursorState&) const = default;
    };
    CursorState ShownCursor;
    bool CursorChanged = true;
    void UpdateCursor();
    void TranslateTermEvent(const TermEvent& te, TEvent& event);
};

class TApplication : public TProgram {
public:
    TApplication(Terminal& terminal, StatusLineFactory status, MenuBarFactory menu,
                 DesktopFactory desktop = &TProgram::InitDesktop);
    void HandleEvent(TEvent& event) override;
    void Tile();
    void Cascade();
    void GetTileRect(TRect& r);
};
