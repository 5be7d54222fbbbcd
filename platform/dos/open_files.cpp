/*
 * Counts read opens per device and inode: a file opened twice stays listed until its second close,
 * and an unmatched close does nothing.
 */
#include "platform/dos/open_files.h"

#include <map>
#include <utility>

namespace {
std::map<std::pair<uint64_t, uint64_t>, int> Readers;
}

void NoteOpenForReading(uint64_t dev, uint64_t ino) {
    ++Readers[{dev, ino}];
}

void NoteClosedForReading(uint64_t dev, uint64_t ino) {
    auto it = Readers.find({dev, ino});
    if (it != Readers.end() && --it->second <= 0) Readers.erase(it);
}

bool IsOpenForReading(uint64_t dev, uint64_t ino) {
    return Readers.count({dev, ino}) != 0;
}
