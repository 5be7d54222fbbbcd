#pragma once
// The path work the file and directory dialogs share. A dialog browses a
// directory of its own, which need not be the DOS current one, so names the
// user types are expanded against that directory, not the current one.
#include <string>

#include "platform/dos/dos_path.h"

// The name lines hold one character more than a path may have: a longer
// name then reaches the check whole and is refused, never cut to fit.
constexpr int kNameLineLength = static_cast<int>(kMaxDosPath) + 1;

// "C:\CNC" and "C:\CNC\" both give "C:\CNC\".
std::string AddBackslash(const std::string& dir);

// The full DOS path of name typed while dir (a full path) is shown: a name
// with a drive stands for itself, one starting with a backslash is on dir's
// drive, any other is below dir. Empty when it cannot be a path (an
// impossible drive, too long).
std::string ExpandInDir(const std::string& dir, const std::string& name);

// Splits a full path at its last backslash: "C:\CNC\" and "PROG.NC".
void SplitFullPath(const std::string& full, std::string& dir, std::string& name);

// Whether the DOS layer knows full as a directory (a drive's root counts).
bool IsDirectory(const std::string& full);
// Whether full names an existing entry that is not a directory.
bool IsPlainFile(const std::string& full);
