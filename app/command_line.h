#pragma once
// What the program was asked to do on its command line: the desktop (no
// argument), a send or a check of one file for scripts and post-processors,
// or the usage and the version.
#include <string>

// The exit statuses of the command line, also those of the desktop's
// refusals to start. A signal ends with 128 + its number.
enum ExitStatus : int {
    exOk = 0,       // sent, clean, or the desktop ended normally
    exRefused = 1,  // the file or the check refused it
    exUsage = 2,    // the command line could not be read
    exNoPort = 3,   // the port is not available
    exNotReady = 4, // the controller was not ready past the timeout
};

struct CommandLine {
    enum class Kind { Desktop, Help, Version, Send, Check, Bad };
    Kind What = Kind::Desktop;
    std::string File;            // the host file of send and check
    bool Anyway = false;         // send in spite of the check's findings
    unsigned TimeoutSeconds = 0; // give up after so long without ready; 0: never
    std::string Error;           // what could not be read (Bad)
};

CommandLine ParseCommandLine(int argc, const char* const* argv);

// The usage, ending in a line end; the same text for --help and a refusal.
std::string UsageText();
// "vardlink 1.2.0", ending in a line end.
std::string VersionText();

// A text from outside (a variable's value, a file name) as it may be shown
// on a terminal: control characters and DEL as \e, \a, \t, \xNN, so that no
// value can move the cursor, retitle the window or reprogram the terminal.
// Line ends stay.
std::string PrintableText(const std::string& text);
