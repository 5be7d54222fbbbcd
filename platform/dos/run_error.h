#pragma once
// The runtime's error exit: the terminal is given back, one line says
// "Runtime error N", the file and the cause, and the process ends with code N.

#include <functional>
#include <string>

// The terminal layer registers how to restore the screen before the line is
// written; it runs once even if it fails in turn.
void SetRunErrorHook(std::function<void()> hook);

// "Runtime error 100: C:\CNC\VARDLINK.ini: Disk read error"
std::string RunErrorLine(int code, const std::string& file, const std::string& cause);

[[noreturn]] void RunError(int code, const std::string& file, const std::string& cause);
