#include "app/startup.h"

#include "program/program_state.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/files.h"
#include "platform/dos/find.h"
#include "platform/dos/memory.h"
#include "platform/dos/replacing_file.h"
#include "platform/dos/run_error.h"
#include "platform/lpt/port.h"

std::string ProgramDirOf(const std::string& programPath) {
    // Back from the last character to the first backslash, or to the first
    // character when there is none.
    std::size_t i = programPath.size();
    while (i > 1 && programPath[i - 1] != '\\') --i;
    return programPath.substr(0, i);
}

void LoadSettings() {
    const std::string name = ProgramDir + SettingsFileName;
    SearchRec sr;
    int found = FindFirst(name, faReadOnly | faHidden | faSysFile | faVolumeID | faArchive, sr);
    FindClose(sr);
    if (found != deOk) {
        Settings = DefaultSettings;
        return;
    }
    // Read-only access is all that loading needs: a write-protected settings
    // file is read, not refused.
    DosFile f;
    int rc = f.Open(name, fmRead);
    if (rc != deOk) RunError(rc, name, DosErrorText(rc));
    uint32_t done = 0;
    TTransferSettings loaded{};
    rc = f.BlockRead(&loaded, sizeof loaded, done);
    if (rc != deOk) RunError(rc, name, DosErrorText(rc));
    if (done != sizeof loaded) RunError(deDiskRead, name, DosErrorText(deDiskRead));
    rc = f.Close();
    if (rc != deOk) RunError(rc, name, DosErrorText(rc));
    Settings = loaded;
}

StartupResult StartUpChecks(const std::string& programPath, std::string& out) {
    if ((BiosEquipmentWord() & 0xC000) == 0) {
        out += "No LPT Port Founded!\n";
        std::string why = LptAbsentReason();
        if (!why.empty()) out += why + "\n";
        return StartupResult::NoPort;
    }
    PortBase = BiosLpt1Base();
    TransferBufferSize = TransferBufferBytes;
    if (MaxAvail() < TransferBufferSize) {
        out += "Memorie insuficienta!\n";
        return StartupResult::NoMemory;
    }
    // Zero-filled, so that nothing left over in memory can ever reach the
    // wire as the byte after a file.
    delete[] TransferBuffer;
    TransferBuffer = new uint8_t[TransferBufferBytes]();
    ProgramDir = ProgramDirOf(programPath);
    RemoveOrphanedTemporaries(ProgramDir);
    LoadSettings();
    return StartupResult::Run;
}
