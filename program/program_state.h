#pragma once
// The program-wide state that outlives every window: the port, the transfer
// buffer, the program's folder and the transmitter settings.
#include <cstdint>
#include <string>

// Six 16-bit words, in memory exactly as in the 12-byte settings file
// (little-endian on every host we build for).
struct TTransferSettings {
    uint16_t Reserved1;
    uint16_t StrobeDelay; // ms the strobe line is held active
    uint16_t NotLFDelay;  // ms after a byte other than LF
    uint16_t IsLFDelay;   // ms base of the wait after an LF
    uint16_t Reserved5;
    uint16_t Reserved6;
};
static_assert(sizeof(TTransferSettings) == 12);

extern const TTransferSettings DefaultSettings;

extern uint16_t PortBase;
extern uint8_t* TransferBuffer;
extern int32_t TransferBufferSize;
extern std::string ProgramDir;
extern TTransferSettings Settings;
extern bool SettingsModified;

constexpr int32_t TransferBufferBytes = 65520;
inline const char* const SettingsFileName = "VARDLINK.ini";

// Writes Settings to ProgramDir + "VARDLINK.ini". On failure the live
// settings stay in force and reason says what went wrong; the caller tells
// the operator (open editors must not be lost to a settings file).
bool SaveSettings(std::string& reason);

// Back to the state before start-up, for tests.
void ResetProgramState();
