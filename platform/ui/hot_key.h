#pragma once
// The hot letter of a control's text: the character after the first tilde,
// upper-cased; 0 when the text has none.
#include <cctype>
#include <string_view>

inline char HotKey(std::string_view text) {
    auto p = text.find('~');
    if (p == std::string_view::npos || p + 1 >= text.size()) return 0;
    return static_cast<char>(std::toupper(static_cast<unsigned char>(text[p + 1])));
}

// Whether a key event's character is the hot letter c, case ignored.
inline bool IsHotChar(unsigned char charCode, char c) {
    return c != 0 && charCode != 0 && std::toupper(charCode) == static_cast<unsigned char>(c);
}
