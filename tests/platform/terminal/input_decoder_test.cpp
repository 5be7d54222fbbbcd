#include "platform/terminal/input_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct KeyCase {
    const char* Name;
    std::string Bytes;
    uint16_t KeyCode;
    uint8_t CharCode;
    uint16_t ShiftState;
};

std::vector<TermEvent> DecodeAll(const std::string& bytes) {
    InputDecoder d;
    d.Feed(bytes, 1000);
    d.Tick(1000 + kEscapeTimeoutMs);
    std::vector<TermEvent> out;
    TermEvent ev;
    while (d.Next(ev)) out.push_back(ev);
    return out;
}

std::string Hex(const std::string& s) {
    std::string out;
    char buf[8];
    for (unsigned char c : s) {
        snprintf(buf, sizeof buf, c >= 0x21 && c < 0x7F ? "%c" : "\\x%02X", c);
        out += buf;
    }
    return out;
}

const std::string E = "\x1b";

// Every key the application names, in the dialects of the terminals it runs
// on. One row per byte sequence.
const KeyCase kKeys[] = {
    // Alt+letter and digit as an ESC prefix (xterm metaSendsEscape, tmux,
    // the Linux console).
    {"Alt+D", E + "d", kbAltD, 0, kbAltShift},
    {"Alt+Shift+D", E + "D", kbAltD, 0, kbAltShift},
    {"Alt+X", E + "x", kbAltX, 0, kbAltShift},
    {"Alt+F", E + "f", kbAltF, 0, kbAltShift},
    {"Alt+1", E + "1", kbAlt1, 0, kbAltShift},
    {"Alt+0", E + "0", kbAlt0, 0, kbAltShift},
    {"Alt+-", E + "-", kbAltMinus, 0, kbAltShift},
    {"Alt+Space", E + " ", kbAltSpace, 0, kbAltShift},
    {"Alt+Backspace", E + "\x7f", kbAltBack, 0, kbAltShift},

    // F1-F4: SS3 (xterm, tmux), CSI n ~ (rxvt), ESC [ [ (Linux console).
    {"F1 ss3", E + "OP", kbF1, 0, 0},
    {"F2 ss3", E + "OQ", kbF2, 0, 0},
    {"F3 ss3", E + "OR", kbF3, 0, 0},
    {"F4 ss3", E + "OS", kbF4, 0, 0},
    {"F2 rxvt", E + "[12~", kbF2, 0, 0},
    {"F3 rxvt", E + "[13~", kbF3, 0, 0},
    {"F1 linux", E + "[[A", kbF1, 0, 0},
    {"F2 linux", E + "[[B", kbF2, 0, 0},
    {"F3 linux", E + "[[C", kbF3, 0, 0},
    {"F5 linux", E + "[[E", kbF5, 0, 0},
    {"F5", E + "[15~", kbF5, 0, 0},
    {"F6", E + "[17~", kbF6, 0, 0},
    {"F8", E + "[19~", kbF8, 0, 0},
    {"F10", E + "[21~", kbF10, 0, 0},
    {"F11", E + "[23~", kbF11, 0, 0},
    {"F12", E + "[24~", kbF12, 0, 0},

    // Modified function keys, xterm style (also tmux with extended keys).
    {"Alt+F3 xterm", E + "[1;3R", kbAltF3, 0, kbAltShift},
    {"Alt+F3 old xterm", E + "O3R", kbAltF3, 0, kbAltShift},
    {"Shift+F1 xterm", E + "[1;2P", kbShiftF1, 0, kbShift},
    {"Ctrl+F5", E + "[15;5~", kbCtrlF5, 0, kbCtrlShift},
    {"Ctrl+F8", E + "[19;5~", kbCtrlF8, 0, kbCtrlShift},
    {"Ctrl+F10", E + "[21;5~", kbCtrlF10, 0, kbCtrlShift},
    {"Shift+F6 xterm", E + "[17;2~", kbShiftF6, 0, kbShift},
    {"Alt+F10 xterm", E + "[21;3~", kbAltF10, 0, kbAltShift},
    {"Alt+F3 meta bit", E + "[1;9R", kbAltF3, 0, kbAltShift},
    {"Ctrl+Shift+F5", E + "[15;6~", kbCtrlF5, 0, kbCtrlShift | kbShift},
    {"Shift+F12 xterm", E + "[24;2~", kbShiftF12, 0, kbShift},

    // Alt as an ESC prefix to a whole sequence (tmux without extended keys).
    {"Alt+F3 esc prefix ss3", E + E + "OR", kbAltF3, 0, kbAltShift},
    {"Alt+F3 esc prefix csi", E + E + "[13~", kbAltF3, 0, kbAltShift},

    // rxvt and the Linux console: shifted F keys are F13.., Ctrl by '^'.
    {"Shift+F6 rxvt", E + "[29~", kbShiftF6, 0, kbShift},
    {"Shift+F3 rxvt", E + "[25~", kbShiftF3, 0, kbShift},
    {"Shift+F10 rxvt", E + "[34~", kbShiftF10, 0, kbShift},
    {"Ctrl+F5 rxvt", E + "[15^", kbCtrlF5, 0, kbCtrlShift},
    {"Ctrl+F8 rxvt", E + "[19^", kbCtrlF8, 0, kbCtrlShift},
    {"Ctrl+F10 rxvt", E + "[21^", kbCtrlF10, 0, kbCtrlShift},

    // Tab and Enter.
    {"Shift+Tab", E + "[Z", kbShiftTab, 0, kbShift},
    {"Tab", "\t", kbTab, 0x09, 0},
    {"Enter CR", "\r", kbEnter, 0x0D, 0},
    {"Enter LF", "\n", kbEnter, 0x0D, 0},
    {"Enter keypad", E + "OM", kbEnter, 0x0D, 0},
    {"Backspace DEL", "\x7f", kbBack, 0x08, 0},
    {"Backspace BS", "\x08", kbBack, 0x08, 0},

    // Editing keys.
    {"Home xterm", E + "[H", kbHome, 0, 0},
    {"Home ss3", E + "OH", kbHome, 0, 0},
    {"Home screen/linux", E + "[1~", kbHome, 0, 0},
    {"Home rxvt", E + "[7~", kbHome, 0, 0},
    {"End xterm", E + "[F", kbEnd, 0, 0},
    {"End screen/linux", E + "[4~", kbEnd, 0, 0},
    {"End rxvt", E + "[8~", kbEnd, 0, 0},
    {"Ins", E + "[2~", kbIns, 0, 0},
    {"Del", E + "[3~", kbDel, 0, 0},
    {"PgUp", E + "[5~", kbPgUp, 0, 0},
    {"PgDn", E + "[6~", kbPgDn, 0, 0},
    {"Ctrl+PgUp", E + "[5;5~", kbCtrlPgUp, 0, kbCtrlShift},
    {"Ctrl+PgDn", E + "[6;5~", kbCtrlPgDn, 0, kbCtrlShift},
    {"Ctrl+PgUp rxvt", E + "[5^", kbCtrlPgUp, 0, kbCtrlShift},
    {"Ctrl+PgDn rxvt", E + "[6^", kbCtrlPgDn, 0, kbCtrlShift},
    {"Shift+Ins", E + "[2;2~", kbShiftIns, 0, kbShift},
    {"Shift+Ins rxvt", E + "[2$", kbShiftIns, 0, kbShift},
    {"Ctrl+Ins", E + "[2;5~", kbCtrlIns, 0, kbCtrlShift},
    {"Ctrl+Ins rxvt", E + "[2^", kbCtrlIns, 0, kbCtrlShift},
    {"Shift+Del", E + "[3;2~", kbShiftDel, 0, kbShift},
    {"Shift+Del rxvt", E + "[3$", kbShiftDel, 0, kbShift},
    {"Ctrl+Del", E + "[3;5~", kbCtrlDel, 0, kbCtrlShift},
    {"Ctrl+Del rxvt", E + "[3^", kbCtrlDel, 0, kbCtrlShift},
    {"Ctrl+Home", E + "[1;5H", kbCtrlHome, 0, kbCtrlShift},
    {"Ctrl+End", E + "[1;5F", kbCtrlEnd, 0, kbCtrlShift},
    {"Ctrl+Home rxvt", E + "[7^", kbCtrlHome, 0, kbCtrlShift},
    {"Shift+End rxvt", E + "[8$", kbEnd, 0, kbShift},
    {"Shift+Home", E + "[1;2H", kbHome, 0, kbShift},

    // Arrows: plain (both cursor modes), Shift, Ctrl, both.
    {"Up", E + "[A", kbUp, 0, 0},
    {"Down app mode", E + "OB", kbDown, 0, 0},
    {"Right", E + "[C", kbRight, 0, 0},
    {"Left app mode", E + "OD", kbLeft, 0, 0},
    {"Shift+Left", E + "[1;2D", kbLeft, 0, kbShift},
    {"Shift+Right", E + "[1;2C", kbRight, 0, kbShift},
    {"Shift+Up", E + "[1;2A", kbUp, 0, kbShift},
    {"Shift+Down", E + "[1;2B", kbDown, 0, kbShift},
    {"Ctrl+Left", E + "[1;5D", kbCtrlLeft, 0, kbCtrlShift},
    {"Ctrl+Right", E + "[1;5C", kbCtrlRight, 0, kbCtrlShift},
    {"Ctrl+Up", E + "[1;5A", kbCtrlUp, 0, kbCtrlShift},
    {"Ctrl+Down", E + "[1;5B", kbCtrlDown, 0, kbCtrlShift},
    {"Ctrl+Shift+Right", E + "[1;6C", kbCtrlRight, 0, kbCtrlShift | kbShift},
    {"Shift+Up rxvt", E + "[a", kbUp, 0, kbShift},
    {"Shift+Left rxvt", E + "[d", kbLeft, 0, kbShift},
    {"Ctrl+Up rxvt", E + "Oa", kbCtrlUp, 0, kbCtrlShift},
    {"Ctrl+Right rxvt", E + "Oc", kbCtrlRight, 0, kbCtrlShift},
    {"Ctrl+Left rxvt", E + "Od", kbCtrlLeft, 0, kbCtrlShift},

    // Ctrl+letter as its control byte.
    {"Ctrl+A", "\x01", kbCtrlA, 0x01, kbCtrlShift},
    {"Ctrl+C", "\x03", kbCtrlC, 0x03, kbCtrlShift},
    {"Ctrl+Y", "\x19", kbCtrlY, 0x19, kbCtrlShift},
    {"Ctrl+Z", "\x1a", kbCtrlZ, 0x1A, kbCtrlShift},

    // Characters: ASCII and UTF-8 of code page 437 characters.
    {"a", "a", 'a', 'a', 0},
    {"Space", " ", ' ', ' ', 0},
    {"u umlaut", "\xC3\xBC", 0x81, 0x81, 0},
    {"plus-minus", "\xC2\xB1", 0xF1, 0xF1, 0},
    {"pi", "\xCF\x80", 0xE3, 0xE3, 0},
    {"square root", "\xE2\x88\x9A", 0xFB, 0xFB, 0},
    {"double line", "\xE2\x95\x90", 0xCD, 0xCD, 0},
    {"keypad plus", E + "Ok", kbGrayPlus, '+', 0},
    {"keypad 7", E + "Ow", '7', '7', 0},

    // Keys reported by code (modifyOtherKeys, CSI u).
    {"Ctrl+Enter csi u", E + "[13;5u", kbCtrlEnter, 0x0A, kbCtrlShift},
    {"Ctrl+Backspace csi 27", E + "[27;5;127~", kbCtrlBack, 0x7F, kbCtrlShift},
};

class KeyDecoding : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyDecoding, YieldsExactlyTheKey) {
    const KeyCase& c = GetParam();
    const auto evs = DecodeAll(c.Bytes);
    ASSERT_EQ(evs.size(), 1u) << c.Name << " " << Hex(c.Bytes);
    EXPECT_EQ(evs[0].Kind, TermEventKind::Key) << c.Name;
    EXPECT_EQ(evs[0].KeyCode, c.KeyCode) << c.Name << " " << Hex(c.Bytes);
    EXPECT_EQ(evs[0].CharCode, c.CharCode) << c.Name;
    EXPECT_EQ(evs[0].ShiftState, c.ShiftState) << c.Name;
}

// The whole key must be there at once: the same bytes fed one at a time, with
// no pause, give the same key.
TEST_P(KeyDecoding, SurvivesByteByByteArrival) {
    const KeyCase& c = GetParam();
    InputDecoder d;
    for (size_t i = 0; i < c.Bytes.size(); ++i) d.Feed(c.Bytes.substr(i, 1), 1000 + i);
    d.Tick(1000 + c.Bytes.size() + kEscapeTimeoutMs);
    TermEvent ev;
    ASSERT_TRUE(d.Next(ev)) << c.Name;
    EXPECT_EQ(ev.KeyCode, c.KeyCode) << c.Name;
    EXPECT_FALSE(d.Next(ev)) << c.Name;
}

INSTANTIATE_TEST_SUITE_P(Table, KeyDecoding, ::testing::ValuesIn(kKeys), [](const auto& info) {
    std::string n;
    for (const char* p = info.param.Name; *p; ++p) {
        n += isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    }
    return n + "_" + std::to_string(info.index);
});

// Sequences no key sends (or keys the PC had no code for) disappear whole:
// nothing of them may arrive as typed text.
TEST(InputDecoder, DropsUnknownSequencesWithoutText) {
    const std::string unknown[] = {
        E + "[99~",  E + "[1;5E", E + "[?1;2c", E + "[>0;95;0c", E + "[I",        E + "[O",
        E + "[200~", E + "[1;3A", E + "[1;7C",  E + "Oz",        E + "[12;40;1R", E + "[1 q",
        E + "[",     E + "[1;5",  "\xC3",       "\xFF",          "\x80",          "\x00",
    };
    for (const auto& s : unknown) {
        EXPECT_TRUE(DecodeAll(s).empty()) << Hex(s);
    }
}

TEST(InputDecoder, ResynchronisesAfterABrokenSequence) {
    // A control byte inside a sequence ends it; the byte and what follows
    // are decoded normally.
    auto evs = DecodeAll(E + "[1;5" + "\x01" + "x");
    ASSERT_EQ(evs.size(), 2u);
    EXPECT_EQ(evs[0].KeyCode, kbCtrlA);
    EXPECT_EQ(evs[1].KeyCode, 'x');

    evs = DecodeAll(E + "[1;" + E + "[B");
    ASSERT_EQ(evs.size(), 1u);
    EXPECT_EQ(evs[0].KeyCode, kbDown);

    // A broken UTF-8 character loses itself only.
    evs = DecodeAll("\xC3z");
    ASSERT_EQ(evs.size(), 1u);
    EXPECT_EQ(evs[0].KeyCode, 'z');

    // Endless parameters are dropped, not waited for for ever.
    evs = DecodeAll(E + "[" + std::string(100, '1') + "~q");
    ASSERT_EQ(evs.size(), 1u);
    EXPECT_EQ(evs[0].KeyCode, 'q');
}

TEST(InputDecoder, SeveralKeysInOneRead) {
    const auto evs = DecodeAll("ab" + E + "[A" + E + "x\r" + E + "[19;5~");
    ASSERT_EQ(evs.size(), 6u);
    EXPECT_EQ(evs[0].KeyCode, 'a');
    EXPECT_EQ(evs[1].KeyCode, 'b');
    EXPECT_EQ(evs[2].KeyCode, kbUp);
    EXPECT_EQ(evs[3].KeyCode, kbAltX);
    EXPECT_EQ(evs[4].KeyCode, kbEnter);
    EXPECT_EQ(evs[5].KeyCode, kbCtrlF8);
}

TEST(InputDecoder, EscapeWithoutAnAltMeaningIsEscThenTheKey) {
    auto evs = DecodeAll(E + "\r");
    ASSERT_EQ(evs.size(), 2u);
    EXPECT_EQ(evs[0].KeyCode, kbEsc);
    EXPECT_EQ(evs[1].KeyCode, kbEnter);

    evs = DecodeAll(E + E);
    ASSERT_EQ(evs.size(), 2u);
    EXPECT_EQ(evs[0].KeyCode, kbEsc);
    EXPECT_EQ(evs[1].KeyCode, kbEsc);

    evs = DecodeAll(E + E + "x");
    ASSERT_EQ(evs.size(), 2u);
    EXPECT_EQ(evs[0].KeyCode, kbEsc);
    EXPECT_EQ(evs[1].KeyCode, kbAltX);
}

TEST(InputDecoder, LoneEscWaitsForTheEscapeDelayOnly) {
    InputDecoder d;
    TermEvent ev;
    d.Feed(E, 5000);
    EXPECT_FALSE(d.Next(ev));
    EXPECT_EQ(d.PendingTimeoutMs(5000), kEscapeTimeoutMs);
    EXPECT_EQ(d.PendingTimeoutMs(5030), kEscapeTimeoutMs - 30);
    d.Tick(5000 + kEscapeTimeoutMs - 1);
    EXPECT_FALSE(d.Next(ev));
    d.Tick(5000 + kEscapeTimeoutMs);
    ASSERT_TRUE(d.Next(ev));
    EXPECT_EQ(ev.KeyCode, kbEsc);
    EXPECT_EQ(ev.CharCode, 0x1B);
    EXPECT_EQ(d.PendingTimeoutMs(6000), -1);
    EXPECT_LE(kEscapeTimeoutMs, 50);
}

TEST(InputDecoder, EscFollowedInTimeIsAlt_LateIsTwoKeys) {
    InputDecoder d;
    TermEvent ev;
    d.Feed(E, 100);
    d.Feed("d", 100 + kEscapeTimeoutMs - 5);
    ASSERT_TRUE(d.Next(ev));
    EXPECT_EQ(ev.KeyCode, kbAltD);
    EXPECT_FALSE(d.Next(ev));

    // The caller did not tick in between; the arrival times still decide.
    d.Feed(E, 1000);
    d.Feed("d", 1000 + kEscapeTimeoutMs + 5);
    ASSERT_TRUE(d.Next(ev));
    EXPECT_EQ(ev.KeyCode, kbEsc);
    ASSERT_TRUE(d.Next(ev));
    EXPECT_EQ(ev.KeyCode, 'd');
}

TEST(InputDecoder, CutOffSequenceIsDroppedAtTheDelay) {
    InputDecoder d;
    TermEvent ev;
    d.Feed(E + "[1;", 0);
    d.Tick(kEscapeTimeoutMs);
    EXPECT_FALSE(d.Next(ev));
    EXPECT_EQ(d.PendingTimeoutMs(kEscapeTimeoutMs), -1);

    // ESC O alone is Alt+O.
    d.Feed(E + "O", 100);
    d.Tick(100 + kEscapeTimeoutMs);
    ASSERT_TRUE(d.Next(ev));
    EXPECT_EQ(ev.KeyCode, kbAltO);
}

// Line noise longer than any sequence is dropped up to its final byte; but
// once it has stopped for the escape delay, the next key is a key again, not
// the end of the noise (found by fuzzing: a typed letter vanished).
TEST(InputDecoder, KeyAfterOverlongNoiseThatStoppedIsNotSwallowed) {
    const std::string noise = E + "[>" + std::string(60, '0');
    for (bool flush : {false, true}) {
        InputDecoder d;
        TermEvent ev;
        d.Feed(noise, 1000);
        if (flush)
            d.Flush();
        else
            d.Tick(1000 + kEscapeTimeoutMs);
        EXPECT_FALSE(d.Next(ev));
        d.Feed("a", 5000);
        ASSERT_TRUE(d.Next(ev)) << (flush ? "after Flush" : "after Tick");
        EXPECT_EQ(ev.CharCode, 'a');
    }
    // Noise that goes on within the delay is still dropped to its end.
    InputDecoder d;
    TermEvent ev;
    d.Feed(noise, 1000);
    d.Feed("0000a", 1001);
    d.Feed("b", 1002);
    ASSERT_TRUE(d.Next(ev));
    EXPECT_EQ(ev.CharCode, 'b');
    EXPECT_FALSE(d.Next(ev));
}

TEST(InputDecoder, LatinOneWhenTheTerminalIsNotUtf8) {
    InputDecoder d(false);
    d.Feed("\xFC\xB1", 0); // u umlaut, plus-minus
    TermEvent ev;
    ASSERT_TRUE(d.Next(ev));
    EXPECT_EQ(ev.CharCode, 0x81);
    ASSERT_TRUE(d.Next(ev));
    EXPECT_EQ(ev.CharCode, 0xF1);
}

// A terminal in a plain ASCII locale that sets the eighth bit for Alt
// (xterm that ignored the request for an ESC prefix): Alt+D is E4h, which
// must reach the desktop as Alt+D and never an editor as the letter.
TEST(InputDecoder, HighBytesAreAltKeysWhereTheLocaleHasNoSuchCharacters) {
    InputDecoder d(false);
    d.SetHighBytesAreMeta(true);
    d.Feed("\xE4\xF8\xB1\xA1", 0); // meta d, x, 1, !
    TermEvent ev;
    ASSERT_TRUE(d.Next(ev));
    EXPECT_EQ(ev.KeyCode, kbAltD);
    EXPECT_EQ(ev.CharCode, 0);
    ASSERT_TRUE(d.Next(ev));
    EXPECT_EQ(ev.KeyCode, kbAltX);
    ASSERT_TRUE(d.Next(ev));
    EXPECT_EQ(ev.KeyCode, kbAlt1);
    EXPECT_FALSE(d.Next(ev)) << "a meta-shifted key with no Alt form is nothing";
}

TEST(InputDecoder, CharactersOutsideCodePage437AreDropped) {
    // Euro sign, a CJK character, an emoji; and a smiley, which is a PC glyph
    // only in the control range.
    EXPECT_TRUE(DecodeAll("\xE2\x82\xAC\xE4\xB8\xAD\xF0\x9F\x98\x80\xE2\x98\xBA").empty());
}

// ---- mouse ----

struct MouseStep {
    std::string Bytes;
    uint64_t AtMs;
    TermEventKind Kind;
    int X, Y;
    uint8_t Buttons;
    bool Double;
    uint8_t Wheel;
};

void RunMouse(const std::vector<MouseStep>& steps) {
    InputDecoder d;
    for (size_t i = 0; i < steps.size(); ++i) {
        const MouseStep& s = steps[i];
        d.Feed(s.Bytes, s.AtMs);
        TermEvent ev;
        ASSERT_TRUE(d.Next(ev)) << "step " << i << " " << Hex(s.Bytes);
        EXPECT_EQ(ev.Kind, s.Kind) << "step " << i;
        EXPECT_EQ(ev.X, s.X) << "step " << i;
        EXPECT_EQ(ev.Y, s.Y) << "step " << i;
        EXPECT_EQ(ev.Buttons, s.Buttons) << "step " << i;
        EXPECT_EQ(ev.DoubleClick, s.Double) << "step " << i;
        EXPECT_EQ(ev.Wheel, s.Wheel) << "step " << i;
        EXPECT_FALSE(d.Next(ev)) << "step " << i;
    }
}

TEST(InputDecoderMouse, SgrPressDragReleaseWheel) {
    using K = TermEventKind;
    RunMouse({
        {E + "[<0;10;5M", 0, K::MouseDown, 9, 4, mbLeftButton, false, 0},
        {E + "[<32;11;5M", 10, K::MouseMove, 10, 4, mbLeftButton, false, 0},
        {E + "[<32;12;6M", 20, K::MouseMove, 11, 5, mbLeftButton, false, 0},
        {E + "[<0;12;6m", 30, K::MouseUp, 11, 5, mbLeftButton, false, 0},
        {E + "[<2;1;1M", 40, K::MouseDown, 0, 0, mbRightButton, false, 0},
        {E + "[<2;1;1m", 50, K::MouseUp, 0, 0, mbRightButton, false, 0},
        {E + "[<64;40;12M", 60, K::MouseWheel, 39, 11, 0, false, mwUp},
        {E + "[<65;40;12M", 70, K::MouseWheel, 39, 11, 0, false, mwDown},
        {E + "[<1;300;200M", 80, K::MouseDown, 299, 199, mbMiddleButton, false, 0},
    });
}

TEST(InputDecoderMouse, DoubleClickIsTheSecondQuickPressOnTheSameCell) {
    using K = TermEventKind;
    RunMouse({
        {E + "[<0;5;5M", 1000, K::MouseDown, 4, 4, mbLeftButton, false, 0},
        {E + "[<0;5;5m", 1050, K::MouseUp, 4, 4, mbLeftButton, false, 0},
        {E + "[<0;5;5M", 1400, K::MouseDown, 4, 4, mbLeftButton, true, 0},
        {E + "[<0;5;5m", 1450, K::MouseUp, 4, 4, mbLeftButton, false, 0},
        // A third press starts over.
        {E + "[<0;5;5M", 1500, K::MouseDown, 4, 4, mbLeftButton, false, 0},
        {E + "[<0;5;5m", 1510, K::MouseUp, 4, 4, mbLeftButton, false, 0},
        // Too late.
        {E + "[<0;5;5M", 2100, K::MouseDown, 4, 4, mbLeftButton, false, 0},
        {E + "[<0;5;5m", 2110, K::MouseUp, 4, 4, mbLeftButton, false, 0},
        // Another cell.
        {E + "[<0;6;5M", 2200, K::MouseDown, 5, 4, mbLeftButton, false, 0},
        {E + "[<0;6;5m", 2210, K::MouseUp, 5, 4, mbLeftButton, false, 0},
        // Another button.
        {E + "[<2;6;5M", 2300, K::MouseDown, 5, 4, mbRightButton, false, 0},
        {E + "[<2;6;5m", 2310, K::MouseUp, 5, 4, mbRightButton, false, 0},
        // Exactly at the limit still counts.
        {E + "[<2;6;5M", 2300 + kDoubleClickMs, K::MouseDown, 5, 4, mbRightButton, true, 0},
    });
}

TEST(InputDecoderMouse, LegacyX10Reports) {
    using K = TermEventKind;
    auto x10 = [](int b, int x, int y) {
        return E + "[M" + static_cast<char>(32 + b) + static_cast<char>(33 + x) +
               static_cast<char>(33 + y);
    };
    RunMouse({
        {x10(0, 3, 7), 0, K::MouseDown, 3, 7, mbLeftButton, false, 0},
        {x10(32, 4, 7), 10, K::MouseMove, 4, 7, mbLeftButton, false, 0},
        {x10(3, 4, 7), 20, K::MouseUp, 4, 7, mbLeftButton, false, 0},
        {x10(65, 0, 0), 30, K::MouseWheel, 0, 0, 0, false, mwDown},
    });
}

TEST(InputDecoderMouse, MotionWithoutAButtonAndSidewaysWheelAreIgnored) {
    EXPECT_TRUE(DecodeAll(E + "[<35;10;10M").empty());
    EXPECT_TRUE(DecodeAll(E + "[<66;10;10M").empty());
    EXPECT_TRUE(DecodeAll(E + "[<0;10M").empty());
}

TEST(InputDecoderMouse, ModifierBitsBecomeTheShiftState) {
    const auto evs = DecodeAll(E + "[<16;2;2M" + E + "[<4;2;2m");
    ASSERT_EQ(evs.size(), 2u);
    EXPECT_EQ(evs[0].ShiftState, kbCtrlShift);
    EXPECT_EQ(evs[1].ShiftState, kbShift);
}

TEST(InputDecoder, ResetForgetsHeldBytesAndEvents) {
    InputDecoder d;
    d.Feed("a" + E, 0);
    d.Reset();
    TermEvent ev;
    EXPECT_FALSE(d.Next(ev));
    EXPECT_EQ(d.PendingTimeoutMs(0), -1);
}

} // namespace

namespace {

// Noise longer than any sequence ends on the same byte whether it came in
// one read or was cut in the middle: the bytes after it are the same keys
// (found by fuzzing: a cut made ";;;;" after intermediates vanish, and a
// long run of digits that came whole was taken as a key).
TEST(InputDecoder, OverlongNoiseEndsOnTheSameByteHoweverItIsCut) {
    const std::string digits(50, '1');
    const std::string cases[] = {
        E + "[;" + std::string(47, '/') + ";;;;" + "x",
        E + "[" + digits + "A" + "x",
        E + "[" + digits + "$" + "x",
        E + "[" + digits + "!!" + "~" + "x",
        E + "[<" + digits + "<" + "x",
        E + "[<" + digits + ";1;1M" + "x",
    };
    for (const std::string& bytes : cases) {
        const std::vector<TermEvent> whole = DecodeAll(bytes);
        for (size_t cut = 1; cut < bytes.size(); ++cut) {
            InputDecoder d;
            d.Feed(bytes.substr(0, cut), 1000);
            d.Feed(bytes.substr(cut), 1000);
            d.Tick(1000 + kEscapeTimeoutMs);
            std::vector<TermEvent> split;
            TermEvent ev;
            while (d.Next(ev)) split.push_back(ev);
            ASSERT_EQ(split.size(), whole.size()) << Hex(bytes) << " cut at " << cut;
            for (size_t i = 0; i < split.size(); ++i) {
                EXPECT_EQ(split[i].KeyCode, whole[i].KeyCode) << Hex(bytes) << " cut at " << cut;
                EXPECT_EQ(split[i].CharCode, whole[i].CharCode) << Hex(bytes) << " cut at " << cut;
            }
        }
        // The noise itself gives no key; the byte after it is typed text.
        ASSERT_FALSE(whole.empty()) << Hex(bytes);
        EXPECT_EQ(whole.back().CharCode, 'x') << Hex(bytes);
        for (const TermEvent& e : whole)
            EXPECT_NE(e.KeyCode, kbUp) << Hex(bytes) << ": noise taken as a key";
    }
}

// However the bytes of one burst are cut into reads, the keys are the same:
// random bytes (biased towards the bytes sequences are made of) fed whole
// and fed in random pieces decode alike.
TEST(InputDecoder, ReadBoundariesDoNotChangeTheResult) {
    uint32_t seed = 12345;
    auto rnd = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    const std::string alphabet =
        std::string("\x1b[O;<~^$M0123456789ABCDPQRSZabcdmu\x7f\r\xC3\xBC\xE2\x95\x90");
    for (int round = 0; round < 300; ++round) {
        std::string bytes;
        const uint32_t len = 1 + rnd(60);
        for (uint32_t i = 0; i < len; ++i) {
            bytes += rnd(8) == 0 ? static_cast<char>(rnd(256)) : alphabet[rnd(alphabet.size())];
        }
        const auto whole = DecodeAll(bytes);

        InputDecoder d;
        size_t pos = 0;
        while (pos < bytes.size()) {
            const size_t n = 1 + rnd(5);
            d.Feed(bytes.substr(pos, n), 1000);
            pos += n;
        }
        d.Tick(1000 + kEscapeTimeoutMs);
        std::vector<TermEvent> pieces;
        TermEvent ev;
        while (d.Next(ev)) pieces.push_back(ev);

        ASSERT_EQ(pieces.size(), whole.size()) << Hex(bytes);
        for (size_t i = 0; i < whole.size(); ++i) {
            EXPECT_EQ(pieces[i].Kind, whole[i].Kind) << Hex(bytes);
            EXPECT_EQ(pieces[i].KeyCode, whole[i].KeyCode) << Hex(bytes);
            EXPECT_EQ(pieces[i].X, whole[i].X) << Hex(bytes);
        }
    }
}

TEST(InputDecoder, LargePasteArrivesWhole) {
    std::string paste;
    for (int i = 0; i < 200000; ++i) paste += static_cast<char>('a' + i % 26);
    InputDecoder d;
    d.Feed(paste, 0);
    TermEvent ev;
    size_t n = 0;
    bool inOrder = true;
    while (d.Next(ev)) {
        inOrder = inOrder && ev.CharCode == 'a' + n % 26;
        ++n;
    }
    EXPECT_EQ(n, paste.size());
    EXPECT_TRUE(inOrder);
}

} // namespace
