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
    // in time: a paste has no escape delay, and a cut end mark is still an
    // end mark.
    for (size_t cut = 0; cut <= bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        const bool begun = cut >= 1 + Start.size();
        InputDecoder d;
        d.Feed(bytes.substr(0, cut), 1000);
        EXPECT_LE(d.PendingTimeoutMs(1000), kEscapeTimeoutMs);
        if (begun) d.Tick(5000);
        d.Feed(bytes.substr(cut), begun ? 9000 : 1001);
        d.Tick(20000);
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

TEST(BracketedPaste, AnUnfinishedPasteWaitsWithoutATimeout) {
    InputDecoder d;
    d.Feed(Start + "G01 X10", 1000);
    d.Tick(100000);
    EXPECT_EQ(d.PendingTimeoutMs(100000), -1);
    EXPECT_TRUE(Events(d).empty());
    d.Feed("\n" + End, 200000);
    const auto ev = Events(d);
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].Text, "G01 X10\n");
    // Given the terminal back and taken again: nothing of a paste remains.
    d.Feed(Start + "half", 300000);
    d.Reset();
    d.Feed("x", 400000);
    const auto after = Events(d);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].Kind, TermEventKind::Key);
}

TEST(BracketedPaste, TextOfANonUtf8TerminalIsLatin1) {
    EXPECT_EQ(PastedTextToCp437("N\xe9\x01\r\n", false), "N\x82\r\n");
    EXPECT_EQ(PastedTextToCp437("\xc3(", true), "?(");
}

} // namespace
