#pragma once
// `vardlink send FILE` and `vardlink check FILE`: a part program sent from
// a script, a post-processor or over ssh, through the very transmitter, port
// choice, settings file, limits, check before sending and log that the
// transfer dialog uses; only the front is another.
#include "app/command_line.h"

// The drive table and the clock are set up; the port is not opened yet.
// Progress and messages go to stderr. The exit status (ExitStatus).
int RunSendCommand(const CommandLine& command);
// Only the limits and the check before sending; no port is opened.
int RunCheckCommand(const CommandLine& command);
