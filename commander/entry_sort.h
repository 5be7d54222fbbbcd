#pragma once
// The order of a panel's entries. The listing has always been ordered by an
// exchange sort that compares each entry with every later one; operators know
// that order, ties included (the sort is not stable: equal entries can change
// places). Its result is reproduced here from precomputed keys in
// O(n log n), so that a folder of any size sorts at once.
#include <cstdint>
#include <vector>

#include "commander/file_panel.h"

// Compared as the pair (High, Low); equal keys are ties.
struct TSortKey {
    uint64_t High = 0;
    uint64_t Low = 0;
    bool operator<(const TSortKey& o) const { return High != o.High ? High < o.High : Low < o.Low; }
    bool operator==(const TSortKey& o) const = default;
};

// The key of a file entry in a sort mode (0 to 3): Name then Ext, Ext then
// Name, Size largest first then Name, Time newest first (unsigned: a date
// past 2043 has its top bit set and is still the newest) then Name; texts
// by their bytes, a prefix first. The key of a directory (Name alone) with
// isDir.
TSortKey EntrySortKey(const TFileEntry& entry, int16_t sortMode, bool isDir);

// True when file a goes before file b in this sort mode; never in a mode
// outside 0 to 3, which keeps the order of the directory.
bool FileGoesBefore(const TFileEntry& a, const TFileEntry& b, int16_t sortMode);

// The permutation the exchange sort makes of items with these keys: item
// order[k] ends at place k.
std::vector<int> ExchangeSortOrder(const std::vector<TSortKey>& keys);

// Orders entries first .. first + count - 1 as the exchange sort would:
// directories by name, files by sortMode; a mode outside 0 to 3 keeps the
// files in the order they were read.
void SortEntryRange(TEntryCollection* entries, int first, int count, int16_t sortMode, bool isDir);
