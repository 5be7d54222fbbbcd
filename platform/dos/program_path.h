#pragma once
// The running program's own path, as a DOS path through the drive table.

#include <string>

// "C:\CNC\VARDLINK". When no drive holds the program's folder, the highest
// free letter is mapped to it; 3 only when none is left.
int ProgramPath(std::string& dosPath);
std::string ProgramPath();

// The DOS path of a host file named on the command line (relative to the
// working folder), for the same loading as a file chosen in a dialog. Its
// folder must exist (3 otherwise); when no drive holds it, the highest free
// letter is mapped to it, as for the program's own folder.
int HostFileDosPath(const std::string& hostName, std::string& dosPath);
