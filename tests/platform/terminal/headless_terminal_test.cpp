/*
 * Tests the in-memory terminal that stands in for a real screen and keyboard. Output is written to
 * cells and becomes visible to the reading methods only at Flush, which also applies the cursor
 * and updates the counters. Input is pushed as finished events or as raw bytes for the decoder,
 * and comes out of one queue through ReadEvent, which returns at once whatever the timeout.
 */
#include "platform/terminal/headless_terminal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One cell per byte, not per character, so box drawing is given as code page 437 bytes. The cast
// is needed because char may be signed.
std::vector<TCell> Cells(const std::string& cp437, uint8_t attr) {
    std::vector<TCell> v;
    for (char c : cp437) v.push_back(TCell{static_cast<uint8_t>(c), attr});
    return v;
}

void Put(HeadlessTerminal& t, int x, int y, const std::string& cp437, uint8_t attr) {
    const auto v = Cells(cp437, attr);
    t.WriteCells(x, y, v.data(), static_cast<int>(v.size()));
}

TEST(HeadlessTerminal, StartsBlankAtTheGivenSize) {
    HeadlessTerminal t(40, 10);
    EXPECT_EQ(t.Width(), 40);
    EXPECT_EQ(t.Height(), 10);
    EXPECT_EQ(t.Row(9), std::string(40, ' '));
    EXPECT_EQ(t.AttrAt(39, 9), 0x07);
    // Ten rows of 40 and nine separators: there is none after the last row.
    EXPECT_EQ(t.Text().size(), 40u * 10 + 9);
}

TEST(HeadlessTerminal, ShowsWhatWasWrittenOnlyAfterFlush) {
    HeadlessTerminal t(20, 3);
    Put(t, 2, 1, "\xC9\xCD\xBB Hi", 0x1F);
    EXPECT_EQ(t.RowText(1, 2, 6), "      ");
    EXPECT_EQ(t.CellsWrittenSinceFlush(), 6);
    t.Flush();
    EXPECT_EQ(t.FlushCount(), 1);
    EXPECT_EQ(t.CellsWrittenSinceFlush(), 0);
    EXPECT_EQ(t.CellsChangedByLastFlush(), 6);
    EXPECT_EQ(t.RowText(1, 2, 6), "╔═╗ Hi");
    EXPECT_EQ(t.RowBytes(1, 2, 3), "\xC9\xCD\xBB");
    EXPECT_EQ(t.Row(1), "  ╔═╗ Hi            ");
    // Two hex digits per cell, so eight digits cover columns 0 to 3; the text starts at column 2.
    EXPECT_EQ(t.AttrRow(1).substr(0, 8), "07071F1F");
    EXPECT_EQ(t.AttrAt(7, 1), 0x1F);
    EXPECT_EQ(t.CharAt(2, 1), 0xC9);
    int x = -1, y = -1;
    // x is a screen column, not an offset into the UTF-8 text, where each box character takes
    // three bytes.
    ASSERT_TRUE(t.Find("═╗ H", x, y));
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 1);
    EXPECT_FALSE(t.Contains("Ho"));

    // Writing the same again changes nothing on the screen.
    Put(t, 2, 1, "\xC9\xCD\xBB Hi", 0x1F);
    // Column 6 holds the 'H' of "Hi", so only the 'i' becomes a different cell, though eight cells
    // were written.
    Put(t, 6, 1, "Ho", 0x1F);
    t.Flush();
    EXPECT_EQ(t.CellsChangedByLastFlush(), 1);
}

TEST(HeadlessTerminal, ClipsWritesOutsideTheScreen) {
    HeadlessTerminal t(5, 2);
    // Columns -2 and -1 lose "ab", columns 0 to 4 take "cdefg", and "h" falls off the right edge:
    // five cells count as written.
    Put(t, -2, 0, "abcdefgh", 0x07);
    Put(t, 0, 2, "zz", 0x07);
    Put(t, 0, -1, "zz", 0x07);
    EXPECT_EQ(t.CellsWrittenSinceFlush(), 5);
    t.Flush();
    EXPECT_EQ(t.Row(0), "cdefg");
    EXPECT_EQ(t.Row(1), "     ");
    // Reading outside the screen gives a default cell.
    EXPECT_EQ(t.CellAt(9, 9), TCell{});
}

TEST(HeadlessTerminal, CursorFollowsTheFlush) {
    HeadlessTerminal t(10, 5);
    t.SetCursor(3, 4, true, true);
    EXPECT_FALSE(t.CursorVisible());
    t.Flush();
    EXPECT_TRUE(t.CursorVisible());
    EXPECT_TRUE(t.CursorInsertShape());
    EXPECT_EQ(t.CursorX(), 3);
    EXPECT_EQ(t.CursorY(), 4);
    t.SetCursor(12, 0, true, false); // off the screen: not shown
    t.Flush();
    EXPECT_FALSE(t.CursorVisible());
}

TEST(HeadlessTerminal, EventsComeOutInOrderAndNeverBlock) {
    HeadlessTerminal t;
    TermEvent ev;
    // A timeout of -1 with nothing queued must still return; the value is only recorded for tests
    // to inspect.
    EXPECT_FALSE(t.ReadEvent(ev, -1));
    EXPECT_EQ(t.LastReadTimeout(), -1);
    t.PushKey(kbAltX, 0, kbAltShift);
    // As a signed char this is negative; it has to arrive as 0xE3, without sign extension into the
    // 16-bit key code.
    t.PushChar('\xE3');
    // One click queues two events, a press and a release.
    t.PushClick(4, 5);
    t.PushWheel(1, 2, mwDown);
    ASSERT_TRUE(t.ReadEvent(ev, 0));
    EXPECT_EQ(ev.KeyCode, kbAltX);
    EXPECT_EQ(ev.ShiftState, kbAltShift);
    ASSERT_TRUE(t.ReadEvent(ev, 0));
    EXPECT_EQ(ev.KeyCode, 0xE3);
    EXPECT_EQ(ev.CharCode, 0xE3);
    ASSERT_TRUE(t.ReadEvent(ev, 250));
    EXPECT_EQ(ev.Kind, TermEventKind::MouseDown);
    EXPECT_EQ(ev.X, 4);
    ASSERT_TRUE(t.ReadEvent(ev, 0));
    EXPECT_EQ(ev.Kind, TermEventKind::MouseUp);
    ASSERT_TRUE(t.ReadEvent(ev, 0));
    EXPECT_EQ(ev.Kind, TermEventKind::MouseWheel);
    EXPECT_EQ(ev.Wheel, mwDown);
    EXPECT_FALSE(t.ReadEvent(ev, 1000));
    EXPECT_EQ(t.LastReadTimeout(), 1000);
    // Failed reads count too: five events and two empty reads.
    EXPECT_EQ(t.ReadCount(), 7);
}

TEST(HeadlessTerminal, RawInputGoesThroughTheDecoder) {
    HeadlessTerminal t;
    // Split so that the 'd' is not read as part of the hex escape. The ESC at the end has nothing
    // after it and comes out as the Esc key, without the test letting any time pass.
    t.PushInput("\x1b[19;5~\x1b"
                "d\x1b");
    TermEvent ev;
    ASSERT_TRUE(t.ReadEvent(ev, 0));
    EXPECT_EQ(ev.KeyCode, kbCtrlF8);
    ASSERT_TRUE(t.ReadEvent(ev, 0));
    EXPECT_EQ(ev.KeyCode, kbAltD);
    ASSERT_TRUE(t.ReadEvent(ev, 0));
    EXPECT_EQ(ev.KeyCode, kbEsc);
    EXPECT_FALSE(t.ReadEvent(ev, 0));
}

TEST(HeadlessTerminal, WhenEmptyHookFeedsTheNextInput) {
    HeadlessTerminal t;
    int calls = 0;
    // Runs when a read finds the queue empty. The first call pushes nothing, so that read fails;
    // what the second call pushes is returned by the very read that triggered it.
    t.SetWhenEmpty([&](HeadlessTerminal& term) {
        if (++calls == 2) term.PushKey(kbEsc, 0x1B);
    });
    TermEvent ev;
    EXPECT_FALSE(t.ReadEvent(ev, 0));
    ASSERT_TRUE(t.ReadEvent(ev, 0));
    EXPECT_EQ(ev.KeyCode, kbEsc);
}

TEST(HeadlessTerminal, ResizeKeepsWhatFitsAndQueuesAnEvent) {
    HeadlessTerminal t(10, 3);
    Put(t, 0, 0, "0123456789", 0x1E);
    Put(t, 0, 2, "bottom", 0x07);
    t.Flush();
    t.Resize(6, 2);
    EXPECT_EQ(t.Width(), 6);
    EXPECT_EQ(t.Height(), 2);
    EXPECT_EQ(t.Row(0), "012345");
    // Growing again does not bring back the cells cut off before: the new columns are blank with
    // attribute 07h, not the row's 1Eh.
    t.Resize(8, 4);
    EXPECT_EQ(t.Row(0), "012345  ");
    EXPECT_EQ(t.Row(3), "        ");
    EXPECT_EQ(t.AttrAt(7, 0), 0x07);
    TermEvent ev;
    ASSERT_TRUE(t.ReadEvent(ev, 0));
    EXPECT_EQ(ev.Kind, TermEventKind::Resize);
    // Each resize queues its own event; the two are not merged.
    ASSERT_TRUE(t.ReadEvent(ev, 0));
    EXPECT_EQ(ev.Kind, TermEventKind::Resize);
}

TEST(HeadlessTerminal, SuspendAndResume) {
    HeadlessTerminal t;
    t.Suspend();
    EXPECT_TRUE(t.Suspended());
    t.Resume();
    EXPECT_FALSE(t.Suspended());
    // The count survives Resume, so a test can tell afterwards that a suspend took place.
    EXPECT_EQ(t.SuspendCount(), 1);
    t.Beep();
    EXPECT_EQ(t.BeepCount(), 1);
}

} // namespace
