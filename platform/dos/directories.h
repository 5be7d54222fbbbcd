#pragma once
// Making and removing directories; changing and getting the current one is
// with the drives (drives.h).

#include <string>

// The new directory is created exactly as spelled; any entry of that name
// (ignoring case, or by its alias) makes it fail with access denied.
int MkDir(const std::string& path);

// Empty directories only (5 otherwise); 16 for a drive's current directory.
int RmDir(const std::string& path);
