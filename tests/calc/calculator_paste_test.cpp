// A paste into the calculator is a number or nothing: never a row of button
// presses.
#include <string>

#include "tests/calc/calculator_session.h"

namespace {

// Checks pasted text at two levels: the engine called directly, then the open calculator dialog
// fed through the terminal. In the table each case types 12 first, so a refused paste shows as an
// unchanged " 12" and an accepted one replaces it. The dialog test then checks the message for a
// refusal and that a later paste still works as an operand.
TEST(CalcEnginePaste, OnlyASignDigitsAndOnePointMakeANumber) {
    struct Case {
        const char* Pasted;
        bool Taken;
        const char* Shown; // SignedText after it; before it "12" was typed
    } const Cases[] = {
        {"345", true, " 345"},
        {"-12.5\r\n", true, "-12.5"},
        {"  +0.25 ", true, " 0.25"},
        {".5", true, " 0.5"},
        {"007", true, " 7"},
        {"12 345", false, " 12"},
        {"1.2.3", false, " 12"},
        {"3+4", false, " 12"},
        {"1e5", false, " 12"},
        {"-", false, " 12"},
        {"", false, " 12"},
        {"N10 G01", false, " 12"},
        {"12345678901234567890123456789", false, " 12"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Pasted);
        InitRealFunctions();
        ResetCalcEngineState();
        TCalcEngine Engine;
        Engine.ClearCalculator();
        Engine.ProcessKey('1');
        Engine.ProcessKey('2');
        EXPECT_EQ(Engine.EnterPasted(C.Pasted), C.Taken);
        EXPECT_EQ(Engine.SignedText(), C.Shown);
    }
    // A pasted number is an operand like a typed one.
    TCalcEngine Engine;
    Engine.ClearCalculator();
    ASSERT_TRUE(Engine.EnterPasted("-2.5"));
    Engine.ProcessKey('*');
    ASSERT_TRUE(Engine.EnterPasted("4"));
    Engine.ProcessKey('=');
    // The sign takes the first column, which is a blank for a value that is not negative, as in "
    // 345".
    EXPECT_EQ(Engine.SignedText(), "-10");
}

using CalculatorPaste = CalculatorSession;

TEST_F(CalculatorPaste, APasteThatIsNoNumberIsRefusedWithAMessage) {
    auto paste = [&](const std::string& text) {
        // The two escape sequences are the terminal's bracketed paste markers, which tell a paste
        // from typed keys.
        ui.Input([&](HeadlessTerminal& t) { t.PushInput("\x1b[200~" + text + "\x1b[201~"); });
    };
    ui.Type("9");
    paste("12 345");
    EXPECT_TRUE(ui.Contains("Only a number can be pasted here.")) << ui.Text();
    ui.Key(kbEnter);
    EXPECT_FALSE(ui.Contains("Only a number"));
    EXPECT_EQ(Shown(), "9") << "nothing of the paste was pressed";
    paste("12.5\n");
    EXPECT_EQ(Shown(), "12.5");
    ui.Type("+");
    paste("1");
    // Enter completes the sum here: 12.5 + 1 gives 13.5.
    ui.Key(kbEnter);
    EXPECT_EQ(Shown(), "13.5");
}

} // namespace
