#pragma once
// The one place where the signals that end the program are caught: hang-up,
// terminate, interrupt, quit, a broken pipe, and the crash signals. Each part of the
// program that must leave something whole registers a clean-up for its
// stage, and every way out runs them in the order of the stages: the
// operator's unsaved text first, then the transfer's end and its log line
// (which needs the port), then the port at rest, the temporaries, and the
// terminal last (so that anything above may still be shown or asked for).
//
// Two ways of ending:
//  - in order: the first end signal is only recorded while the program
//    waits in a loop that looks for it (the event loop, a command-line
//    send); the loop then ends the program with EndProgram, in normal
//    context, where a clean-up may allocate, write files and complete a
//    strobe to its full setting. A lost terminal ends the same way.
//  - at once: a crash, a second end signal, a first one while no loop looks
//    for it, or one that the loop did not act on within the grace time.
//    Only the async-signal-safe half of each clean-up runs, inside the
//    handler.
// Either way the program then ends as the signal would have ended it (its
// default action), so a parent sees the signal.
#include <cstdint>

enum EndStage : int {
    esEditorRecovery = 0, // modified editors' text into recovery files
    esTransferEnd,        // a transfer in progress: strobe completed, log line
    esPortRest,           // the port's control register at rest (0Eh)
    esTemporaries,        // hidden temporaries of writes in progress removed
    esTerminal,           // the terminal given back
    esStageCount
};

struct EndCause {
    int Signal = 0;            // what ends the program; SIGHUP for a lost terminal
    bool TerminalLost = false; // the terminal went away (end of file, I/O error)
    bool AtOnce = false;       // inside the handler: async-signal-safe steps only
};

// Either half may be null. Orderly runs in normal context; AtOnce must be
// async-signal-safe (no allocation, no locks, no stdio).
struct EndCleanup {
    void (*Orderly)(const EndCause&) = nullptr;
    void (*AtOnce)(const EndCause&) = nullptr;
};

// Catches the end and crash signals (idempotent). A signal the program was
// started to ignore (nohup, a background job's SIGINT) stays ignored.
void EndSignalsInstall();
// One clean-up per stage; a later call replaces it, a null pair removes it.
void EndSignalsSetCleanup(EndStage stage, EndCleanup cleanup);

// While deferring is on (a count: on/off nest), a first end signal is only
// recorded: EndSignalPending reports it and EndSignalWakeFd becomes
// readable. The loop that turned deferring on must then call EndProgram
// (or EndProgramIfPending) soon; past the grace time the handler ends the
// program at once.
void EndSignalsDefer(bool on);
// The signal recorded and not yet acted on, or 0.
int EndSignalPending();
// Readable while a signal is pending; for poll() beside the terminal. -1
// before EndSignalsInstall.
int EndSignalWakeFd();
// Runs every registered Orderly clean-up in stage order (each once, even if
// EndProgram is reached again from one of them), then ends the program as
// cause.Signal would.
[[noreturn]] void EndProgram(const EndCause& cause);
// EndProgram for the pending signal, if there is one.
void EndProgramIfPending();

// While held, SIGINT and SIGQUIT are ignored by the program (they belong to
// a child in the foreground, as a DOS shell); a child started meanwhile gets
// them at their defaults after exec.
void EndSignalsHoldKeyboard(bool held);

// "SIGTERM", "SIGHUP", ...; "signal N" for others. Static storage.
const char* EndSignalName(int sig);

// For tests: clean-ups removed, nothing pending, deferral off, handlers of
// before back in place.
void ResetEndSignals();
