// The calculator's stack through its two buttons: editing the list in
// "StackWrite", recalling an entry with "StackRead", and what the list
// keeps across dialogs and calculators.
#include <string>

#include "platform/ui/collections.h"
#include "tests/calc/calculator_session.h"

namespace {

using StackDialogTest = CalculatorSession;

// The dialog offers the display text on the line under the list, and nothing is stored until Add
// is pressed. A second Add stores the same text again: duplicates are kept.
TEST_F(StackDialogTest, WriteOffersTheDisplayAndAddAppends) {
    ui.Type("12");
    ui.Type(">"); // the hot key of ">~>~>"
    ASSERT_TRUE(ui.Contains("StackWrite"));
    // 40 x 15, centred.
    EXPECT_EQ(ui.Term().CharAt(StackLeft, StackTop), 0xC9);
    // The last cell of a 40 x 15 frame is 39 columns and 14 rows from its first. With the other
    // corner this fixes both size and position, on which the coordinates used by StackPress and
    // Entry depend.
    EXPECT_EQ(ui.Term().CharAt(StackLeft + 39, StackTop + 14), 0xBC);
    EXPECT_EQ(StackLineText(), "12");
    EXPECT_EQ(Entry(0), "<empty>");
    StackPress(AddAt);
    EXPECT_EQ(Entry(0), "12");
    StackPress(AddAt);
    EXPECT_EQ(Entry(1), "12");
    int Count = -1;
    // The list is read inside ui.Call. The start value -1 cannot be mistaken for a count if the
    // lambda does not run.
    ui.Call([&] { Count = CalcStack->Count(); });
    EXPECT_EQ(Count, 2);
}

TEST_F(StackDialogTest, InsAppendsToAnEmptyListAndGoesBeforeTheFocusedEntry) {
    ui.Type("1");
    Press(WriteAt);
    StackPress(InsAt);
    EXPECT_EQ(Entry(0), "1");
    StackPress(OkAt);

    // Without Clear the next digit would continue the number still on the display and make it 12.
    Press(ClearAt);
    ui.Type("2");
    Press(WriteAt);
    // The list has the focus, on its first entry.
    StackPress(InsAt);
    EXPECT_EQ(Entry(0), "2");
    EXPECT_EQ(Entry(1), "1");
    ui.Key(kbEsc);

    Press(ClearAt);
    ui.Type("3");
    Press(WriteAt);
    // Moves the focus from "2" to "1", so Ins puts "3" between them. With the focus left on the
    // first entry the order would be 3, 2, 1.
    ui.Key(kbDown);
    StackPress(InsAt);
    EXPECT_EQ(Entry(0), "2");
    EXPECT_EQ(Entry(1), "3");
    EXPECT_EQ(Entry(2), "1");
}

TEST_F(StackDialogTest, RepAndDelOnAnEmptyListDoNothing) {
    ui.Type("3");
    Press(WriteAt);
    StackPress(RepAt);
    StackPress(DelAt);
    EXPECT_EQ(Entry(0), "<empty>");
    int Count = -1;
    // "<empty>" is only what an empty list shows. The count proves that it is no stored entry
    // which Rep or Del could act on.
    ui.Call([&] { Count = CalcStack->Count(); });
    EXPECT_EQ(Count, 0);
    // The dialog still works.
    StackPress(AddAt);
    EXPECT_EQ(Entry(0), "3");
}

// Builds the list 1, 2 and edits its second entry. No Clear is needed between the steps: "+1="
// works on the displayed 1, and a digit typed after "=" starts a new number.
TEST_F(StackDialogTest, RepAndDelActOnTheFocusedEntry) {
    ui.Type("1");
    Store();
    ui.Type("+1=");
    Store(); // 2
    ui.Type("9");
    Press(WriteAt);
    ui.Key(kbDown);
    // Rep overwrites in place, so the list keeps its length and the third row stays blank.
    StackPress(RepAt);
    EXPECT_EQ(Entry(0), "1");
    EXPECT_EQ(Entry(1), "9");
    EXPECT_EQ(Entry(2), "");
    StackPress(DelAt);
    EXPECT_EQ(Entry(0), "1");
    EXPECT_EQ(Entry(1), "");
    // The focus fell back to the last entry that is left.
    StackPress(DelAt);
    EXPECT_EQ(Entry(0), "<empty>");
}

// Edits go straight into the list, and leaving the dialog by Cancel or Esc does not undo them. The
// second half adds "6" behind the "5" kept from the first.
TEST_F(StackDialogTest, ChangesSurviveCancelAndEsc) {
    ui.Type("5");
    Press(WriteAt);
    StackPress(AddAt);
    StackPress(CancelAt);
    EXPECT_FALSE(ui.Contains("StackWrite"));
    EXPECT_EQ(Shown(), "5");

    Press(ClearAt);
    ui.Type("6");
    Press(WriteAt);
    EXPECT_EQ(Entry(0), "5");
    StackPress(AddAt);
    ui.Key(kbEsc);
    EXPECT_FALSE(ui.Contains("StackWrite"));

    Press(WriteAt);
    EXPECT_EQ(Entry(0), "5");
    EXPECT_EQ(Entry(1), "6");
}

TEST_F(StackDialogTest, TheListGoesWithTheCalculator) {
    ui.Type("5");
    Store();
    // Here Esc goes to the calculator itself, as Store has already closed the stack dialog.
    // CalcStack is null from then on, so it may be followed only while a calculator is open.
    ui.Key(kbEsc);
    ASSERT_TRUE(Closed);
    EXPECT_EQ(CalcStack, nullptr);
    Open();
    Press(WriteAt);
    EXPECT_EQ(Entry(0), "<empty>");
}

// The sign is held apart from the text of the number, and only the text goes into the stack. Clear
// also drops the minus, so the recalled 5 appears as positive.
TEST_F(StackDialogTest, ANegativeNumberIsStoredAsItsMagnitude) {
    ui.Type("5_");
    ASSERT_EQ(Shown(), "-5");
    Press(WriteAt);
    EXPECT_EQ(StackLineText(), "5");
    StackPress(AddAt);
    EXPECT_EQ(Entry(0), "5");
    StackPress(OkAt);

    Press(ClearAt);
    Press(ReadAt);
    ui.Type(" ");
    StackPress(OkAt);
    EXPECT_EQ(Shown(), "5");
}

TEST_F(StackDialogTest, AScientificTextKeepsItsLeadingBlank) {
    ui.Type("123456*1=");
    ASSERT_EQ(Shown(), "1.23456000000000E+0005");
    Store();
    Press(WriteAt);
    // Reads the raw row because Shown and Entry trim blanks. The 24 columns are the 23 characters
    // of the scientific text, its leading blank included, and one cell of padding.
    EXPECT_EQ(ui.Term().RowText(StackTop + 2, StackLeft + 3, 24), " 1.23456000000000E+0005 ");
    std::string Stored;
    ui.Call([&] { Stored = *CalcStack->AtAs<std::string>(0); });
    EXPECT_EQ(Stored, " 1.23456000000000E+0005");
    ui.Key(kbEsc);

    // Recalled, it is the same number again.
    Press(ClearAt);
    Press(ReadAt);
    ui.Type(" ");
    EXPECT_EQ(StackLineText(), " 1.23456000000000E+0005");
    // The display row has 29 columns: 5 of padding, 1 for the sign and 23 for the text. As the
    // text begins with a blank itself, 7 blanks come before the digits.
    ui.Key(kbEnter);
    // The blank sign, then the text with its own blank.
    EXPECT_EQ(DisplayRow(), std::string(7, ' ') + "1.23456000000000E+0005");
    ui.Type("+1=");
    EXPECT_EQ(Shown(), "1.23457000000000E+0005");
}

TEST_F(StackDialogTest, ReadHasNoEditingButtonsAndCancelOrEscKeepTheDisplay) {
    ui.Type("7");
    Store();
    Press(ClearAt);
    // A display that differs from the stored 7 makes an unwanted recall visible.
    ui.Type("9");

    Press(ReadAt);
    ASSERT_TRUE(ui.Contains("StackRead"));
    for (const char* Absent : {"Add", "Ins", "Rep", "Del"})
        EXPECT_FALSE(ui.Contains(Absent)) << Absent;
    // The line starts blank here, unlike in "StackWrite", and is filled once an entry is picked.
    // Even a picked entry reaches the display only through Ok or Enter.
    EXPECT_EQ(StackLineText(), "");
    ui.Type(" ");
    EXPECT_EQ(StackLineText(), "7");
    StackPress(CancelAt);
    EXPECT_FALSE(ui.Contains("StackRead"));
    EXPECT_EQ(Shown(), "9");

    Press(ReadAt);
    ui.Type(" ");
    ui.Key(kbEsc);
    EXPECT_FALSE(ui.Contains("StackRead"));
    EXPECT_EQ(Shown(), "9");
}

TEST_F(StackDialogTest, EnterAndOkRecallTheHighlightedEntry) {
    ui.Type("1");
    Store();
    ui.Type("+1=");
    Store(); // 2
    ui.Type("+1=");
    Store(); // 3
    Press(ClearAt);

    // Enter on the entry the arrows moved to, with nothing picked.
    ui.Type("9");
    Press(ReadAt);
    ui.Key(kbDown);
    ui.Key(kbEnter); // "~O~k", the default while the list has the focus
    EXPECT_FALSE(ui.Contains("StackRead"));
    EXPECT_EQ(Shown(), "2");
    // Shows that the recalled text is taken as a number and not just drawn: 2 + 1 gives 3.
    ui.Type("+1=");
    EXPECT_EQ(Shown(), "3");

    // Enter on the entry highlighted at opening.
    Press(ReadAt);
    ui.Key(kbEnter);
    EXPECT_EQ(Shown(), "1");

    // "~O~k" after moving on from a picked entry: the highlighted one.
    Press(ReadAt);
    ui.Type(" ");
    EXPECT_EQ(StackLineText(), "1");
    // Two steps down from "1" highlight "3" while "1" remains the picked entry. Ok must follow the
    // highlight, so the display shows 3.
    ui.Key(kbDown);
    ui.Key(kbDown);
    StackPress(OkAt);
    EXPECT_EQ(Shown(), "3");
}

TEST_F(StackDialogTest, OkOnAnEmptyListKeepsTheDisplay) {
    ui.Type("9");
    Press(ReadAt);
    // Enter closes the dialog as usual, but with no entry to recall the text "<empty>" must not
    // reach the display.
    ui.Key(kbEnter);
    EXPECT_FALSE(ui.Contains("StackRead"));
    EXPECT_EQ(Shown(), "9");
}

TEST_F(StackDialogTest, ReadPutsThePickedEntryOnTheDisplay) {
    ui.Type("1");
    Store();
    ui.Type("+1=");
    Store(); // 2
    Press(ClearAt);

    // Picked by Space.
    Press(ReadAt);
    ui.Key(kbDown);
    ui.Type(" ");
    EXPECT_EQ(StackLineText(), "2");
    StackPress(OkAt);
    EXPECT_EQ(Shown(), "2");

    // Picked by a double click.
    Press(ReadAt);
    // The cell lies in the first list row, one column right of where Entry starts reading. The
    // double click picks the entry without closing the dialog, so Ok is still needed.
    ui.DoubleClick(StackLeft + 4, StackTop + 2);
    EXPECT_EQ(StackLineText(), "1");
    StackPress(OkAt);
    EXPECT_EQ(Shown(), "1");
}

// A recall replaces the digits but keeps the sign already set: -3 becomes -12. The entry stays
// open, so "4" makes it -124, and adding 1 gives -123.
TEST_F(StackDialogTest, ARecalledTextContinuesTheEntryWithItsSign) {
    ui.Type("12");
    Store();
    Press(ClearAt);
    ui.Type("3_");
    Press(ReadAt);
    ui.Type(" ");
    StackPress(OkAt);
    EXPECT_EQ(Shown(), "-12");
    ui.Type("4");
    EXPECT_EQ(Shown(), "-124");
    ui.Type("+1=");
    EXPECT_EQ(Shown(), "-123");
}

TEST_F(StackDialogTest, LowMemoryRefusesAddAndIns) {
    ui.Type("5");
    Press(WriteAt);
    // The installed function answers true on each call, which stands for low memory. It stays in
    // force until ResetMemoryService below, or until TearDown if the test ends early.
    SetMemoryService(MemoryService{{}, [] { return true; }});
    // Ins is tried on the still empty list, where it would append, so "<empty>" afterwards shows
    // for both buttons that nothing was stored.
    for (const TButtonAt Button : {AddAt, InsAt}) {
        StackPress(Button);
        EXPECT_TRUE(ui.Contains("LowMemory!"));
        EXPECT_TRUE(ui.Contains("Error"));
        ui.Key(kbEnter);
        EXPECT_FALSE(ui.Contains("LowMemory!"));
        EXPECT_TRUE(ui.Contains("StackWrite"));
        EXPECT_EQ(Entry(0), "<empty>");
    }
    ResetMemoryService();
    // The same dialog, never closed in between, stores the text as soon as memory is available
    // again.
    StackPress(AddAt);
    EXPECT_EQ(Entry(0), "5");
}

} // namespace
