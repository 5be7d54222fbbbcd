// A bracketed paste: one event with the text, however the bytes arrive, and
// keys around it decoded as keys.
#include "platform/terminal/input_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string Start = "\x1b[200~", End = "\x1b[201~";

std::vector<TermEvent> Events(InputDecoder& d) {
    std::vector<TermEvent> out;
    TermEvent ev;
    while (d.Next(ev)) out.push_back(ev);
    return out;
}

TEST(BracketedPaste, APasteIsOneEventHoweverItIsSplit) {
    const std::string text = "  N20\n  N30\r\nN40 \x1b[A\t\xc3\xa9 \xe2\x82\xac";
    const std::string bytes = "a" + Start + text + End + "b";
    // Every split in two; once the start mark is in, the parts far apart
    // in time (but within the paste's own timeout): a paste has no escape
    // delay, and a cut end mark is still an end mark.
    for (size_t cut = 0; cut <= bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        const bool begun = cut >= 1 + Start.size();
        InputDecoder d;
        d.Feed(bytes.substr(0, cut), 1000);
        EXPECT_LE(d.PendingTimeoutMs(1000), kPasteTimeoutMs);
        if (begun) d.Tick(1000 + 10 * kEscapeTimeoutMs);
        d.Feed(bytes.substr(cut), begun ? 1000 + kPasteTimeoutMs - 1 : 1001);
        d.Tick(1000 + 3 * kPasteTimeoutMs);
        const auto ev = Events(d);
        ASSERT_EQ(ev.size(), 3u);
        EXPECT_EQ(ev[0].Kind, TermEventKind::Key);
        EXPECT_EQ(ev[0].CharCode, 'a');
        ASSERT_EQ(ev[1].Kind, TermEventKind::Paste);
        // The ESC inside is no key and no text; e acute is 82h, and the
        // euro sign, which code page 437 lacks, a question mark.
        EXPECT_EQ(ev[1].Text, "  N20\n  N30\r\nN40 [A\t\x82 ?");
        EXPECT_EQ(ev[2].CharCode, 'b');
    }
}

// A paste waits for its end mark through pauses longer than the escape
// delay; one whose end mark never comes ends after a long silence with what
// came, and what is typed then is typing.
TEST(BracketedPaste, APasteEndsWithItsMarkOrAfterALongSilence) {
    InputDecoder d;
    d.Feed(Start + "G01 X10", 1000);
    d.Tick(1000 + 10 * kEscapeTimeoutMs);
    EXPECT_EQ(d.PendingTimeoutMs(1000 + 10 * kEscapeTimeoutMs),
              kPasteTimeoutMs - 10 * kEscapeTimeoutMs);
    EXPECT_TRUE(Events(d).empty());
    d.Feed("\n" + End, 1000 + kPasteTimeoutMs - 1);
    auto ev = Events(d);
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].Text, "G01 X10\n");
    EXPECT_EQ(d.PendingTimeoutMs(5000), -1);

    d.Feed(Start + "N10\x1b[20", 10000);
    d.Tick(10000 + kPasteTimeoutMs);
    ev = Events(d);
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].Kind, TermEventKind::Paste);
    EXPECT_EQ(ev[0].Text, "N10[20");
    d.Feed("x", 20000);
    ev = Events(d);
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].Kind, TermEventKind::Key);

    // Given the terminal back and taken again: nothing of a paste remains.
    d.Feed(Start + "half", 30000);
    d.Reset();
    d.Feed("y", 30001);
    ev = Events(d);
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].CharCode, 'y');
}

TEST(BracketedPaste, TextOfANonUtf8TerminalIsLatin1) {
    EXPECT_EQ(PastedTextToCp437("N\xe9\x01\r\n", false), "N\x82\r\n");
    EXPECT_EQ(PastedTextToCp437("\xc3(", true), "?(");
}

} // namespace
