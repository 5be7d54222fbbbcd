/*
 * Holds the state that start-up fills and the rest of the program shares, and saves the settings
 * as a raw image of their struct, so a changed layout changes the file too.
 */
#include "app/program_state.h"

#include <cstring>

#include "platform/dos/dos_error.h"
#include "platform/dos/files.h"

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
    Settings = DefaultSettings;
    SettingsModified = false;
}

bool SaveSettings(std::string& reason) {
    const std::string name = ProgramDir + SettingsFileName;
    DosFile f;
    int rc = f.Create(name);
    uint32_t done = 0;
    if (rc == deOk) rc = f.BlockWrite(&Settings, sizeof Settings, done);
    if (rc == deOk && done != sizeof Settings) rc = deDiskWrite;
    // The file is closed even after a failed write, and the first error wins: a close error counts
    // only when all before it succeeded.
    int closeRc = f.IsOpen() ? f.Close() : deOk;
    if (rc == deOk) rc = closeRc;
    if (rc == deOk) return true;
    reason = DosErrorText(rc);
    if (!LastHostError().empty()) reason += " (" + LastHostError() + ")";
    return false;
}
