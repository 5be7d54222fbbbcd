#pragma once
// For platform/ only: how the DOS services record the host's reason for a
// failure and turn an errno into a DOS code.

#include <cerrno>
#include <string>

void ClearHostError();
void SetHostError(int err);
void SetHostErrorText(const std::string& text);

// `leaf` tells whether the missing thing would be the named file itself
// (file not found) or a folder on the way to it (path not found).
int DosCodeOfErrno(int err, bool leaf);

// Records err and returns its DOS code.
int HostFailure(int err, bool leaf);
