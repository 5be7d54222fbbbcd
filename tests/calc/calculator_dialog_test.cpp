// The calculator dialog on the screen: its layout, how keys and buttons
// reach the engine, INV, the angle mode and the locked error state.
#include <string>
#include <vector>

#include "program/commands.h"
#include "tests/calc/calculator_session.h"

namespace {

using CalculatorDialogTest = CalculatorSession;

TEST_F(CalculatorDialogTest, OpensCentredWithRadAndZeroAtTheRightEnd) {
    auto& T = ui.Term();
    // Frame corners of a 44 x 18 dialog at (18, 3).
    EXPECT_EQ(T.CharAt(Left, Top), 0xC9);
    EXPECT_EQ(T.CharAt(Left + 43, Top), 0xBB);
    EXPECT_EQ(T.CharAt(Left, Top + 17), 0xC8);
    EXPECT_EQ(T.CharAt(Left + 43, Top + 17), 0xBC);
    EXPECT_NE(T.CharAt(Left - 1, Top), 0xC9);
    EXPECT_NE(T.CharAt(Left + 44, Top + 17), 0xBC);
    EXPECT_NE(T.RowText(Top, Left, 44).find("Calculator"), std::string::npos);

    EXPECT_EQ(Mode(), "Rad");
    EXPECT_EQ(DisplayRow(), std::string(28, ' ') + "0");
    // The display line has room for 30: the column after the 29 stays blank.
    EXPECT_EQ(T.RowText(Top + 2, Left + 40, 1), " ");
}

TEST_F(CalculatorDialogTest, KeypadTitlesStandWhereTheirButtonsAre) {
    struct {
        int X1, Y1;
        const char* Bytes;
    } const Cases[] = {
        {6, 4, "\x1B"},  {11, 4, "%"},     {16, 4, "\xF1"},    {1, 6, "7"},     {6, 6, "8"},
        {11, 6, "9"},    {16, 6, "/"},     {1, 8, "4"},        {6, 8, "5"},     {11, 8, "6"},
        {16, 8, "*"},    {1, 10, "1"},     {6, 10, "2"},       {11, 10, "3"},   {16, 10, "-"},
        {1, 12, "0"},    {6, 12, "."},     {11, 12, "="},      {16, 12, "+"},   {1, 14, "\xE3"},
        {6, 14, "\xFB"}, {11, 14, "\xFD"}, {16, 14, "!"},      {21, 4, "RAD"},  {28, 4, "GRD"},
        {35, 4, "INV"},  {21, 6, "SIN"},   {28, 6, "COS"},     {35, 6, "TAN"},  {21, 8, "LN "},
        {28, 8, "EXP"},  {35, 8, "LOG"},   {21, 10, "SIH"},    {28, 10, "COH"}, {35, 10, "TAH"},
        {21, 12, "1/X"}, {28, 12, "X^Y"},  {35, 12, "Y\xFBX"}, {28, 14, "<<<"}, {35, 14, ">>>"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << "button at " << C.X1 << "," << C.Y1);
        const std::string Want = C.Bytes;
        EXPECT_EQ(ui.Term().RowBytes(Top + C.Y1, Left + C.X1 + 2, static_cast<int>(Want.size())),
                  Want);
    }
}

TEST_F(CalculatorDialogTest, KeyHintByteForByte) {
    const std::string Hint = "\xE3:P  \xFD:`  \xFB:@  \x1B:BackSpace";
    ASSERT_EQ(Hint.size(), 26u);
    EXPECT_EQ(ui.Term().RowBytes(Top + 16, Left + 2, 40), std::string(Hint).append(14, ' '));
}

// Each key the engine knows, once typed and once by its button.
TEST_F(CalculatorDialogTest, TypingAKeyAndClickingItsButtonDoTheSame) {
    struct Case {
        const char* Before; // typed first
        uint16_t KeyCode;
        char CharCode;
        TButtonAt Button;
        const char* After; // typed last
        const char* Shows;
    };
    std::vector<Case> Cases = {
        {"12", kbBack, 8, {6, 4}, "", "1"},
        {"50+10", '%', '%', {11, 4}, "", "55"},
        {"5", '_', '_', {16, 4}, "", "-5"},
        {"8", '/', '/', {16, 6}, "2=", "4"},
        {"3", '*', '*', {16, 8}, "4=", "12"},
        {"9", '-', '-', {16, 10}, "12=", "-3"},
        {"1", '.', '.', {6, 12}, "5", "1.5"},
        {"2+3", '=', '=', {11, 12}, "", "5"},
        {"2", '+', '+', {16, 12}, "3=", "5"},
        {"", 'p', 'p', {1, 14}, "", "3.1415926536"},
        {"9", '@', '@', {6, 14}, "", "3"},
        {"3", '`', '`', {11, 14}, "", "9"},
        {"5", '!', '!', {16, 14}, "", "120"},
        {"30", 's', 's', {21, 6}, "", "-0.9880316241"},
        {"3", 'c', 'c', {28, 6}, "", "-0.9899924966"},
        {"1", 't', 't', {35, 6}, "", "1.5574077247"},
        {"2", 'l', 'l', {21, 8}, "", "0.6931471806"},
        {"1", 'e', 'e', {28, 8}, "", "2.7182818285"},
        {"1000", 'g', 'g', {35, 8}, "", "3"},
        {"1", 'i', 'i', {21, 10}, "", "1.1752011936"},
        {"0", 'o', 'o', {28, 10}, "", "1"},
        {"0.5", 'a', 'a', {35, 10}, "", "0.4621171573"},
        {"4", 'x', 'x', {21, 12}, "", "0.25"},
        {"2", '^', '^', {28, 12}, "10=", "1024"},
        {"27", 'y', 'y', {35, 12}, "3=", "3"},
    };
    const TButtonAt Digits[10] = {{1, 12}, {1, 10}, {6, 10}, {11, 10}, {1, 8},
                                  {6, 8},  {11, 8}, {1, 6},  {6, 6},   {11, 6}};
    std::vector<std::string> DigitTexts;
    for (int D = 0; D < 10; ++D) DigitTexts.push_back(std::string("1").append(std::to_string(D)));
    for (int D = 0; D < 10; ++D) {
        const char C = static_cast<char>('0' + D);
        Cases.push_back({"1", static_cast<uint16_t>(C), C, Digits[D], "", DigitTexts[D].c_str()});
    }

    for (const auto& C : Cases) {
        for (const bool Click : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << C.Before << " then key " << C.CharCode
                         << (Click ? " clicked" : " typed") << " then " << C.After);
            ui.Command(cmCalcClear);
            ASSERT_EQ(Shown(), "0");
            ui.Type(C.Before);
            if (Click)
                Press(C.Button);
            else
                ui.Key(C.KeyCode, static_cast<uint8_t>(C.CharCode));
            ui.Type(C.After);
            EXPECT_EQ(Shown(), C.Shows);
        }
    }
}

TEST_F(CalculatorDialogTest, EnterIsEqualsWhereverTheFocusIsSpacePressesTheFocusedButton) {
    // At opening the focus rests on the blank clear button: Enter is "="
    // all the same, and Space presses that button.
    ui.Type("2+3");
    ui.Key(kbEnter);
    EXPECT_EQ(Shown(), "5");
    ui.Type("57 ");
    EXPECT_EQ(Shown(), "0");
    // Typing went through the hot keys without taking the focus from it.
    ui.Type("7 ");
    EXPECT_EQ(Shown(), "0");
    // A click focuses the button it presses; Enter still completes the sum
    // and Space presses the button again.
    Press(SevenAt);
    EXPECT_EQ(Shown(), "7");
    ui.Type("+1");
    ui.Key(kbEnter);
    EXPECT_EQ(Shown(), "8");
    ui.Type(" ");
    EXPECT_EQ(Shown(), "7");
    ui.Type(" ");
    EXPECT_EQ(Shown(), "77");
    // And again after the next operator.
    ui.Type("*2");
    ui.Key(kbEnter);
    EXPECT_EQ(Shown(), "154");
}

TEST_F(CalculatorDialogTest, TwoPlusThreeTimesFourTypedShowsTwenty) {
    ui.Type("2+3*4=");
    EXPECT_EQ(DisplayRow(), std::string(27, ' ') + "20");
}

TEST_F(CalculatorDialogTest, EscClosesTheCalculator) {
    ui.Key(kbEsc);
    EXPECT_TRUE(Closed);
    EXPECT_EQ(Result, cmCancel);
    EXPECT_FALSE(ui.Contains("Calculator"));
}

TEST_F(CalculatorDialogTest, InvDimsUntilAFunctionUsesOrDropsIt) {
    ASSERT_FALSE(InvDimmed());
    ui.Type("0.5");
    Press(InvAt);
    EXPECT_TRUE(InvDimmed());
    // V, the hot key of the dimmed button, reaches the engine and keeps INV.
    ui.Type("v");
    EXPECT_TRUE(InvDimmed());
    EXPECT_EQ(Shown(), "0.5");
    Press(SinAt);
    EXPECT_EQ(Shown(), "0.5235987756"); // the arcsine
    EXPECT_FALSE(InvDimmed());

    // Any other function gives up INV and works as without it.
    ui.Type("2");
    Press(InvAt);
    ASSERT_TRUE(InvDimmed());
    Press(LnAt);
    EXPECT_EQ(Shown(), "0.6931471806");
    EXPECT_FALSE(InvDimmed());
    // The plain sine again: INV was not left armed.
    ui.Type("30");
    Press(SinAt);
    EXPECT_EQ(Shown(), "-0.9880316241");
}

TEST_F(CalculatorDialogTest, InvArmedAtClosingIsUsableAtTheNextOpening) {
    Press(InvAt);
    ASSERT_TRUE(InvDimmed());
    ui.Key(kbEsc);
    ASSERT_TRUE(Closed);
    Open();
    EXPECT_FALSE(InvDimmed());
    ui.Type("0.5");
    Press(SinAt);
    EXPECT_EQ(Shown(), "0.4794255386"); // the plain sine: INV is disarmed
    Press(InvAt);
    EXPECT_TRUE(InvDimmed());
}

TEST_F(CalculatorDialogTest, RadAndGrdChangeOnlyTheModeLine) {
    ui.Type("30");
    Press(GrdAt);
    EXPECT_EQ(Mode(), "Grd");
    EXPECT_EQ(Shown(), "30");
    Press(SinAt);
    EXPECT_EQ(Shown(), "0.5");
    Press(RadAt);
    EXPECT_EQ(Mode(), "Rad");
    EXPECT_EQ(Shown(), "0.5");
    ui.Type("30s");
    EXPECT_EQ(Shown(), "-0.9880316241");
    // Their hot keys.
    ui.Type("d");
    EXPECT_EQ(Mode(), "Grd");
    ui.Type("r");
    EXPECT_EQ(Mode(), "Rad");
}

TEST_F(CalculatorDialogTest, AfterDivisionByZeroOnlyClearModesAndInvAct) {
    ui.Type("8/0=");
    ASSERT_EQ(Shown(), "Division By Zero");
    ui.Type("5+s");
    Press(SevenAt);
    Press(SinAt);
    Press(PiAt);
    ui.Key(kbBack, 8);
    EXPECT_EQ(Shown(), "Division By Zero");

    // The stack buttons open nothing.
    Press(WriteAt);
    EXPECT_FALSE(ui.Contains("StackWrite"));
    Press(ReadAt);
    EXPECT_FALSE(ui.Contains("StackRead"));
    EXPECT_EQ(Shown(), "Division By Zero");

    Press(GrdAt);
    EXPECT_EQ(Mode(), "Grd");
    Press(RadAt);
    EXPECT_EQ(Mode(), "Rad");
    // By its hot key, so that the button does not keep the focus colour.
    ui.Type("v");
    EXPECT_TRUE(InvDimmed());
    // An ignored key still gives up INV.
    ui.Type("5");
    EXPECT_FALSE(InvDimmed());
    EXPECT_EQ(Shown(), "Division By Zero");

    Press(ClearAt);
    EXPECT_EQ(Shown(), "0");
    ui.Type("7");
    EXPECT_EQ(Shown(), "7");
}

} // namespace
