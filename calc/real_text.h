#pragma once

#include "calc/calc_real.h"

#include <string>
#include <string_view>

// Reals as decimal text, the way the calculator shows and reads them. Both
// directions work on the exact binary value, so that halfway cases round
// the way the display promises and not the way a library happens to.

// X in fixed notation with exactly 10 decimals: "-" for a negative value
// (also when it rounds to zero), the integer digits ("0" if there are none),
// ".", 10 decimals; rounded half up on the decimal digits, at most 18
// significant digits with later digit positions "0"; no blanks.
std::string FixedText(TReal X);

// X in a field of exactly 23 characters: a blank or "-", one digit, ".",
// 14 digits, "E", the exponent's sign and 4 exponent digits; 15 significant
// digits rounded half up.
std::string ScientificText(TReal X);

// Reads a decimal number: leading blanks, an optional sign ("+", "-" or a
// blank), digits with an optional "." (at least one digit or the point),
// then optionally "E" or "e", an optional sign and digits of a magnitude
// below 4999. Empty text, any other text, characters left over, and a value
// beyond the range of a real all read as 0. The value is the text read in
// extended precision, then rounded to a real. beyond, when given, tells a
// number too large for a real (which reads as 0 too) from other text.
TReal ReadRealText(std::string_view Text, bool* beyond = nullptr);
