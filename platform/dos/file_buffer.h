#pragma once
// Memory a big file is read into. The kernel copies a read into it, and
// that copy runs several times slower into a buffer that does not begin on
// a 32-byte boundary (measured on this program's machines: 100 MB from the
// page cache in 37 ms to a malloc'd buffer, 7 ms to a page-aligned one).
// malloc gives big blocks 16 bytes past a page, so a buffer that takes more
// than a few kilobytes at a time takes its memory from here.
//
// The bytes are not zeroed when they are made: every byte is read into
// before it is used, and zeroing a big buffer is a pass over all of it (and
// its page faults) before the real work.
#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

template <class T> struct FileBufferAllocator {
    using value_type = T;
    static constexpr std::align_val_t Alignment{4096};

    FileBufferAllocator() = default;
    template <class U> FileBufferAllocator(const FileBufferAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        return static_cast<T*>(::operator new(n * sizeof(T), Alignment));
    }
    void deallocate(T* p, std::size_t) noexcept { ::operator delete(p, Alignment); }

    template <class U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
    template <class U, class... Args> void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }

    template <class U> bool operator==(const FileBufferAllocator<U>&) const noexcept {
        return true;
    }
};

using FileBuffer = std::vector<uint8_t, FileBufferAllocator<uint8_t>>;
