#pragma once
// The lines of a text file as an index into the file: for every 4 KiB of
// it, how many lines began before. A line is found by reading its block and
// its text is read from the file as it is shown, so a viewer of a file of
// any size holds a few bytes per 4 KiB, and opens once the first part of
// the file is indexed; the rest is indexed a slice at a time.
//
// Lines end at CR LF, at a CR alone and at an LF alone; Ctrl-Z ends the
// file; a line shows at most its first MaxViewerLine bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/file_buffer.h"
#include "platform/dos/files.h"

// The longest line the viewer keeps; the rest of a longer line is skipped.
constexpr int MaxViewerLine = 255;

class TFileLines {
public:
    static constexpr uint32_t IndexBlock = 4096;

    // Opens the file to index it; its DOS code (0 when opened).
    int Open(const std::string& fileName);

    // The lines found so far; all of them once Complete.
    int Count() const { return Lines; }
    bool Complete() const { return Done; }
    // The longest of the lines found so far, at most MaxViewerLine.
    int Longest() const { return LongestLine; }
    // How much of the file is indexed, 0 to 1.
    double Progress() const;

    // Indexes at most about `bytes` more of the file; true while there is
    // more to do. A read error or low memory ends the index where it is.
    bool Scan(uint32_t bytes);

    // The text of a line (its first MaxViewerLine bytes); empty for an
    // empty line and outside the list. Valid until the next call.
    std::string_view At(int index) const;

    // What the index holds on the heap, for the benchmark.
    std::size_t MemoryBytes() const;

private:
    mutable DosFile File;
    int64_t Size = 0;
    int64_t Scanned = 0; // bytes looked at
    int64_t End = -1;    // the first Ctrl-Z or the size, once Done
    bool Done = false;
    int Lines = 0;
    int LongestLine = 0;
    // The index: Starts[k] lines began before byte k * IndexBlock.
    std::vector<uint32_t> Starts;
    // The scan's state at Scanned: the two bytes before it (a line begins
    // after an LF, and after a CR that no LF follows) and where the line
    // that is still open began.
    uint8_t Before1 = '\n', Before2 = 0;
    int64_t OpenLine = -1;
    FileBuffer Chunk; // the scan's read buffer, dropped when done

    // Bytes of the file read for showing.
    mutable FileBuffer Window;
    mutable int64_t WindowAt = 0;
    mutable std::size_t WindowLen = 0;
    // The last line found, where the next one is usually looked for.
    mutable int LastLine = -1;
    mutable int64_t LastStart = 0;

    void ScanBytes(const uint8_t* data, std::size_t count, int64_t at);
    // The last bytes scanned, for the next buffer's first.
    void Remember(const uint8_t* data, std::size_t count);
    void LineBegins(int64_t at, const uint8_t* data, int64_t dataAt);
    void Finish(int64_t end);
    // Counts the line still open at end towards the longest.
    void CountOpenLine(int64_t end);
    // The bytes [at, at + count) of the file clipped to the text, through
    // the window; null when they cannot be read.
    const uint8_t* Fetch(int64_t at, std::size_t count, std::size_t& got) const;
    int64_t StartOf(int index) const;
};
