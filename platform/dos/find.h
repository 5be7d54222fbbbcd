#pragma once
// The directory search: find first, find next.

#include "platform/dos/attributes.h"
#include "platform/dos/host_identity.h"

#include <cstdint>
#include <memory>
#include <string>

struct FindState;

struct SearchRec {
    std::string Name; // the 8.3 name
    uint8_t Attr = 0;
    int32_t Size = 0;
    uint32_t Time = 0; // packed local time of the last change
    HostIdentity Host; // what the name stands for; empty for "." and ".."
    int LeftOut = 0;   // of the whole search: entries left out as not there (links out of the drive)
    std::shared_ptr<FindState> State;
};

// path: a DOS path whose last component may hold `*` and `?`. Entries with
// none of the hidden, system and directory bits always match; those with such
// a bit only when it is in attr. In a subdirectory "." and ".." come first
// when attr has faDirectory; the rest follow in the byte order of their host
// names. Returns 0, 3 (no such folder), 15 (no such drive) or 18 (nothing).
int FindFirst(const std::string& path, uint8_t attr, SearchRec& rec);

// The entry a new entry of that host name would meet in a DOS folder, as a
// search would give it: the entry of exactly that name, else one spelled so
// but for case (to DOS they are one name; no alias is looked at). 2 when
// there is none, 3 for no folder.
int FindHostEntry(const std::string& dosDir, const std::string& hostName, SearchRec& rec);

// The next match, or 18 when there is none left.
int FindNext(SearchRec& rec);

// Lets go of what the search holds; FindNext then gives 18.
void FindClose(SearchRec& rec);
