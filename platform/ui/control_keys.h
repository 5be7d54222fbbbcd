#pragma once
// The control letters that users of older keyboards still type for the
// cursor and editing keys. An input line and the editor both take them.
#include <cstdint>

// Ctrl+S left, Ctrl+D right, Ctrl+G Del, Ctrl+V Ins, Ctrl+H Backspace; any
// other key code is given back as it is.
uint16_t ControlLetterKey(uint16_t keyCode);
