#pragma once
// Error codes of the DOS services, and the host's own reason for the last
// failure, so that a message box can name both the file and why.

#include <string>

enum : int {
    deOk = 0,
    deFileNotFound = 2,
    dePathNotFound = 3,
    deTooManyOpenFiles = 4,
    deAccessDenied = 5,
    deInvalidHandle = 6,
    deInvalidAccess = 12,
    deInvalidData = 13,
    deInvalidDrive = 15,
    deCurrentDirectory = 16,
    deNotSameDevice = 17,
    deNoMoreFiles = 18,
    deDriveNotReady = 21, // a drive whose file server or medium went away
    // The runtime's own codes: a block that moved fewer bytes than asked.
    deDiskRead = 100,
    deDiskWrite = 101,
    deFileNotOpen = 103,
};

// A short English reason for a code ("File not found", "Access denied").
std::string DosErrorText(int code);

// The host's reason for the most recent failed service ("Permission denied",
// "No space left on device"); empty when the failure was the DOS rules' own.
const std::string& LastHostError();
