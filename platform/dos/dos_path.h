#pragma once
// Full DOS paths: drive, colon, backslash-separated components. Resolution
// never leaves a drive: ".." at the root stays there, "." is dropped and
// repeated backslashes count as one.

#include <string>
#include <vector>

// Longest full name the services accept; a longer one is refused, never cut.
constexpr size_t kMaxDosPath = 255;

// Expands a path against the current drive and its current directory:
// "C:\CNC\PROG.NC" style. Returns 0, or 3 when the result would be too long.
int ExpandDosPath(const std::string& path, std::string& full);

// The same, giving an empty string on error.
std::string FExpand(const std::string& path);

// Splits a path into its drive (0 = A; -1 when none is named), whether it
// starts at the root, and its components as typed ("/" counts as "\").
void SplitDosPath(const std::string& path, int& drive, bool& absolute,
                  std::vector<std::string>& comps);

// Applies "." and ".." to components; ".." above the first is dropped.
void NormalizeComps(std::vector<std::string>& comps);
