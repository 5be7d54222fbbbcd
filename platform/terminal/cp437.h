#pragma once
// Code page 437, the character set of every string in the program, and the
// Unicode glyphs the terminal shows for it.
#include <cstdint>

// The glyph of a code page 437 byte. The control range 0x01..0x1F and 0x7F
// are the PC's picture characters (smileys, card suits, arrows, house), as
// the text-mode screen showed them; 0x00 is U+0000 (drawn as a blank).
char32_t Cp437ToUnicode(uint8_t c);

// The byte of a Unicode character in code page 437; false when it has none.
// Several code points share a byte where the PC glyph served both (the
// German sharp s and the Greek beta, the micro sign and mu, ...).
bool UnicodeToCp437(char32_t u, uint8_t& c);

#include <string>

// UTF-8 of a string of code page 437 bytes, for text that leaves the
// program's own world (test output, the clipboard of a terminal).
std::string Cp437ToUtf8(const std::string& s);
// Code page 437 of UTF-8 text; characters without a byte become `missing`.
std::string Utf8ToCp437(const std::string& s, char missing = '?');
// Appends the UTF-8 encoding of u.
void AppendUtf8(std::string& out, char32_t u);
