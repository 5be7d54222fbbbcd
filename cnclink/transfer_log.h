#pragma once
// The transfer log, VARDLINK.log beside the program: one line per transfer,
// written when it ends (or when the program ends with one unfinished):
//   2026-12-22; 08:53:10; C:\CNC\PROG.NC; 7500 bytes; CRC-32 1A2B3C4D; complete; 1:27
// The file keeps its last TransferLogLines lines. A log that cannot be
// written never stops a transfer; the reason is kept for the dialog.
#include <cstddef>
#include <cstdint>
#include <string>

enum class TransferLogResult : uint8_t { Complete, Stopped, Unfinished, NotReady };

constexpr std::size_t TransferLogLines = 1000;

// CRC-32 (the common one: reflected, polynomial EDB88320h, start and final
// value FFFFFFFFh) of the file's bytes.
uint32_t Crc32(const uint8_t* data, std::size_t size);

// The line for a transfer; date and time as the clock gives them now.
std::string TransferLogLine(TransferLogResult result, unsigned byteAt, uint64_t durationMicros);

// Writes the line for the transfer just ended. TransferLogError is empty
// when it was written, otherwise "Log not written: reason".
void WriteTransferLog(TransferLogResult result);
extern std::string TransferLogError;

// At the program's end: a transfer that has not ended is logged as
// unfinished.
void LogUnfinishedTransfer();
