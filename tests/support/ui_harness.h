#pragma once
// Runs a real application on a headless terminal in a thread of its own,
// so that a test reads like an operator's session: type, wait until the
// program waits for input again, look at the screen.
//
//   UiHarness ui(80, 25);
//   ui.Start();                              // a bare TApplication
//   ui.Exec([&] { Desktop->ExecView(dlg); }); // runs on the program's thread
//   ui.Key(kbTab);
//   EXPECT_EQ(ui.Term().RowText(5, 10, 6), "~OK~  ");
//
// Every call returns once the program has handled all queued input and
// then made two idle passes (so the idle work, such as the command-set
// broadcast, is on the screen too). The screen as last flushed is what
// Term() shows. The destructor ends every modal loop and the program.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/terminal/headless_terminal.h"
#include "platform/ui/program.h"

class UiHarness {
public:
    explicit UiHarness(int width = 80, int height = 25);
    ~UiHarness();
    UiHarness(const UiHarness&) = delete;
    UiHarness& operator=(const UiHarness&) = delete;

    HeadlessTerminal& Term() { return term_; }

    // Builds the application on this thread with make(terminal) and runs it
    // on the program's thread. Without a maker: a TApplication with a
    // desktop and neither menu bar nor status line.
    void Start(std::function<std::unique_ptr<TProgram>(Terminal&)> make = {});
    TProgram* App() { return app_.get(); }

    // Runs fn on the program's thread, between two events, and returns when
    // the program waits for input again (fn may still be running a modal
    // loop then; it goes on with the next input).
    void Exec(std::function<void()> fn);
    // For work that needs no input: like Exec, and true when fn has
    // returned by the time the program waits again.
    bool Call(std::function<void()> fn);

    // Input. Each waits until the program is idle again.
    void Key(uint16_t keyCode, uint8_t charCode = 0, uint16_t shiftState = 0);
    void Type(const std::string& cp437); // typed characters
    void Click(int x, int y, uint8_t buttons = mbLeftButton);
    void DoubleClick(int x, int y);
    void Drag(int x0, int y0, int x1, int y1); // press, move, release
    void Wheel(int x, int y, uint8_t direction);
    void Command(uint16_t command, void* info = nullptr);    // put as an event
    void Input(std::function<void(HeadlessTerminal&)> push); // anything else
    // Lets the loop make n more empty passes, then waits.
    void IdlePasses(int n);
    void WaitIdle() { IdlePasses(0); }

    // The program's Run returned (for example after cmQuit).
    bool Finished();

    // Screen helpers (UTF-8, as shown).
    std::string Row(int y) { return term_.Row(y); }
    std::string Text() { return term_.Text(); }
    bool Contains(const std::string& s) { return term_.Contains(s); }

private:
    void Hook(HeadlessTerminal& t);
    void Wake(int settle);

    HeadlessTerminal term_;
    std::unique_ptr<TProgram> app_;
    std::thread thread_;
    std::mutex m_;
    std::condition_variable cv_;
    bool parked_ = false;
    bool finished_ = false;
    bool abort_ = false;
    int settle_ = 0;
    int running_ = 0; // tasks taken but not yet returned
    std::deque<std::function<void()>> tasks_;
    TCommandSet savedCommands_;
};
