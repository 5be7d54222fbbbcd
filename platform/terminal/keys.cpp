#include "platform/terminal/keys.h"

namespace {

// Scan codes of the letter keys, 'A'..'Z', on the PC keyboard: the Alt code
// of a letter is its scan code with no character.
constexpr uint8_t kLetterScan[26] = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
};

} // namespace

uint16_t GetAltCode(char c) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z') return static_cast<uint16_t>(kLetterScan[c - 'A'] << 8);
    // The digit row: Alt+1 is 0x78 up to Alt+9, then Alt+0.
    if (c >= '1' && c <= '9') return static_cast<uint16_t>(kbAlt1 + ((c - '1') << 8));
    if (c == '0') return kbAlt0;
    return 0;
}

char GetAltChar(uint16_t keyCode) {
    if ((keyCode & 0xFF) != 0 || keyCode == 0) return 0;
    for (int i = 0; i < 26; ++i) {
        if (keyCode == (kLetterScan[i] << 8)) return static_cast<char>('A' + i);
    }
    if (keyCode >= kbAlt1 && keyCode <= kbAlt9)
        return static_cast<char>('1' + ((keyCode - kbAlt1) >> 8));
    if (keyCode == kbAlt0) return '0';
    return 0;
}
