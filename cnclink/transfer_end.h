#pragma once
// A transfer that the program's end cuts short: an end signal, a lost
// terminal, a crash. Every way out completes a strobe pulse in progress to
// its full setting before the port goes to rest (a byte whose strobe was
// cut may be read wrong), unless a second signal asks to end at once, and
// writes the transfer's line to the log: "ended by SIGTERM at byte B",
// "terminal lost at byte B".
#include <cstdint>

struct EndCause;

// Registers the transfer's stage of the program's end.
void InstallTransferEnd();
// When a transfer starts and as it goes: what the line written inside a
// signal handler needs, made ready beforehand (the log's file, the file's
// part of the line, the clock to tell the date by).
void PrepareTransferEnd();

// The two halves of the stage. Orderly: in normal context. AtOnce:
// async-signal-safe (a preformatted line written with plain calls).
void TransferEndOrderly(const EndCause& cause);
void TransferEndAtOnce(const EndCause& cause);
