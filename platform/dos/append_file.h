#pragma once
// A log file beside the program, one of the program's own files (a link in
// its place is followed wherever it leads). It is a whole record: a line
// is in it whole or not at all (what a crash or a full disk cut off is
// taken away before the next line), and it keeps only its newest lines.
// Programs sharing it take turns: each append and each trim is made under a
// lock on the file, and the trim replaces the file (never a truncation in
// place), which every later writer notices and follows.
#include <climits>
#include <cstddef>
#include <string>

// Appends line (a line end is added) to the file at dosPath, creating it.
// When the file then holds more than keepLines lines, it is rewritten with
// the last keepLines. 0 when the line is in the file; otherwise a DOS code,
// nothing of the line is in the file, and reason says why in plain words.
// Anything but a regular file, and a file its owner may not write, is
// refused without being written; a lock held elsewhere for long is waited
// for a few seconds at most.
int AppendLineKeepingLast(const std::string& dosPath, const std::string& line,
                          std::size_t keepLines, std::string& reason);

// For an end at once, inside a signal handler: the log's host file is
// found beforehand, in normal context, and the line then appended with
// async-signal-safe calls alone (no lock waited for, no trim: the next
// append trims). A cut last line is taken away first, and a line that does
// not fit is taken back, as above.
struct PreparedAppend {
    char Target[PATH_MAX] = {};
    bool Ready = false;
};
bool PrepareAppend(const std::string& dosPath, PreparedAppend& prepared);
void AppendPreparedLine(const PreparedAppend& prepared, const char* line, std::size_t size);
