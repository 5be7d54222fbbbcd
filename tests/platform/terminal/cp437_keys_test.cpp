/*
 * Checks the two translation tables that the terminal code leans on: code page 437 to and from
 * Unicode, and letters or digits to and from their Alt key codes. Each is tested in both
 * directions, first over its whole range or alphabet and then on chosen entries. Inputs without an
 * equivalent must be reported by false, '?' or 0, depending on the function.
 */
#include "platform/terminal/cp437.h"
#include "platform/terminal/keys.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(Cp437, EveryByteRoundTrips) {
    std::set<char32_t> seen;
    for (int b = 0; b < 256; ++b) {
        const char32_t u = Cp437ToUnicode(static_cast<uint8_t>(b));
        // The insert fails on a repeated character, which would make the way back ambiguous.
        EXPECT_TRUE(seen.insert(u).second) << "two bytes share U+" << std::hex << uint32_t(u);
        uint8_t back = 0;
        ASSERT_TRUE(UnicodeToCp437(u, back)) << b;
        EXPECT_EQ(back, b);
    }
}

TEST(Cp437, GlyphsTheProgramDraws) {
    struct G {
        uint8_t B;
        char32_t U;
    };
    const G glyphs[] = {
        {0xC9, U'╔'}, {0xCD, U'═'}, {0xBB, U'╗'}, {0xBA, U'║'}, {0xC8, U'╚'}, {0xBC, U'╝'},
        {0xDA, U'┌'}, {0xC4, U'─'}, {0xBF, U'┐'}, {0xB3, U'│'}, {0xC0, U'└'}, {0xD9, U'┘'},
        {0xC3, U'├'}, {0xB4, U'┤'}, {0xC5, U'┼'}, {0xB0, U'░'}, {0xB1, U'▒'}, {0xB2, U'▓'},
        {0xDB, U'█'}, {0xDC, U'▄'}, {0xDF, U'▀'}, {0xFE, U'■'}, {0xF1, U'±'}, {0xE3, U'π'},
        {0xFB, U'√'}, {0xFD, U'²'}, {0x10, U'►'}, {0x11, U'◄'}, {0x18, U'↑'}, {0x19, U'↓'},
        {0x1E, U'▲'}, {0x1F, U'▼'}, {0x01, U'☺'}, {0x07, U'•'}, {0x7F, U'⌂'}, {0xE1, U'ß'},
        {0xF8, U'°'}, {0x81, U'ü'}, {0x9C, U'£'}, {'A', U'A'},
    };
    for (const G& g : glyphs) {
        EXPECT_EQ(uint32_t(Cp437ToUnicode(g.B)), uint32_t(g.U)) << std::hex << int(g.B);
        uint8_t b = 0;
        EXPECT_TRUE(UnicodeToCp437(g.U, b));
        EXPECT_EQ(b, g.B);
    }
}

TEST(Cp437, AliasesAndMissingCharacters) {
    uint8_t b = 0;
    // Aliases work one way only: β gives E1h, but E1h gives back ß, as the glyph table above
    // requires.
    EXPECT_TRUE(UnicodeToCp437(U'β', b));
    EXPECT_EQ(b, 0xE1);
    EXPECT_TRUE(UnicodeToCp437(U'μ', b));
    EXPECT_EQ(b, 0xE6);
    EXPECT_FALSE(UnicodeToCp437(U'€', b));
    EXPECT_FALSE(UnicodeToCp437(U'中', b));
}

TEST(Cp437, Utf8Strings) {
    EXPECT_EQ(Cp437ToUtf8("\xC9\xCD\xBB x\xF1"), "╔═╗ x±");
    // The literal is split because a hex escape takes every hex digit that follows: "\xFB2" would
    // be one escape.
    EXPECT_EQ(Utf8ToCp437("√2 ² π"), "\xFB"
                                     "2 \xFD \xE3");
    EXPECT_EQ(Utf8ToCp437("a€b"), "a?b");
    // Two bytes of a three-byte character remain, and each becomes its own '?'.
    EXPECT_EQ(Utf8ToCp437("a\xE2\x82"), "a??"); // cut off
    EXPECT_EQ(Utf8ToCp437(Cp437ToUtf8("\x01\x7F\xFF")), "\x01\x7F\xFF");
}

TEST(Keys, AltCodesOfLettersAndDigits) {
    struct A {
        char C;
        uint16_t Code;
    };
    const A table[] = {
        {'A', kbAltA}, {'a', kbAltA}, {'D', kbAltD}, {'F', kbAltF}, {'M', kbAltM},
        {'Q', kbAltQ}, {'X', kbAltX}, {'z', kbAltZ}, {'L', kbAltL}, {'P', kbAltP},
        {'1', kbAlt1}, {'5', kbAlt5}, {'9', kbAlt9}, {'0', kbAlt0},
    };
    for (const A& a : table) {
        EXPECT_EQ(GetAltCode(a.C), a.Code) << a.C;
        // Lower and upper case share one code, so the way back yields the capital: 'z' gives
        // kbAltZ, which gives 'Z'.
        EXPECT_EQ(GetAltChar(a.Code), a.C >= 'a' ? a.C - 'a' + 'A' : a.C) << a.C;
    }
    // Every letter has a distinct code that maps back to it.
    std::set<uint16_t> codes;
    for (char c = 'A'; c <= 'Z'; ++c) {
        EXPECT_TRUE(codes.insert(GetAltCode(c)).second) << c;
        EXPECT_EQ(GetAltChar(GetAltCode(c)), c);
    }
    // 0 stands for "no Alt code" in one direction and "no character" in the other.
    EXPECT_EQ(GetAltCode('-'), 0);
    EXPECT_EQ(GetAltCode(' '), 0);
    EXPECT_EQ(GetAltChar(kbF1), 0);
    EXPECT_EQ(GetAltChar(kbAltF3), 0);
    EXPECT_EQ(GetAltChar(kbEnter), 0);
    EXPECT_EQ(GetAltChar(0), 0);
}

} // namespace
