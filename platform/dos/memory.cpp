#include "platform/dos/memory.h"

#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <unistd.h>

namespace {

MemoryService Replaced;

// Big blocks (a listing's tables while a folder of 200,000 is read) come
// from the system and go back to it when freed. Left to itself, the
// allocator raises this bound after each such block and serves the next
// ones from the heap, where the small blocks kept around them hold their
// pages: a big listing would then cost a fifth more than it holds.
[[maybe_unused]] const int FixedMmapThreshold = mallopt(M_MMAP_THRESHOLD, 128 * 1024);

// What the address space limit leaves, if there is one.
long long AddressSpaceLeft() {
    struct rlimit rl {};
    // -1 means no limit, which the caller skips; 0 means the limit is used up. If statm cannot be
    // read, the whole limit counts as left.
    if (getrlimit(RLIMIT_AS, &rl) != 0 || rl.rlim_cur == RLIM_INFINITY) return -1;
    long long used = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        long pages = 0;
        if (std::fscanf(f, "%ld", &pages) == 1) used = (long long)pages * sysconf(_SC_PAGESIZE);
        std::fclose(f);
    }
    long long left = (long long)rl.rlim_cur - used;
    return left > 0 ? left : 0;
}

bool CanAllocate(size_t bytes) {
    void* p = std::malloc(bytes);
    std::free(p);
    return p != nullptr;
}

int32_t HostMaxAvail() {
    struct sysinfo si {};
    // Starting at the int32_t maximum and only ever lowering it keeps the final cast from
    // overflowing.
    long long avail = 0x7FFFFFFFLL;
    if (sysinfo(&si) == 0) {
        long long ram = ((long long)si.freeram + si.bufferram + si.freeswap) * si.mem_unit;
        if (ram < avail) avail = ram;
    }
    long long as = AddressSpaceLeft();
    if (as >= 0 && as < avail) avail = as;
    // The real test: the block the program needs at start must be there.
    if (!CanAllocate(65520)) return 0;
    return int32_t(avail);
}

bool HostLowMemory() {
    return !CanAllocate(64 * 1024);
}

} // namespace

void SetMemoryService(const MemoryService& service) {
    Replaced = service;
}

void ResetMemoryService() {
    Replaced = MemoryService{};
}

int32_t MaxAvail() {
    return Replaced.MaxAvail ? Replaced.MaxAvail() : HostMaxAvail();
}

bool LowMemory() {
    return Replaced.LowMemory ? Replaced.LowMemory() : HostLowMemory();
}
