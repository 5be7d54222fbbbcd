/*
 * Reduces a key press to one character, so that "a" and "A" both give "A"; keys outside printable
 * ASCII go by their Alt code.
 */
#include "platform/ui/event.h"

#include <cctype>

char GetKeyChar(const TKeyDownEventData& k) {
    if (k.CharCode >= 32 && k.CharCode < 127) return static_cast<char>(std::toupper(k.CharCode));
    return GetAltChar(k.KeyCode);
}
