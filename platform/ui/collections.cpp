/*
 * Holds untyped pointers in a vector, as a plain list, as a list kept in key order, or as one
 * ordered by string bytes. Insert in the plain and the sorted class ends in AtInsert, which
 * enforces the capacity. Items are released through the virtual FreeItem, and only while OwnsItems
 * is set. Binary search needs the items to stay in Compare order, so in a sorted collection a
 * direct AtPut or AtInsert must respect that order.
 */
#include "platform/ui/collections.h"

#include <algorithm>

TCollection::TCollection(bool ownsItems) : OwnsItems(ownsItems) {}

// A negative limit counts as 0, and a delta of 0 or less fixes the room. Reserving only allocates
// ahead; LimitCount is the number that Full compares.
TCollection::TCollection(int limit, int delta, bool ownsItems)
    : OwnsItems(ownsItems), LimitCount(std::max(0, limit)), Delta(std::max(0, delta)),
      Fixed(delta <= 0) {
    Items.reserve(static_cast<std::size_t>(std::min(LimitCount, MaxCollectionSize)));
}

TCollection::~TCollection() {
    FreeAll();
}

void* TCollection::At(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return Items[static_cast<std::size_t>(index)];
}

bool TCollection::Full() const {
    if (Count() >= MaxItems) return true;
    return Fixed && Count() >= LimitCount;
}

int TCollection::Insert(void* item) {
    int i = Count();
    return AtInsert(i, item) ? i : -1;
}

bool TCollection::AtInsert(int index, void* item) {
    if (Full() || index < 0 || index > Count()) return false;
    // The vector grows by itself; this keeps LimitCount in step. With limit 10 and delta 5, the
    // eleventh item raises it to 15.
    if (!Fixed && Count() >= LimitCount)
        LimitCount = std::min(MaxItems, LimitCount + std::max(1, Delta));
    Items.insert(Items.begin() + index, item);
    return true;
}

void TCollection::AtPut(int index, void* item) {
    if (index >= 0 && index < Count()) Items[static_cast<std::size_t>(index)] = item;
}

void TCollection::AtDelete(int index) {
    if (index >= 0 && index < Count()) Items.erase(Items.begin() + index);
}

void TCollection::AtFree(int index) {
    // Outside the range At gives null and nothing is freed.
    void* item = At(index);
    AtDelete(index);
    if (OwnsItems && item) FreeItem(item);
}

void TCollection::Delete(void* item) {
    // An unknown item gives index -1, which AtDelete ignores.
    AtDelete(IndexOf(item));
}

void TCollection::Free(void* item) {
    int i = IndexOf(item);
    if (i >= 0) AtFree(i);
}

void TCollection::FreeAll() {
    // Taken out first, so that a FreeItem that looks at the collection sees
    // it consistent.
    std::vector<void*> old;
    old.swap(Items);
    if (OwnsItems)
        for (void* p : old)
            if (p) FreeItem(p);
}

void TCollection::RemoveAll() {
    Items.clear();
}

int TCollection::IndexOf(void* item) {
    auto it = std::find(Items.begin(), Items.end(), item);
    return it == Items.end() ? -1 : static_cast<int>(it - Items.begin());
}

void TCollection::FreeItem(void* item) {
    delete static_cast<std::string*>(item);
}

bool TSortedCollection::Search(void* key, int& index) {
    // The first position whose key is not less than key.
    int lo = 0, hi = Count();
    // Items before lo are less than key, items from hi on are not. In a, c, c, e a search for c
    // narrows hi to 2, then 1, and ends at the first c.
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        if (Compare(KeyOf(Items[static_cast<std::size_t>(mid)]), key) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    index = lo;
    return lo < Count() && Compare(KeyOf(Items[static_cast<std::size_t>(lo)]), key) == 0;
}

int TSortedCollection::Insert(void* item) {
    int i = 0;
    if (Search(KeyOf(item), i)) {
        if (!Duplicates) return -1;
        // Duplicates go after the items they equal, in arrival order.
        while (i < Count() && Compare(KeyOf(Items[static_cast<std::size_t>(i)]), KeyOf(item)) == 0)
            ++i;
    }
    return AtInsert(i, item) ? i : -1;
}

// The key is read through the pointer, so the item must still be alive.
int TSortedCollection::IndexOf(void* item) {
    int i = 0;
    if (!Search(KeyOf(item), i)) return -1;
    // Among equal keys, the very item.
    while (i < Count() && Compare(KeyOf(Items[static_cast<std::size_t>(i)]), KeyOf(item)) == 0) {
        if (Items[static_cast<std::size_t>(i)] == item) return i;
        ++i;
    }
    return -1;
}

int TStringCollection::Compare(void* key1, void* key2) {
    auto* a = static_cast<const std::string*>(key1);
    auto* b = static_cast<const std::string*>(key2);
    if (!a || !b) return (a ? 1 : 0) - (b ? 1 : 0);
    // Bytes compare unsigned, so code page 437 letters above 127 sort last.
    int c = a->compare(*b);
    return (c > 0) - (c < 0);
}
