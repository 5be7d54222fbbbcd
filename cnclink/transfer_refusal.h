#pragma once
// A program that was loaded and may not be sent. From a refusal of any kind
// until the next accepted load, FileName and FileSize describe the refused
// file, the buffer may hold part of it, InitTransfer is off and
// StartTransfer sends nothing: nothing of the refused file reaches the
// controller, nor a count that belongs to another file.
#include <cstdint>
#include <string>

enum class LoadRefusal : uint8_t {
    None,
    TooLong,    // larger than the controller takes, or than the buffer
    CannotRead, // not found, or not readable in full
    Declined,   // the operator answered Cancel to the check before sending
};

extern LoadRefusal Refusal;

// The file FileName names is refused: the dialog's fields name it, without
// a count, and InitTransfer goes off.
void RefuseLoad(LoadRefusal why);
// The file just loaded may be sent.
void AcceptLoad();
// What the panel says of the refusal ("Not sent: PROG.NC is too long");
// empty when there is none.
std::string RefusalText();
