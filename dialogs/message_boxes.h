#pragma once
// The program's message boxes: every failure, result and question put to
// the operator in a box goes through here. Each box is built on the spot,
// run modally and destroyed before the routine returns.
#include <cstdint>
#include <initializer_list>
#include <string>

#include "platform/ui/format_str.h"
#include "platform/ui/message_box.h" // the option bits mfError, mfOKButton, ...

// Titles by kind (options & 3) and button texts by button bit (0100h first).
extern const char* const MessageTitles[4];
extern const char* const MessageButtonTexts[4];

// A box in the bounds r (relative to the desktop, or to the application with
// mfInsertInApp). With params the message is first expanded by FormatStr;
// without (an empty list) it is shown exactly as given, "%" included.
uint16_t MessageBoxRect(const TRect& r, const std::string& msg,
                        std::initializer_list<TFormatArg> params, uint16_t options);
// The same, 40 x 9 and centred.
uint16_t MessageBox(const std::string& msg, std::initializer_list<TFormatArg> params,
                    uint16_t options);

// "Error" with O~K~.
void ErrorBox(std::string msg);
// "Information" with O~K~.
void InfoBox(std::string msg);
// "Confirm" with O~K~ and Cancel: cmOK, or cmCancel for Cancel, Esc and the
// close icon. Callers test for cmCancel only.
uint16_t ConfirmBox(std::string msg);
