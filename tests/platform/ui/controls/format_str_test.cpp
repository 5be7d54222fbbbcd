// FormatStr: the three directives with width and flags.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/format_str.h"

namespace {

struct FormatCase {
    const char* Format;
    std::initializer_list<TFormatArg> Args;
    const char* Expected;
};

TEST(FormatStrTest, Directives) {
    const FormatCase cases[] = {
        {"plain text", {}, "plain text"},
        {"%s", {"abc"}, "abc"},
        {"[%6s]", {"abc"}, "[   abc]"},
        {"[%-6s]", {"abc"}, "[abc   ]"},
        {"[%2s]", {"abcdef"}, "[abcdef]"}, // never cut
        {"%d", {42}, "42"},
        {"%d", {-42}, "-42"},
        {"[%5d]", {42}, "[   42]"},
        {"[%-5d]", {42}, "[42   ]"},
        {"[%05d]", {-42}, "[-0042]"},
        {"%d", {0}, "0"},
        {"%x", {255}, "FF"},
        {"%8x", {31}, "      1F"},
        {"%08x", {31}, "0000001F"},
        {"%x", {-1}, "FFFFFFFF"},
        {"%2x", {0}, " 0"},
        {"100%%", {}, "100%"},
        {"%s has %d bytes", {"A.TXT", 1200}, "A.TXT has 1200 bytes"},
        {"%d %d", {1}, "1 "},   // a missing argument gives nothing
        {"%q %d", {7}, "%q 7"}, // an unknown directive stays
        {"end %", {}, "end %"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatStr(c.Format, c.Args), c.Expected) << c.Format;
}

TEST(FormatStrTest, LongNumbers) {
    EXPECT_EQ(FormatStr("%d", {2147483647L}), "2147483647");
    EXPECT_EQ(FormatStr("%x", {65520L}), "FFF0");
}

// A width is bounded to the 255 characters of a string: a huge or
// overflowing width field pads to 255 and never builds a giant string.
TEST(FormatStrTest, WidthIsBoundedTo255) {
    const struct {
        const char* Format;
        std::size_t Length;
    } cases[] = {
        {"%9999999999d", 255},  {"%-9999999999d", 255},
        {"%09999999999d", 255}, {"%99999999999999999999999s", 255}, // overflows a 64-bit width
        {"%255x", 255},         {"%256s", 255},
        {"%254d", 254},         {"[%300d]", 257},
    };
    for (const auto& c : cases) {
        std::string s = FormatStr(c.Format, {7});
        EXPECT_EQ(s.size(), c.Length) << c.Format;
        EXPECT_NE(s.find('7'), std::string::npos) << c.Format;
    }
    // What is formatted is never cut, only the padding is bounded.
    const std::string body(300, 'a');
    EXPECT_EQ(FormatStr("%400s", {body.c_str()}), body);
}

TEST(KeepEndTest, ALongTextKeepsItsEndBehindDots) {
    const std::pair<std::size_t, const char*> cases[] = {
        {12, "C:\\CNC\\PROG\\"}, {11, "...NC\\PROG\\"}, {4, "...\\"}, {3, "OG\\"}, {0, ""}};
    for (auto [width, expected] : cases)
        EXPECT_EQ(KeepEnd("C:\\CNC\\PROG\\", width), expected) << width;
}

} // namespace
