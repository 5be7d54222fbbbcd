#pragma once
// Gives the user's terminal back however the program ends: normal return,
// exit(), the runtime error exit, SIGINT, SIGTERM, SIGHUP, SIGQUIT, or a
// crash. A program that dies in raw mode with the mouse reporting on leaves
// a shell that cannot be typed into; this is the one place that prevents it.
//
// The backend installs the guard when it takes the terminal and removes it
// when it gives the terminal back. The end signals' last stage is the
// terminal's (platform/signals): in order, the backend's full restore; from
// a handler, write(2) and tcsetattr only (both safe there).
#include <string>
#include <termios.h>

// Restores the terminal now, if the program holds it. For the runtime error
// exit, before it prints its message; also run by atexit. Safe to call more
// than once and when no terminal was taken.
void RestoreTerminalNow();

// A routine run on every way out as well, whether or not the terminal is
// held: a normal exit, the runtime error exit, an ending or crash signal.
// It must be safe in a signal handler. The program puts its port at rest
// with it, so no way out leaves the strobe line active.
void TerminalGuardSetExitHook(void (*hook)());

struct TerminalGuardSetup {
    int Fd = -1;                 // the terminal the reset bytes go to
    termios Saved{};             // the modes to put back
    std::string Reset;           // mouse off, colours off, cursor normal, main screen
    void (*Restore)() = nullptr; // the backend's full restore, normal context only
};

// Installs the resize and stop handlers and the terminal's end stage, and
// makes the resize pipe. False with a message when the pipe cannot be made.
bool TerminalGuardInstall(const TerminalGuardSetup& setup, std::string& error);
// The terminal is gone (end of file, an I/O error, hung up): ends the
// program in order as SIGHUP does, also when SIGHUP is ignored (nohup), for
// a program without its terminal has no one left to serve.
[[noreturn]] void TerminalGuardHangUp();
// Stop and continue (SIGTSTP, then SIGCONT): the terminal's own stop
// handling (ncurses') runs as before, with mouseOff sent before it and
// mouseOn after the program continues, so that a stopped program leaves no
// mouse reporting on in the shell. Called once ncurses has its handler in.
void TerminalGuardCatchStop(const std::string& mouseOff, const std::string& mouseOn);
// Puts the handlers of before back; nothing is restored by the guard after.
void TerminalGuardRemove();
// The guard's terminal was given back (restored) by the backend itself.
void TerminalGuardDisarm();
// ... and taken again (after Resume).
void TerminalGuardArm();

// The read end of a non-blocking pipe that receives a byte on every
// SIGWINCH; -1 when the guard is not installed.
int TerminalGuardResizeFd();
// True once after the program was continued from a stop (SIGTSTP): the
// terminal then holds what others drew on it.
bool TerminalGuardTakeContinued();
// Empties the pipe; true when a resize had been signalled.
bool TerminalGuardTakeResize();
