#pragma once
// The transfer log, VARDLINK.log beside the program: one line per transfer,
// written when it ends (or when the program ends with one unfinished):
//   2026-12-22; 08:53:10; C:\CNC\PROG.NC; 7500 bytes; CRC-32 1A2B3C4D; complete; 1:27
// The file keeps its last TransferLogLines lines. A log that cannot be
// written never stops a transfer; the reason is kept for the dialog.
#include <cstddef>
#include <cstdint>
#include <string>

enum class TransferLogResult : uint8_t {
    Complete,
    Stopped,
    Unfinished,
    NotReady,
    EndedBy,      // the program ended by a signal: "ended by SIGTERM at byte B"
    TerminalLost, // "terminal lost at byte B"
};

constexpr std::size_t TransferLogLines = 1000;

// CRC-32 (the common one: reflected, polynomial EDB88320h, start and final
// value FFFFFFFFh) of the file's bytes.
uint32_t Crc32(const uint8_t* data, std::size_t size);

// The line for a transfer; date and time as the clock gives them now.
// signal: what ended the program, for EndedBy.
std::string TransferLogLine(TransferLogResult result, unsigned byteAt, uint64_t durationMicros,
                            int signal = 0);
// The part of the line that names the file: "C:\CNC\PROG.NC; 7500 bytes;
// CRC-32 1A2B3C4D; ".
std::string TransferLogFilePart();

// Writes the line for the transfer just ended. TransferLogError is empty
// when it was written, otherwise "Log not written: reason".
void WriteTransferLog(TransferLogResult result, int signal = 0);
// Where the log is, as the program's own file: ProgramDir + "VARDLINK.log";
// empty without a program folder (tests of the transmitter alone).
std::string TransferLogPath();
extern std::string TransferLogError;

// At the program's end: a transfer that has not ended is logged as
// unfinished.
void LogUnfinishedTransfer();
