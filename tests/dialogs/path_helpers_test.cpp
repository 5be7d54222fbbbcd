/*
 * Checks, from tables of inputs and expected results, how a DOS path is cut into folder, name and
 * extension, edge cases included.
 */
#include "dialogs/path_helpers.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* in;
    const char* out;
};

// With no backslash the result is the first character, not an empty string: PROG.EXE gives P.
TEST(PathHelpers, ExtractDirKeepsTheLastBackslash) {
    for (Case c : {Case{"C:\\CNC\\PROG.EXE", "C:\\CNC\\"}, Case{"\\", "\\"}, Case{"PROG.EXE", "P"},
                   Case{"", ""}, Case{"C:\\", "C:\\"}, Case{"C:\\A\\B\\", "C:\\A\\B\\"},
                   Case{"\\PROG", "\\"}, Case{"C:PROG", "C"}})
        EXPECT_EQ(ExtractDir(c.in), c.out) << c.in;
}

TEST(PathHelpers, ExtractNameStopsAtTheFirstDot) {
    for (Case c : {Case{"PROG.NC", "PROG"}, Case{"A.B.TXT", "A"}, Case{"README", "README"},
                   Case{"FILE.", "FILE"}, Case{".BAK", ""}, Case{"", ""},
                   Case{"ARCHIVE.TAR.GZ", "ARCHIVE"}, Case{"X", "X"}})
        EXPECT_EQ(ExtractName(c.in), c.out) << c.in;
}

// The name ends at the first dot but the extension starts after the last, so A.B.TXT loses B.
// HTML, four letters long, gives nothing.
TEST(PathHelpers, ExtractExtTakesAtMostThreeAfterTheLastDot) {
    for (Case c : {Case{"PROG.NC", "NC"}, Case{"A.B.TXT", "TXT"}, Case{".BAK", "BAK"},
                   Case{"FILE.HTML", ""}, Case{"README", ""}, Case{"FILE.", ""}, Case{"", ""},
                   Case{"ARCHIVE.TAR.GZ", "GZ"}, Case{"A.B", "B"}, Case{".", ""}})
        EXPECT_EQ(ExtractExt(c.in), c.out) << c.in;
}

} // namespace
