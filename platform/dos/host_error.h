#pragma once
// For platform/ only: how the DOS services record the host's reason for a
// failure and turn an errno into a DOS code.

#include <cerrno>
#include <cstdint>
#include <string>

void ClearHostError();
void SetHostError(int err);
void SetHostErrorText(const std::string& text);

// `leaf` tells whether the missing thing would be the named file itself
// (file not found) or a folder on the way to it (path not found).
int DosCodeOfErrno(int err, bool leaf);

// Records err and returns its DOS code.
int HostFailure(int err, bool leaf);

// Writes count bytes to a host descriptor as DOS writes a block: a full disk
// (or a file size limit) is a short write with result 0 and the reason
// recorded; any other failure is a write error.
int WriteHostBlock(int fd, const void* buf, uint32_t count, uint32_t& done);
