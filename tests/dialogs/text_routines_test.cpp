// The hexadecimal, file time and case routines the commander's listings and
// dump are made of.
#include <gtest/gtest.h>

#include <string>

#include "dialogs/text_routines.h"
#include "platform/dos/dos_time.h"

namespace {

struct HexCase {
    // 64 bits wide so that 0xFFFFFFFF and 0x80000000, too large for int32_t, can stand in the
    // table as positive numbers.
    int64_t Value;
    const char* Text;
};

TEST(TextRoutines, HexStr8IsEightDigitsWithLeadingZeros) {
    const HexCase cases[] = {
        {0, "00000000"},
        {31, "0000001F"},
        {0xFFFFFFFFLL, "FFFFFFFF"},
        {0x10000, "00010000"},
        {0x7FFFFFFF, "7FFFFFFF"},
        {0x80000000LL, "80000000"},
        {0xABCDEF12LL, "ABCDEF12"},
    };
    // The value goes through uint32_t to keep its 32 bits: 0x80000000 arrives as a negative
    // int32_t and must still print as 80000000, without a sign.
    for (const auto& c : cases)
        EXPECT_EQ(HexStr8(static_cast<int32_t>(static_cast<uint32_t>(c.Value))), c.Text) << c.Value;
}

TEST(TextRoutines, HexStr2IsTwoDigitsWithLeadingZero) {
    const HexCase cases[] = {{0, "00"},    {15, "0F"},   {16, "10"},
                             {0x0A, "0A"}, {0xA0, "A0"}, {255, "FF"}};
    for (const auto& c : cases)
        EXPECT_EQ(HexStr2(static_cast<uint8_t>(c.Value)), c.Text) << c.Value;
}

TEST(TextRoutines, FileTimeStrShowsDayMonthYearHourMinute) {
    struct Case {
        DateTime When;
        const char* Text;
    };
    const Case cases[] = {
        {{2000, 1, 1, 0, 0, 0}, "01/01/00 00:00"},   {{1995, 3, 5, 14, 7, 0}, "05/03/95 14:07"},
        {{1995, 3, 5, 14, 7, 58}, "05/03/95 14:07"}, // seconds are not shown
        {{1980, 1, 1, 0, 0, 0}, "01/01/80 00:00"},   {{2107, 12, 31, 23, 59, 0}, "31/12/07 23:59"},
        {{2021, 10, 9, 9, 10, 0}, "09/10/21 09:10"},
    };
    for (const auto& c : cases) {
        // PackTime makes the packed DOS form that FileTimeStr takes. Its years run from 1980 to
        // 2107, both in the table, and only two digits are shown, so 2107 becomes 07.
        uint32_t packed = 0;
        PackTime(c.When, packed);
        std::string s = FileTimeStr(packed);
        EXPECT_EQ(s, c.Text);
        // 8 for the date, a blank and 5 for the time.
        EXPECT_EQ(s.size(), 14u);
    }
}

TEST(TextRoutines, CaseChangesOnlyAsciiLetters) {
    struct Case {
        // std::string rather than const char*, as the last case has a zero byte inside: the Z
        // after it must be converted too.
        std::string In, Up, Low;
    };
    // The neighbours of the letter ranges (@ [ ` {) and bytes above 127
    // (code page 437 letters among them) must stay as they are.
    const Case cases[] = {
        {"", "", ""},
        {"prog.nc", "PROG.NC", "prog.nc"},
        {"AbC-xYz_09", "ABC-XYZ_09", "abc-xyz_09"},
        {"@[`{", "@[`{", "@[`{"},
        {"\x81\x9A\xE1\xA4\xA5\xFF", "\x81\x9A\xE1\xA4\xA5\xFF", "\x81\x9A\xE1\xA4\xA5\xFF"},
        {std::string("a\0Z", 3), std::string("A\0Z", 3), std::string("a\0z", 3)},
    };
    for (const auto& c : cases) {
        // Both routines change their argument in place, so each gets a fresh copy.
        std::string up = c.In, low = c.In;
        UpStr(up);
        LowStr(low);
        EXPECT_EQ(up, c.Up) << c.In;
        EXPECT_EQ(low, c.Low) << c.In;
    }
}

} // namespace
