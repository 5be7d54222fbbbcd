#pragma once
// Small text routines of the listings and viewers: hexadecimal numbers, a
// file's date and time, and upper and lower case of plain ASCII letters.
#include <cstdint>
#include <string>

// Eight upper-case hexadecimal digits with leading zeros: 0000001F for 31.
std::string HexStr8(int32_t l);

// Two upper-case hexadecimal digits with a leading zero: 0F for 15.
std::string HexStr2(uint8_t b);

// A packed DOS date and time as dd/mm/yy hh:mm (14 characters).
std::string FileTimeStr(uint32_t t);

// Only a-z and A-Z change: the letters of code page 437 above 127 have no
// case pairs a simple offset could find.
void UpStr(std::string& s);
void LowStr(std::string& s);
