#pragma once
// The framework's message box: a small modal dialog with a title by kind,
// the message, and the buttons asked for. Returns the command that ended it.
#include <cstdint>
#include <string>

#include "platform/ui/objects.h"

constexpr uint16_t mfWarning = 0x0000;
constexpr uint16_t mfError = 0x0001;
constexpr uint16_t mfInformation = 0x0002;
constexpr uint16_t mfConfirmation = 0x0003;
constexpr uint16_t mfInsertInApp = 0x0080; // centred on and run by the application
constexpr uint16_t mfYesButton = 0x0100;
constexpr uint16_t mfNoButton = 0x0200;
constexpr uint16_t mfOKButton = 0x0400;
constexpr uint16_t mfCancelButton = 0x0800;
constexpr uint16_t mfYesNoCancel = mfYesButton | mfNoButton | mfCancelButton;
constexpr uint16_t mfOKCancel = mfOKButton | mfCancelButton;

// A 40 x 9 box centred on the desktop (or the application with
// mfInsertInApp). The message is shown as it is: no formatting.
uint16_t MessageBox(const std::string& msg, uint16_t options);
// The same box in the given bounds, relative to the desktop (or the
// application).
uint16_t MessageBoxRect(const TRect& r, const std::string& msg, uint16_t options);
