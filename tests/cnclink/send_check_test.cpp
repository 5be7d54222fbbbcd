// The check before sending, on a table of files: what it finds, where the
// first of each kind is, and how many there are; and the box it makes.
#include "cnclink/send_check.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs the check before sending on small in-memory files and compares each kind of finding with a
// table, then compares the text of the box word for word. A finding is a count with the line and
// column of the first hit, both counted from 1; an empty one means that nothing of the kind was
// found.
struct Case {
    const char* Name;
    std::string File;
    SendFinding HighBit, Nul, Mixed, Long;
};

SendCheck Check(const std::string& s) {
    // The length is passed along, so NUL bytes inside the string are checked like the others.
    return CheckForSending(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

void ExpectFinding(const char* name, const char* what, const SendFinding& got,
                   const SendFinding& want) {
    EXPECT_EQ(got.Count, want.Count) << name << ": " << what;
    // With nothing expected, the position has no meaning and is not compared.
    if (want.Count) {
        EXPECT_EQ(got.Line, want.Line) << name << ": " << what << " line";
        EXPECT_EQ(got.Column, want.Column) << name << ": " << what << " column";
    }
}

TEST(SendCheck, FindsWhatWouldNotArriveAsTheFileSays) {
    const std::string longLine = "N1 " + std::string(297, 'X') + "\r\n"; // 300 bytes before CR
    const Case cases[] = {
        {"clean", "G01 X10\r\nG02 Y20\r\nM30\r\n", {}, {}, {}, {}},
        {"clean LF", "G01 X10\nM30\n", {}, {}, {}, {}},
        // A line is as long as the transmitter counts it for the wait after
        // its LF: every byte but the LF (the CR too), the 16 lead-in bytes
        // with the first line; from 256 on the count wraps.
        {"clean, 254 bytes and CR LF", "G01\r\n" + std::string(254, 'X') + "\r\n", {}, {}, {}, {}},
        {"clean, 255 bytes and LF", "G01\n" + std::string(255, 'X') + "\n", {}, {}, {}, {}},
        {"255 bytes and CR LF",
         "G01\r\n" + std::string(255, 'X') + "\r\n",
         {},
         {},
         {},
         {1, 2, 256}},
        {"a first line of 245 with the lead-in",
         std::string(245, 'X') + "\r\n" + std::string(245, 'X') + "\r\n",
         {},
         {},
         {},
         {1, 1, 240}},
        {"clean, a first line of 238 with the lead-in",
         std::string(238, 'X') + "\r\nM30\r\n",
         {},
         {},
         {},
         {}},
        {"bit 7", "G01 X10\r\nG02 Y\xe4\xe4 \xb0\r\nM30\r\n", {3, 2, 6}, {}, {}, {}},
        {"NUL", std::string("G01\r\nX1\0\0\r\n", 11), {}, {2, 2, 3}, {}, {}},
        {"mixed ends", "G01\r\nG02\nG03\r\nG04\n", {}, {}, {2, 2, 4}, {}},
        {"lone CR among CR LF", "G01\r\nG02\rG03\r\n", {}, {}, {1, 2, 4}, {}},
        {"300-byte line", "G01\r\n" + longLine + longLine, {}, {}, {}, {2, 2, 256}},
    };
    for (const Case& c : cases) {
        const SendCheck got = Check(c.File);
        ExpectFinding(c.Name, "bit 7", got.HighBit, c.HighBit);
        ExpectFinding(c.Name, "NUL", got.Nul, c.Nul);
        ExpectFinding(c.Name, "mixed ends", got.MixedEnds, c.Mixed);
        ExpectFinding(c.Name, "long lines", got.LongLines, c.Long);
        EXPECT_EQ(SendCheckText(got).empty(), got.Clean()) << c.Name;
    }
}

TEST(SendCheck, TheBoxSaysWhatAndWhereAndAsks) {
    // The explicit length of 10 keeps the string from ending at its NUL.
    const std::string file = std::string("A\xe4\r\nB\0\nC\r\n", 10);
    EXPECT_EQ(SendCheckText(Check(file)), "Bit 7 set: 1, first at line 1 column 2\r"
                                          "NUL bytes: 1, first at line 2 column 2\r"
                                          "Other line ends: 1, first at line 2 column 3\r"
                                          "Send anyway?");
}

} // namespace
