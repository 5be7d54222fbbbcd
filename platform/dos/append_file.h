#pragma once
// A log file beside the program: each line is added in one append, so a
// line is either whole in the file or not there at all, and the file keeps
// only its newest lines (the older ones go through a replacing write, never
// a truncation in place).
#include <cstddef>
#include <string>

// Appends line (a line end is added) to the file at dosPath, creating it.
// When the file then holds more than keepLines lines, it is rewritten with
// the last keepLines. 0 on success; otherwise a DOS code, and reason says
// what failed in plain words.
int AppendLineKeepingLast(const std::string& dosPath, const std::string& line,
                          std::size_t keepLines, std::string& reason);
