#pragma once
// Cutting a DOS path or an entry name into its parts, by the program's own
// rules (which differ from the host's at the edges: see the tests).
#include <string>

// The directory part with its trailing backslash: everything up to the last
// backslash. Without any backslash, only the first character.
std::string ExtractDir(const std::string& path);

// The part before the first dot; the whole name when it has none.
std::string ExtractName(const std::string& name);

// The text after the last dot when it is at most 3 characters, otherwise
// empty.
std::string ExtractExt(const std::string& name);
