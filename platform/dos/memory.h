#pragma once
// The memory services: the largest free block and the low-memory test.
// Tests replace them to see how the program behaves when memory runs out.

#include <cstdint>
#include <functional>

struct MemoryService {
    std::function<int32_t()> MaxAvail;
    std::function<bool()> LowMemory;
};

// A member left empty keeps the host's answer.
void SetMemoryService(const MemoryService& service);
void ResetMemoryService();

// Bytes in the largest block that can be had, at most 2 GiB - 1; 0 when not
// even the transfer buffer could be allocated.
int32_t MaxAvail();

// True when a modest allocation fails: growing lists stop before that.
bool LowMemory();
