#pragma once
// The running program's own path, as a DOS path through the drive table.

#include <string>

// "C:\CNC\VARDLINK". 3 when no drive holds the program's folder.
int ProgramPath(std::string& dosPath);
std::string ProgramPath();
