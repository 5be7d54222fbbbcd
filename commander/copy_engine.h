#pragma once
// The engine under every copy and move of the commander: the bytes of one
// file to another in chunks of a kilobyte, stepping the progress window
// once per chunk, and for a move the source erased afterwards.
#include <cstdint>
#include <string>

constexpr uint32_t CopyChunkSize = 1024;

// Src and Dst are full DOS names; an existing Dst is replaced. Size is what
// the caller's listing or search reported; the file is copied whole as it
// stands when opened, so a file that grew since is not cut short. When
// moving, Src is erased after a good copy, but only a plain file (attribute
// exactly 20h): read-only, hidden and system files stay. Every failure shows
// its error box and returns false; a target left half-written by a failed
// read or write is erased again.
bool CopyFileData(const std::string& src, const std::string& dst, int32_t size, bool move);
