#pragma once
// Screen comparisons for tests on the headless terminal. A failure prints
// the expected rows, the screen as it is, and its attributes, so the reader
// sees at once what went wrong where.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/terminal/headless_terminal.h"

// The top rows of the screen against expectedRows (UTF-8, as the glyphs
// look). Trailing blanks are not significant on either side; rows past the
// ones given are not compared.
::testing::AssertionResult ScreenMatches(const HeadlessTerminal& term,
                                         const std::vector<std::string>& expectedRows);

// The rectangle at (x, y) whose rows are expectedRows (UTF-8), exactly: each
// row is as wide as its expected text.
::testing::AssertionResult RegionMatches(const HeadlessTerminal& term, int x, int y,
                                         const std::vector<std::string>& expectedRows);

// Attributes of the rectangle at (x, y): each expected row is two hex digits
// per cell ("1F1F70"), as HeadlessTerminal::AttrRow writes them.
::testing::AssertionResult AttrsMatch(const HeadlessTerminal& term, int x, int y,
                                      const std::vector<std::string>& expectedHexRows);

// Every cell of the rectangle has attribute attr.
::testing::AssertionResult AttrIs(const HeadlessTerminal& term, int x, int y, int width, int height,
                                  uint8_t attr);

// The whole screen, text and attributes, numbered, for failure messages.
std::string DumpScreen(const HeadlessTerminal& term);
