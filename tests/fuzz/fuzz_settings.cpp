// The settings file reader on any file. A file of 12 bytes or more gives
// exactly its first 12 bytes as the six little-endian words, whatever their
// values; a shorter one ends the program with runtime error 100 and no
// settings; no file gives the defaults.
//
// Input: the settings file's bytes.

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "app/startup.h"
#include "program/program_state.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/fuzz_drive.h"

namespace {

uint16_t Word(const uint8_t* p) {
    return uint16_t(p[0] | (p[1] << 8));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzDrive drive;
    ProgramDir = "C:\\";
    const std::string path = drive.Root + "/" + SettingsFileName;
    std::remove(path.c_str());
    Settings = TTransferSettings{};
    LoadSettings();
    FUZZ_CHECK(std::memcmp(&Settings, &DefaultSettings, sizeof Settings) == 0,
               "no settings file, yet not the defaults");

    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (!f || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0) std::abort();
    }
    if (size >= 12) {
        Settings = TTransferSettings{};
        LoadSettings();
        const uint16_t want[6] = {Word(data),     Word(data + 2), Word(data + 4),
                                  Word(data + 6), Word(data + 8), Word(data + 10)};
        FUZZ_CHECK(std::memcmp(&Settings, want, sizeof want) == 0,
                   "a file of " + std::to_string(size) + " bytes read wrong");
        return 0;
    }
    // The runtime error exit ends the process, so it is watched from outside.
    fflush(stderr);
    pid_t child = fork();
    if (child == 0) {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, STDERR_FILENO);
        LoadSettings();
        _exit(0);
    }
    int status = 0;
    pid_t waited = -1;
    // libFuzzer's own timer interrupts the wait now and then.
    do waited = child > 0 ? waitpid(child, &status, 0) : -1;
    while (waited < 0 && errno == EINTR);
    FUZZ_CHECK(waited == child, "could not watch the reader");
    FUZZ_CHECK(WIFEXITED(status) && WEXITSTATUS(status) == 100,
               "a file of " + std::to_string(size) + " bytes did not end in runtime error 100");
    return 0;
}
