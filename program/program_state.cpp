#include "program/program_state.h"

#include <cstring>

#include "platform/dos/dos_error.h"
#include "platform/dos/own_files.h"

const TTransferSettings DefaultSettings = {1, 1, 9, 35, 1, 100};

uint16_t PortBase = 0;
uint8_t* TransferBuffer = nullptr;
int32_t TransferBufferSize = 0;
std::string ProgramDir;
TTransferSettings Settings = DefaultSettings;
bool SettingsModified = false;

void ResetProgramState() {
    PortBase = 0;
    delete[] TransferBuffer;
    TransferBuffer = nullptr;
    TransferBufferSize = 0;
    ProgramDir.clear();
    ForgetOwnFiles();
    Settings = DefaultSettings;
    SettingsModified = false;
}

bool SaveSettings(std::string& reason) {
    // A cut settings file would stop every later start with a runtime
    // error; the old one stays whole until the new one is complete. A link
    // in its place keeps leading to it.
    const std::string name = ProgramDir + SettingsFileName;
    std::string why;
    int rc = SaveOwnFile(name, &Settings, sizeof Settings, why);
    if (rc == deOk) return true;
    reason = DosErrorText(rc);
    if (!why.empty()) reason += " (" + why + ")";
    return false;
}
