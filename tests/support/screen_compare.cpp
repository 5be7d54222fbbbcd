/*
 * Compares a headless terminal's text and attribute cells with what a test expects and builds the
 * failure text. The row-wise comparisons gather one entry per differing row in a string, so a
 * single failure lists them together, and an empty string means success. The check for one
 * attribute value instead stops at the first wrong cell. The screen dump is built only when
 * something differs.
 */
#include "tests/support/screen_compare.h"

#include <cstdio>

#include "platform/terminal/cp437.h"

namespace {

std::string TrimRight(const std::string& s) {
    size_t n = s.size();
    while (n > 0 && s[n - 1] == ' ') --n;
    return s.substr(0, n);
}

// Length in characters of UTF-8 text.
int Utf8Length(const std::string& s) {
    int n = 0;
    // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so a box-drawing
    // character stored as E2 94 80 counts once, for its E2.
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

std::string Numbered(int y, const std::string& row) {
    char buf[16];
    snprintf(buf, sizeof buf, "%3d |", y);
    return buf + row + "|\n";
}

std::string HexRow(const HeadlessTerminal& term, int x, int y, int len) {
    const std::string full = term.AttrRow(y);
    // AttrRow holds two digits per cell, so column x starts at 2 * x. The guard comes before
    // substr, which throws when the start lies past the end of the string.
    if (x < 0 || x >= term.Width()) return std::string();
    return full.substr(static_cast<size_t>(2 * x), static_cast<size_t>(2 * len));
}

} // namespace

std::string DumpScreen(const HeadlessTerminal& term) {
    std::string out = "screen:\n";
    for (int y = 0; y < term.Height(); ++y) out += Numbered(y, term.Row(y));
    out += "attributes:\n";
    for (int y = 0; y < term.Height(); ++y) out += Numbered(y, term.AttrRow(y));
    return out;
}

::testing::AssertionResult ScreenMatches(const HeadlessTerminal& term,
                                         const std::vector<std::string>& expectedRows) {
    std::string diff;
    if (static_cast<int>(expectedRows.size()) > term.Height()) {
        diff += "expected " + std::to_string(expectedRows.size()) + " rows, the screen has " +
                std::to_string(term.Height()) + "\n";
    }
    // Rows past the bottom were already reported above and are left out here, so Row is asked only
    // for rows that exist.
    for (size_t y = 0; y < expectedRows.size() && static_cast<int>(y) < term.Height(); ++y) {
        const std::string want = TrimRight(expectedRows[y]);
        const std::string got = TrimRight(term.Row(static_cast<int>(y)));
        if (want != got) {
            diff += "row " + std::to_string(y) + ":\n  expected |" + want + "|\n  actual   |" +
                    got + "|\n";
        }
    }
    if (diff.empty()) return ::testing::AssertionSuccess();
    std::string expected = "expected:\n";
    for (size_t y = 0; y < expectedRows.size(); ++y) {
        expected += Numbered(static_cast<int>(y), expectedRows[y]);
    }
    return ::testing::AssertionFailure() << diff << expected << DumpScreen(term);
}

::testing::AssertionResult RegionMatches(const HeadlessTerminal& term, int x, int y,
                                         const std::vector<std::string>& expectedRows) {
    std::string diff;
    for (size_t i = 0; i < expectedRows.size(); ++i) {
        const int row = y + static_cast<int>(i);
        const int len = Utf8Length(expectedRows[i]);
        const std::string got = term.RowText(row, x, len);
        // On an 80-column screen, three characters at x = 78 give 81 > 80 and lie off it; two just
        // fit.
        if (row < 0 || row >= term.Height() || x < 0 || x + len > term.Width()) {
            diff += "row " + std::to_string(row) + " lies off the screen\n";
        } else if (got != expectedRows[i]) {
            diff += "row " + std::to_string(row) + " from column " + std::to_string(x) +
                    ":\n  expected |" + expectedRows[i] + "|\n  actual   |" + got + "|\n";
        }
    }
    if (diff.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << diff << DumpScreen(term);
}

::testing::AssertionResult AttrsMatch(const HeadlessTerminal& term, int x, int y,
                                      const std::vector<std::string>& expectedHexRows) {
    std::string diff;
    for (size_t i = 0; i < expectedHexRows.size(); ++i) {
        const int row = y + static_cast<int>(i);
        // Two digits make a cell, so "1F1F70" covers three. An odd last digit is not counted as a
        // cell but stays in the text compared, so such a row never matches.
        const int len = static_cast<int>(expectedHexRows[i].size() / 2);
        if (row < 0 || row >= term.Height() || x < 0 || x + len > term.Width()) {
            diff += "row " + std::to_string(row) + " lies off the screen\n";
            continue;
        }
        const std::string got = HexRow(term, x, row, len);
        std::string want = expectedHexRows[i];
        // Only the expected digits are raised to capitals, so a test may write 1f; the match
        // relies on AttrRow writing capitals.
        for (char& c : want) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
        if (got != want) {
            diff += "attributes of row " + std::to_string(row) + " from column " +
                    std::to_string(x) + ":\n  expected " + want + "\n  actual   " + got + "\n";
        }
    }
    if (diff.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << diff << DumpScreen(term);
}

::testing::AssertionResult AttrIs(const HeadlessTerminal& term, int x, int y, int width, int height,
                                  uint8_t attr) {
    // An empty rectangle, with a width or height of zero or less, passes without a look at the
    // screen.
    for (int row = y; row < y + height; ++row) {
        for (int col = x; col < x + width; ++col) {
            if (term.AttrAt(col, row) != attr) {
                char buf[96];
                snprintf(buf, sizeof buf, "cell (%d, %d) has attribute %02X, expected %02X\n", col,
                         row, term.AttrAt(col, row), attr);
                return ::testing::AssertionFailure() << buf << DumpScreen(term);
            }
        }
    }
    return ::testing::AssertionSuccess();
}
