#include "commander/entry_sort.h"

#include <algorithm>
#include <numeric>

namespace {

// Up to eight bytes, first byte highest, zero-filled: unsigned comparison of
// the numbers is the byte order of the texts, a prefix first (DOS names hold
// no NUL bytes).
uint64_t PackText(const std::string& s, std::size_t width) {
    uint64_t v = 0;
    for (std::size_t i = 0; i < width; ++i) {
        v <<= 8;
        if (i < s.size()) v |= static_cast<unsigned char>(s[i]);
    }
    return v;
}

uint64_t NameKey(const TFileEntry& e) {
    return PackText(e.Name, 8);
}
uint64_t ExtKey(const TFileEntry& e) {
    return PackText(e.Ext, 3);
}

// Counts of items per group below a group, as the items go by.
class CountTree {
public:
    explicit CountTree(int groups) : Tree(groups + 1, 0) {}
    void Add(int group) {
        for (int i = group + 1; i < static_cast<int>(Tree.size()); i += i & -i) ++Tree[i];
    }
    // Items added so far whose group is below group.
    int Below(int group) const {
        int sum = 0;
        for (int i = group; i > 0; i -= i & -i) sum += Tree[i];
        return sum;
    }

private:
    std::vector<int> Tree;
};

} // namespace

TSortKey EntrySortKey(const TFileEntry& e, int16_t sortMode, bool isDir) {
    if (isDir) return {NameKey(e), 0};
    switch (sortMode) {
    case SortByName:
        return {NameKey(e), ExtKey(e)};
    case SortByExt:
        return {ExtKey(e), NameKey(e)};
    case SortBySize: // largest first
        return {0xFFFFFFFFull - (static_cast<uint32_t>(e.Size) ^ 0x80000000u), NameKey(e)};
    case SortByTime: // newest first
        return {0xFFFFFFFFull - e.Time, NameKey(e)};
    default:
        return {};
    }
}

bool FileGoesBefore(const TFileEntry& a, const TFileEntry& b, int16_t sortMode) {
    if (sortMode < SortByName || sortMode > SortByTime) return false;
    return EntrySortKey(a, sortMode, false) < EntrySortKey(b, sortMode, false);
}

// Why this gives the exchange sort's order. One pass of that sort at place i
// walks the chain of strict running minima from i on: each one moves to the
// place of the next, and the last (the first occurrence of the smallest key)
// comes to i. Two facts follow.
// 1. Items with keys above v never change the relative order of the items
//    with keys up to v: those see exactly one exchange pass of their own
//    each time one of them reaches its final place.
// 2. Among the items with keys up to v, those with key v (group G) move only
//    when one of them stands at the head of the unsorted rest: it goes to the
//    place of the first smaller item. Seen as a pattern, the run of G items
//    at the head turns by one (its first to its end) for every smaller item
//    that follows the run, and grows by every G item that follows.
// So group G's final order is a ring: each G item, in the order read, joins
// at the end, and each smaller item read after the first G turns the ring by
// one. The turns between two G items are counted with a tree of group counts,
// and a ring of r items never needs more than r - 1 steps of a turn.
std::vector<int> ExchangeSortOrder(const std::vector<TSortKey>& keys) {
    const std::size_t n = keys.size();
    std::vector<int> byKey(n);
    std::iota(byKey.begin(), byKey.end(), 0);
    std::sort(byKey.begin(), byKey.end(), [&](int a, int b) { return keys[a] < keys[b]; });
    std::vector<int> group(n);
    int groups = 0;
    for (std::size_t k = 0; k < n; ++k) {
        if (k == 0 || keys[byKey[k - 1]] < keys[byKey[k]]) ++groups;
        group[byKey[k]] = groups - 1;
    }

    // Each group's ring: the next item of every item, and the ring's last
    // item (its first is the one after the last).
    std::vector<int> next(n);
    std::vector<int> last(groups, -1), size(groups, 0), seenBelow(groups, 0);
    auto turn = [&](int g, int steps) {
        if (size[g] < 2) return;
        for (steps %= size[g]; steps > 0; --steps) last[g] = next[last[g]];
    };
    CountTree below(groups);
    for (std::size_t i = 0; i < n; ++i) {
        const int g = group[i];
        const int smaller = below.Below(g);
        if (size[g] == 0) {
            next[i] = static_cast<int>(i);
        } else {
            turn(g, smaller - seenBelow[g]);
            next[i] = next[last[g]];
            next[last[g]] = static_cast<int>(i);
        }
        last[g] = static_cast<int>(i);
        ++size[g];
        seenBelow[g] = smaller;
        below.Add(g);
    }

    std::vector<int> order;
    order.reserve(n);
    int smallerTotal = 0;
    for (int g = 0; g < groups; ++g) {
        turn(g, smallerTotal - seenBelow[g]);
        smallerTotal += size[g];
        for (int k = 0, item = last[g]; k < size[g]; ++k) {
            item = next[item];
            order.push_back(item);
        }
    }
    return order;
}

void SortEntryRange(TEntryCollection* entries, int first, int count, int16_t sortMode, bool isDir) {
    if (!entries || count < 2) return;
    if (!isDir && (sortMode < SortByName || sortMode > SortByTime)) return;
    std::vector<TSortKey> keys(count);
    std::vector<TFileEntry*> items(count);
    for (int k = 0; k < count; ++k) {
        items[k] = entries->ItemAt(first + k);
        keys[k] = EntrySortKey(*items[k], sortMode, isDir);
    }
    const std::vector<int> order = ExchangeSortOrder(keys);
    for (int k = 0; k < count; ++k) entries->AtPut(first + k, items[order[k]]);
}
