#include "dialogs/text_routines.h"

#include "platform/dos/dos_time.h"
#include "platform/ui/format_str.h"

namespace {

// The number right-aligned in two columns, a leading space turned into a 0.
std::string TwoDigits(uint16_t n) {
    std::string s = FormatStr("%2d", {static_cast<int>(n)});
    if (s[0] == ' ') s[0] = '0';
    return s;
}

std::string SpacesToZeros(std::string s) {
    for (char& c : s)
        if (c == ' ') c = '0';
    return s;
}

} // namespace

std::string HexStr8(int32_t l) {
    return SpacesToZeros(FormatStr("%8x", {static_cast<long>(l)}));
}

std::string HexStr2(uint8_t b) {
    return SpacesToZeros(FormatStr("%2x", {static_cast<int>(b)}));
}

std::string FileTimeStr(uint32_t t) {
    DateTime dt;
    UnpackTime(t, dt);
    // The packed year runs from 1980 to 2107, always four digits; the last
    // two are the ones shown.
    std::string year = FormatStr("%d", {static_cast<int>(dt.Year)});
    return TwoDigits(dt.Day) + "/" + TwoDigits(dt.Month) + "/" + year.substr(2, 2) + " " +
           TwoDigits(dt.Hour) + ":" + TwoDigits(dt.Min);
}

void UpStr(std::string& s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
}

void LowStr(std::string& s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
}
