#include "dialogs/file_lines.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/ui/program.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr uint8_t CR = 0x0D;
constexpr uint8_t LF = 0x0A;
constexpr uint8_t CtrlZ = 0x1A;
// The scan reads this much at a time: a multiple of the index block, and
// small enough to stay in the cache while it is looked at.
constexpr uint32_t ChunkBytes = 256 * 1024;
// What is read for showing at a time: the lines of a screen, usually.
constexpr std::size_t WindowBytes = 64 * 1024;

// Whether a line begins at a byte, by the byte before it and the byte itself.
inline bool Begins(uint8_t before, uint8_t at) {
    return before == LF || (before == CR && at != LF);
}

} // namespace

int TFileLines::Open(const std::string& fileName) {
    const int rc = File.Open(fileName, fmRead);
    if (rc != 0) {
        Done = true;
        End = 0;
        return rc;
    }
    Size = File.OpenedSize();
    try {
        Starts.reserve(static_cast<std::size_t>(Size / IndexBlock) + 2);
    } catch (const std::bad_alloc&) {
        // The index grows as it goes, then.
    }
    if (Size == 0) Finish(0);
    return 0;
}

double TFileLines::Progress() const {
    if (Done || Size <= 0) return 1.0;
    return static_cast<double>(Scanned) / static_cast<double>(Size);
}

std::size_t TFileLines::MemoryBytes() const {
    return sizeof(*this) + Starts.capacity() * sizeof(uint32_t) + Window.capacity() +
           Chunk.capacity();
}

bool TFileLines::Scan(uint32_t bytes) {
    if (Done) return false;
    if (Chunk.empty()) {
        try {
            Chunk.resize(ChunkBytes);
        } catch (const std::bad_alloc&) {
            Finish(Scanned);
            return false;
        }
    }
    uint64_t budget = bytes;
    while (!Done && budget > 0) {
        const uint32_t want = static_cast<uint32_t>(
            std::min<int64_t>(std::min<uint64_t>(ChunkBytes, budget), Size - Scanned));
        uint32_t got = 0;
        // A read error ends the file where it happened, as a file that
        // shrank since it was opened ends where it now ends.
        if (want == 0 || File.Seek(Scanned) != 0 || File.BlockRead(Chunk.data(), want, got) != 0 ||
            got == 0) {
            Finish(Scanned);
            break;
        }
        const void* z = std::memchr(Chunk.data(), CtrlZ, got);
        const std::size_t use =
            z ? static_cast<std::size_t>(static_cast<const uint8_t*>(z) - Chunk.data()) : got;
        const int64_t before = Scanned;
        ScanBytes(Chunk.data(), use, Scanned);
        if (Done) break;
        if (z || got < want || Scanned >= Size || Scanned - before < static_cast<int64_t>(use)) {
            Finish(Scanned);
            break;
        }
        budget -= std::min<uint64_t>(budget, got);
    }
    if (Done) FileBuffer().swap(Chunk);
    return !Done;
}

void TFileLines::ScanBytes(const uint8_t* data, std::size_t count, int64_t at) {
    const int64_t stop = at + static_cast<int64_t>(count);
    int64_t p = at;
    while (p < stop) {
        if (p % IndexBlock == 0) {
            // The memory test is made as the index grows, as it was for
            // every line when the viewer kept the text.
            bool low = LowMemoryTest && LowMemoryTest();
            if (!low) {
                try {
                    Starts.push_back(static_cast<uint32_t>(Lines));
                } catch (const std::bad_alloc&) {
                    low = true;
                }
            }
            if (low) {
                Remember(data, static_cast<std::size_t>(p - at));
                Scanned = p;
                Finish(p);
                return;
            }
        }
        const int64_t blockEnd = std::min<int64_t>(stop, (p / IndexBlock + 1) * IndexBlock);
        // The first byte of the buffer is judged by the byte before it,
        // which an earlier read brought.
        if (p == at) {
            if (Begins(Before1, data[0])) LineBegins(p, data, at);
            ++p;
        }
#if defined(__SSE2__)
        const __m128i lf = _mm_set1_epi8(static_cast<char>(LF));
        const __m128i cr = _mm_set1_epi8(static_cast<char>(CR));
        while (p + 16 <= blockEnd) {
            const uint8_t* d = data + (p - at);
            const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d - 1));
            const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
            const __m128i begins = _mm_or_si128(
                _mm_cmpeq_epi8(before, lf),
                _mm_andnot_si128(_mm_cmpeq_epi8(here, lf), _mm_cmpeq_epi8(before, cr)));
            unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(begins));
            while (mask) {
                LineBegins(p + __builtin_ctz(mask), data, at);
                mask &= mask - 1;
            }
            p += 16;
        }
#endif
        for (; p < blockEnd; ++p)
            if (Begins(data[p - at - 1], data[p - at])) LineBegins(p, data, at);
    }
    Scanned = stop;
    Remember(data, count);
    // A line longer than a slice widens the view before its end is found.
    CountOpenLine(stop);
}

void TFileLines::Remember(const uint8_t* data, std::size_t count) {
    if (count >= 2) {
        Before2 = data[count - 2];
        Before1 = data[count - 1];
    } else if (count == 1) {
        Before2 = Before1;
        Before1 = data[0];
    }
}

void TFileLines::LineBegins(int64_t at, const uint8_t* data, int64_t dataAt) {
    auto byte = [&](int64_t pos) -> uint8_t {
        if (pos >= dataAt) return data[pos - dataAt];
        return pos == dataAt - 1 ? Before1 : Before2;
    };
    if (OpenLine >= 0 && LongestLine < MaxViewerLine) {
        // The line before ends with the byte before this one, or with the
        // two of a CR LF.
        int64_t end = at - 1;
        if (byte(end) == LF && end - 1 >= OpenLine && byte(end - 1) == CR) --end;
        LongestLine = std::max(LongestLine,
                               static_cast<int>(std::min<int64_t>(end - OpenLine, MaxViewerLine)));
    }
    OpenLine = at;
    ++Lines;
}

void TFileLines::Finish(int64_t end) {
    CountOpenLine(end);
    End = end;
    Done = true;
}

void TFileLines::CountOpenLine(int64_t end) {
    if (OpenLine >= 0 && end > OpenLine && LongestLine < MaxViewerLine) {
        // The line so far, less the line end it may have.
        int64_t last = end;
        if (Before1 == LF && end - 1 >= OpenLine) {
            --last;
            if (Before2 == CR && end - 2 >= OpenLine) --last;
        } else if (Before1 == CR && end - 1 >= OpenLine) {
            --last;
        }
        LongestLine = std::max(LongestLine,
                               static_cast<int>(std::min<int64_t>(last - OpenLine, MaxViewerLine)));
    }
}

const uint8_t* TFileLines::Fetch(int64_t at, std::size_t count, std::size_t& got) const {
    const int64_t limit = Done ? End : Size;
    got = 0;
    if (at < 0 || at >= limit) return nullptr;
    count = static_cast<std::size_t>(std::min<int64_t>(static_cast<int64_t>(count), limit - at));
    if (at >= WindowAt &&
        at + static_cast<int64_t>(count) <= WindowAt + static_cast<int64_t>(WindowLen)) {
        got = count;
        return Window.data() + (at - WindowAt);
    }
    const std::size_t want = static_cast<std::size_t>(
        std::min<int64_t>(static_cast<int64_t>(std::max(count, WindowBytes)), limit - at));
    try {
        if (Window.size() < want) Window.resize(want);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    uint32_t done = 0;
    WindowLen = 0;
    if (File.Seek(at) != 0 || File.BlockRead(Window.data(), static_cast<uint32_t>(want), done) != 0)
        return nullptr;
    WindowAt = at;
    WindowLen = done;
    got = std::min(count, static_cast<std::size_t>(done));
    return got ? Window.data() : nullptr;
}

int64_t TFileLines::StartOf(int index) const {
    if (index == LastLine) return LastStart;
    const auto k = static_cast<std::size_t>(
        std::upper_bound(Starts.begin(), Starts.end(), static_cast<uint32_t>(index)) -
        Starts.begin() - 1);
    const int64_t blockStart = static_cast<int64_t>(k) * IndexBlock;
    int64_t from = blockStart;
    int line = static_cast<int>(Starts[k]);
    if (LastLine >= 0 && LastLine < index && LastStart >= blockStart) {
        from = LastStart + 1;
        line = LastLine + 1;
    }
    // The line begins in block k: the block and the byte before it are all
    // that is read.
    const int64_t first = std::max<int64_t>(from - 1, 0);
    std::size_t got = 0;
    const uint8_t* d =
        Fetch(first, static_cast<std::size_t>(blockStart + IndexBlock - first + 1), got);
    for (int64_t p = from; d && p - first < static_cast<int64_t>(got); ++p) {
        const uint8_t before = p == 0 ? LF : d[p - 1 - first];
        if (Begins(before, d[p - first])) {
            if (line == index) return p;
            ++line;
        }
    }
    return -1;
}

std::string_view TFileLines::At(int index) const {
    if (index < 0 || index >= Lines || Starts.empty()) return {};
    const int64_t start = StartOf(index);
    if (start < 0) return {};
    LastLine = index;
    LastStart = start;
    std::size_t got = 0;
    const uint8_t* d = Fetch(start, MaxViewerLine, got);
    std::size_t len = 0;
    while (len < got && d[len] != CR && d[len] != LF && d[len] != CtrlZ) ++len;
    return std::string_view(reinterpret_cast<const char*>(d), len);
}
