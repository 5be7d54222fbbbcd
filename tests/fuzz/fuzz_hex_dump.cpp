// The commander's hex dump lines on any offset and bytes: every line has
// the same layout, and the offset, the sixteen bytes in hexadecimal and the
// bytes themselves read back from it as they went in.
//
// Input: 4 bytes of offset, then 16 bytes.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "commander/hex_viewer.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

bool ReadHex(const std::string& s, size_t from, size_t digits, uint32_t& value) {
    value = 0;
    for (size_t i = from; i < from + digits; ++i) {
        const char c = s[i];
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return false;
        value = value * 16 + uint32_t(d);
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 20) return 0;
    int32_t offset = 0;
    std::memcpy(&offset, data, 4);
    uint8_t bytes[16];
    std::memcpy(bytes, data + 4, 16);

    const std::string line = HexDumpLine(offset, bytes);
    const std::string what = "offset " + std::to_string(offset) + ": " + FuzzShow(line);
    // 8 offset digits, a blank, 16 times a blank and two digits, two blanks,
    // the 16 bytes.
    FUZZ_CHECK(line.size() == 8 + 1 + 16 * 3 + 2 + 16,
               what + ": length " + std::to_string(line.size()));
    uint32_t value = 0;
    FUZZ_CHECK(ReadHex(line, 0, 8, value) && value == uint32_t(offset),
               what + ": offset reads back wrong");
    for (int i = 0; i < 16; ++i) {
        const size_t at = 9 + size_t(i) * 3;
        FUZZ_CHECK(line[at] == ' ' && ReadHex(line, at + 1, 2, value) && value == bytes[i],
                   what + ": byte " + std::to_string(i) + " reads back wrong");
    }
    FUZZ_CHECK(line.compare(57, 2, "  ") == 0 && std::memcmp(line.data() + 59, bytes, 16) == 0,
               what + ": the bytes themselves are not at the end");
    return 0;
}
