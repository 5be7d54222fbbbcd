#pragma once
// The DOS attribute byte of a directory entry.

#include <cstdint>

enum : uint8_t {
    faReadOnly = 0x01,
    faHidden = 0x02,
    faSysFile = 0x04,
    faVolumeID = 0x08,
    faDirectory = 0x10,
    faArchive = 0x20,
    faAnyFile = 0x3F,
    // A symbolic link to a directory: listed with faDirectory, never walked into.
    faDirLink = 0x40,
};
