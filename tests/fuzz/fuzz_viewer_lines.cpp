// The text viewer's line splitting on any file. Lines end at CR LF, at a CR
// alone and at an LF alone, Ctrl-Z ends the file, and a line keeps at most
// its first 255 bytes: so the lines joined again with CR give back the file
// up to Ctrl-Z with every line end made a CR (when no line was cut), and no
// line holds a CR, an LF or a Ctrl-Z.
//
// Input: the file's bytes.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "dialogs/file_viewer.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/fuzz_drive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzDrive drive;
    const std::string file(reinterpret_cast<const char*>(data), size);
    {
        std::FILE* f = std::fopen((drive.Root + "/VIEW.TXT").c_str(), "wb");
        if (!f || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0) std::abort();
    }
    TFileViewer viewer(TRect(0, 0, 40, 10), nullptr, nullptr, "C:\\VIEW.TXT");
    FUZZ_CHECK(viewer.IsValid && viewer.FileLines, "the viewer did not read its file");
    const TFileLines& lines = *viewer.FileLines;

    // What the lines must say, written the plain way.
    std::string text = file.substr(0, file.find('\x1A'));
    std::string expected;
    for (size_t i = 0; i < text.size(); ++i) {
        expected += text[i] == '\n' ? '\r' : text[i];
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
    size_t expectedCount = 0;
    for (char c : expected) expectedCount += c == '\r';
    if (!expected.empty() && expected.back() != '\r') ++expectedCount;
    FUZZ_CHECK(size_t(lines.Count()) == expectedCount,
               FuzzShow(file) + ": " + std::to_string(lines.Count()) + " lines, not " +
                   std::to_string(expectedCount));

    std::string joined;
    bool cut = false;
    for (int i = 0; i < lines.Count(); ++i) {
        const std::string_view line = lines.At(i);
        FUZZ_CHECK(line.size() <= size_t(MaxViewerLine), FuzzShow(file) + ": a line too long");
        FUZZ_CHECK(line.find_first_of("\r\n\x1A") == std::string_view::npos,
                   FuzzShow(file) + ": line " + std::to_string(i) + " holds a CR, an LF or Ctrl-Z");
        cut = cut || line.size() == size_t(MaxViewerLine);
        joined.append(line);
        if (i + 1 < lines.Count() || (!expected.empty() && expected.back() == '\r')) joined += '\r';
    }
    if (!cut)
        FUZZ_CHECK(joined == expected, FuzzShow(file) + ": lines join to " + FuzzShow(joined));
    FUZZ_CHECK(lines.At(lines.Count()).empty() && lines.At(-1).empty(),
               "a line outside the list is not empty");
    return 0;
}
