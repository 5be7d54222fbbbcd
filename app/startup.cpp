#include "app/startup.h"

#include <cstring>

#include "program/program_state.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/own_files.h"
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
    // The program's own file: read wherever a link in its place leads.
    // None there (a directory of that name is none either) means the
    // defaults; one that is there and cannot be read stops the start with
    // its reason. Read-only access is all that loading needs.
    std::string bytes, reason;
    const int rc = ReadOwnFile(name, bytes, sizeof(TTransferSettings), reason);
    if (rc == deFileNotFound) {
        Settings = DefaultSettings;
        return;
    }
    if (rc != deOk) RunError(rc, name, reason);
    if (bytes.size() != sizeof(TTransferSettings))
        RunError(deDiskRead, name, DosErrorText(deDiskRead));
    TTransferSettings loaded{};
    std::memcpy(&loaded, bytes.data(), sizeof loaded);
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
    // The help files are the program's own too; the viewer opens them by
    // name, as any file.
    RegisterOwnFile(ProgramDir + "VARDLINK.hlp");
    RegisterOwnFile(ProgramDir + "VivEvuz.hlp");
    LoadSettings();
    return StartupResult::Run;
}
