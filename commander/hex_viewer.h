#pragma once
// The hexadecimal dump of a file: 16 bytes a line, offset, hex pairs and
// the bytes themselves, in a list that fills the desktop.
#include <cstdint>
#include <string>

// One line of 75 characters: offset in 8 hex digits, a space, " XX" for each
// byte, two spaces, the 16 bytes as they are.
std::string HexDumpLine(int32_t offset, const uint8_t bytes[16]);

// Shows the focused file of the selected panel as a dump; nothing for an
// empty listing or a directory.
void ViewHex();
