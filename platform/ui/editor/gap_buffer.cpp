#include "platform/ui/editor/gap_buffer.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Room added whenever the gap runs out: a few pages at least, and an
// eighth of the text, so that a long paste or a growing file does not
// reallocate on every key.
constexpr size_t MinGrowth = 16 * 1024;

} // namespace

bool TGapBuffer::Assign(std::string_view bytes) {
    size_t done = 0;
    return AssignFilled(bytes.size(), [bytes, &done](uint8_t* to, size_t room) {
        const size_t n = std::min(room, bytes.size() - done);
        if (n) std::memcpy(to, bytes.data() + done, n);
        done += n;
        return static_cast<long long>(n);
    });
}

bool TGapBuffer::AssignFilled(size_t expected,
                              const std::function<long long(uint8_t*, size_t)>& fill) {
    decltype(Data) fresh;
    size_t len = 0;
    try {
        fresh.resize(expected + MinGrowth);
        for (;;) {
            const size_t room = fresh.size() - len;
            const long long got = fill(fresh.data() + len, room);
            if (got < 0) return false;
            len += static_cast<size_t>(got);
            if (static_cast<size_t>(got) < room) break;
            // More than expected (a file that grew while it was read).
            fresh.resize(fresh.size() + std::max(MinGrowth, len / 8));
        }
        if (fresh.size() - len < MinGrowth) fresh.resize(len + MinGrowth);
    } catch (const std::bad_alloc&) {
        return false;
    }
    Data.swap(fresh);
    GapStart = len;
    GapEnd = Data.size();
    return true;
}

bool TGapBuffer::Reserve(size_t extra) {
    if (GapLen() >= extra) return true;
    size_t len = Length();
    size_t want = len + extra + std::max(MinGrowth, len / 8);
    decltype(Data) fresh;
    try {
        fresh.resize(want);
    } catch (const std::bad_alloc&) {
        return false;
    }
    size_t tail = Data.size() - GapEnd;
    if (GapStart) std::memcpy(fresh.data(), Data.data(), GapStart);
    if (tail) std::memcpy(fresh.data() + want - tail, Data.data() + GapEnd, tail);
    Data.swap(fresh);
    GapEnd = want - tail;
    return true;
}

void TGapBuffer::MoveGap(size_t pos) {
    pos = std::min(pos, Length());
    if (pos == GapStart) return;
    uint8_t* d = Data.data();
    // With the gap at 5 to 9 and pos 2, n is 3: bytes 2 to 4 go to 6 to 8 and the gap becomes 2 to
    // 6. The ranges overlap when n exceeds the gap length, hence memmove.
    if (pos < GapStart) {
        size_t n = GapStart - pos;
        std::memmove(d + GapEnd - n, d + pos, n);
        GapStart -= n;
        GapEnd -= n;
    } else {
        size_t n = pos - GapStart;
        std::memmove(d + GapStart, d + GapEnd, n);
        GapStart += n;
        GapEnd += n;
    }
}

bool TGapBuffer::Insert(size_t pos, const uint8_t* bytes, size_t count) {
    if (count == 0) return true;
    // Reserve comes first because it can fail, and nothing has moved by then. A pos past the end
    // appends, since MoveGap limits it. The bytes must lie outside this buffer, whose contents may
    // shift before they are copied.
    if (!Reserve(count)) return false;
    MoveGap(pos);
    std::memcpy(Data.data() + GapStart, bytes, count);
    GapStart += count;
    return true;
}

void TGapBuffer::Erase(size_t pos, size_t count) {
    size_t len = Length();
    if (pos >= len || count == 0) return;
    count = std::min(count, len - pos);
    MoveGap(pos);
    // After MoveGap the bytes to erase start at GapEnd, so the gap just swallows them.
    GapEnd += count;
}

bool TGapBuffer::Replace(size_t pos, size_t count, std::string_view bytes) {
    const size_t len = Length();
    pos = std::min(pos, len);
    count = std::min(count, len - pos);
    if (bytes.size() > count && !Reserve(bytes.size() - count)) return false;
    const size_t end = pos + count;
    auto distance = [this](size_t p) { return p > GapStart ? p - GapStart : GapStart - p; };
    if (distance(end) < distance(pos)) {
        MoveGap(end);
        GapStart = pos;
    } else {
        MoveGap(pos);
        GapEnd += count;
    }
    if (!bytes.empty()) std::memcpy(Data.data() + GapStart, bytes.data(), bytes.size());
    GapStart += bytes.size();
    return true;
}

void TGapBuffer::Pieces(size_t from, size_t to, std::string_view& first,
                        std::string_view& second) const {
    to = std::min(to, Length());
    from = std::min(from, to);
    const char* d = reinterpret_cast<const char*>(Data.data());
    // With the gap at 5 to 9, the range [3, 8) gives stored bytes 3 to 4 as first and 9 to 11 as
    // second.
    first = second = {};
    if (from < GapStart) first = std::string_view(d + from, std::min(to, GapStart) - from);
    if (to > GapStart) {
        size_t a = std::max(from, GapStart);
        second = std::string_view(d + a + GapLen(), to - a);
    }
}

std::string TGapBuffer::Substr(size_t pos, size_t count) const {
    // A huge count such as npos is caught before pos + count could wrap around.
    size_t to = count > Length() ? Length() : std::min(Length(), pos + count);
    std::string_view a, b;
    Pieces(pos, to, a, b);
    std::string s;
    s.reserve(a.size() + b.size());
    s.append(a).append(b);
    return s;
}

std::string_view TGapBuffer::Contiguous() {
    const size_t len = Length();
    MoveGap(GapStart <= len / 2 ? 0 : len);
    const uint8_t* text = GapStart == 0 ? Data.data() + GapEnd : Data.data();
    return std::string_view(reinterpret_cast<const char*>(text), len);
}

size_t TGapBuffer::Find(size_t from, size_t to, uint8_t b) const {
    std::string_view a, c;
    Pieces(from, to, a, c);
    if (!a.empty())
        if (const void* p = std::memchr(a.data(), b, a.size()))
            return from + (static_cast<const char*>(p) - a.data());
    // The second piece ends at to, so its first byte has position to - c.size(). This needs a to
    // no greater than Length().
    if (!c.empty())
        if (const void* p = std::memchr(c.data(), b, c.size()))
            return to - c.size() + (static_cast<const char*>(p) - c.data());
    return npos;
}

size_t TGapBuffer::FindBack(size_t from, size_t to, uint8_t b) const {
    std::string_view a, c;
    Pieces(from, to, a, c);
    // The piece behind the gap holds the later positions, so it is searched first.
    if (!c.empty())
        if (const void* p = memrchr(c.data(), b, c.size()))
            return to - c.size() + (static_cast<const char*>(p) - c.data());
    if (!a.empty())
        if (const void* p = memrchr(a.data(), b, a.size()))
            return from + (static_cast<const char*>(p) - a.data());
    return npos;
}

size_t TGapBuffer::Count(size_t from, size_t to, uint8_t b) const {
    std::string_view a, c;
    Pieces(from, to, a, c);
    // The views hold char, which may be signed; without the cast a byte from 128 up would not
    // compare equal.
    return static_cast<size_t>(std::count(a.begin(), a.end(), static_cast<char>(b)) +
                               std::count(c.begin(), c.end(), static_cast<char>(b)));
}
