#pragma once
// Modal boxes that ask for one line of text, centred on the desktop. The
// result is the command that ended the box: cmOK or cmCancel. S is changed
// only when the box did not end with cmCancel.
#include <cstdint>
#include <string>

#include "platform/ui/objects.h"

// 23 x 7, one input line of at most limit characters, no label.
uint16_t SmallInputBox(const std::string& title, std::string& s, int limit);
uint16_t SmallInputBoxRect(const TRect& bounds, const std::string& title, std::string& s,
                           int limit);

// 60 x 8, an input line with a label before it (a hot letter between
// tildes is allowed).
uint16_t InputBox(const std::string& title, const std::string& label, std::string& s, int limit);
uint16_t InputBoxRect(const TRect& bounds, const std::string& title, const std::string& label,
                      std::string& s, int limit);
