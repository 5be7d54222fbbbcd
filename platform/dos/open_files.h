#pragma once
// For platform/ only: the host files that are open for reading, so that a
// create can refuse to truncate one of them under another name.

#include <cstdint>

void NoteOpenForReading(uint64_t dev, uint64_t ino);
void NoteClosedForReading(uint64_t dev, uint64_t ino);
bool IsOpenForReading(uint64_t dev, uint64_t ino);
