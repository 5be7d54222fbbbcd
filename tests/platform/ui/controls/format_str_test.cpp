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

TEST(KeepEndTest, ALongTextKeepsItsEndBehindDots) {
    const std::pair<std::size_t, const char*> cases[] = {
        {12, "C:\\CNC\\PROG\\"}, {11, "...NC\\PROG\\"}, {4, "...\\"}, {3, "OG\\"}, {0, ""}};
    for (auto [width, expected] : cases)
        EXPECT_EQ(KeepEnd("C:\\CNC\\PROG\\", width), expected) << width;
}

} // namespace
