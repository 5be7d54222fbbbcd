#pragma once
// The text of an editor: bytes with a gap at the place of the last change,
// so that typing in the middle of a large file moves only the bytes between
// the old and the new place of the change, never the whole file.
//
// Positions are logical (the gap does not count). Allocation failures are
// reported by result, never thrown.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/file_buffer.h"

class TGapBuffer {
public:
    static constexpr size_t npos = static_cast<size_t>(-1);

    size_t Length() const { return Data.size() - GapLen(); }
    uint8_t At(size_t pos) const { return pos < GapStart ? Data[pos] : Data[pos + GapLen()]; }

    // False (and nothing changed) when memory ran out.
    bool Assign(std::string_view bytes);
    // Replaces the text with what fill writes straight into the buffer (a
    // file read in place, never copied): fill(to, room) puts up to room
    // bytes at to and says how many, or -1 when it failed; as long as it
    // fills all the room it had, it is called again with more after them.
    // expected is the size the text is likely to have. False (and nothing
    // changed) when fill failed or memory ran out.
    bool AssignFilled(size_t expected, const std::function<long long(uint8_t*, size_t)>& fill);
    bool Insert(size_t pos, const uint8_t* bytes, size_t count);
    bool Insert(size_t pos, std::string_view bytes) {
        return Insert(pos, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    void Erase(size_t pos, size_t count);
    // [pos, pos + count) becomes bytes, in one move of the gap: to whichever
    // end of the range is nearer, the range then joining the gap. False
    // (and nothing changed) when memory ran out.
    bool Replace(size_t pos, size_t count, std::string_view bytes);

    std::string Substr(size_t pos, size_t count) const;
    // The two stored pieces of [from, to): the part before the gap and the
    // part after it (either may be empty).
    void Pieces(size_t from, size_t to, std::string_view& first, std::string_view& second) const;
    // The whole text in one piece; moves the gap to the nearer end of the
    // text, so that after an edit near the top of a big text only the bytes
    // above it move (and back again on the next key there).
    std::string_view Contiguous();

    // First position of b in [from, to), or npos.
    size_t Find(size_t from, size_t to, uint8_t b) const;
    // Last position of b in [from, to), or npos.
    size_t FindBack(size_t from, size_t to, uint8_t b) const;
    size_t Count(size_t from, size_t to, uint8_t b) const;

    // Where the next change is expected; moving the gap there costs the bytes
    // in between.
    void MoveGap(size_t pos);

private:
    // A file is read straight into it, and bytes are not zeroed when they
    // are made: each is written before it is read.
    FileBuffer Data;
    size_t GapStart = 0;
    size_t GapEnd = 0;
    size_t GapLen() const { return GapEnd - GapStart; }
    bool Reserve(size_t extra);
};
