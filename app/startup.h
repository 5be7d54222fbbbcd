#pragma once
// The start-up checks that run before the desktop: port, memory, program
// folder and settings file.
#include <string>

enum class StartupResult {
    Run,     // everything in place: run the desktop
    NoPort,  // "No LPT Port Founded!" was the answer
    NoMemory // "Memorie insuficienta!"
};

// Runs the checks in their order with the port already opened (or not) by
// the caller. programPath is the program's own DOS path. The refusal
// lines go to out, one per line, as the operator sees them; a settings
// file that is there but cannot be read ends the process through the
// runtime's error exit.
StartupResult StartUpChecks(const std::string& programPath, std::string& out);

// Reads ProgramDir + "VARDLINK.ini" into Settings, or takes the defaults
// when there is none.
void LoadSettings();

// The directory part of a DOS path, with its trailing backslash.
std::string ProgramDirOf(const std::string& programPath);
