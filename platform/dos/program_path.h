#pragma once
// The running program's own path, as a DOS path through the drive table.

#include <string>

// "C:\CNC\VARDLINK". When no drive holds the program's folder, the highest
// free letter is mapped to it; 3 only when none is left.
int ProgramPath(std::string& dosPath);
std::string ProgramPath();
