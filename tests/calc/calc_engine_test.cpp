#include "calc/calc_engine.h"

#include "calc/real_functions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

class RecordingObserver : public TCalcObserver {
public:
    std::vector<std::string> Lines;
    int InvReleases = 0;
    void DisplayChanged(const std::string& Line) override { Lines.push_back(Line); }
    void InvReleased() override { ++InvReleases; }
};

class CalcEngineTest : public testing::Test {
protected:
    void SetUp() override {
        InitRealFunctions();
        ResetCalcEngineState();
        Engine.SetObserver(&Observer);
        Engine.ClearCalculator();
    }
    void TearDown() override { ResetCalcEngineState(); }

    // Keys separated by blanks; a word of several characters is typed
    // character by character, except for these words:
    //   INV    the INV button (arms INV, as the dialog does)
    //   BS     Backspace    ENTER  Enter    SP  a blank    NUL  key code 0
    //   CLR    the clear button
    //   RCL:t  a number recalled from the stack: DisplayText becomes t
    //   RCLSP:t  the same for a text stored with its leading blank
    void Keys(const std::string& Sequence) {
        std::istringstream In(Sequence);
        std::string W;
        while (In >> W) {
            if (W == "INV") {
                InvArmed = true;
            } else if (W == "BS") {
                Engine.ProcessKey(kbCalcBackspace);
            } else if (W == "ENTER") {
                Engine.ProcessKey(kbCalcEnter);
            } else if (W == "SP") {
                Engine.ProcessKey(' ');
            } else if (W == "NUL") {
                Engine.ProcessKey('\0');
            } else if (W == "CLR") {
                Engine.ClearCalculator();
            } else if (W.rfind("RCL:", 0) == 0) {
                Engine.DisplayText = W.substr(4, 30);
                Engine.RefreshDisplay();
            } else if (W.rfind("RCLSP:", 0) == 0) {
                Engine.DisplayText = " " + W.substr(6, 29);
                Engine.RefreshDisplay();
            } else {
                for (char C : W) Engine.ProcessKey(C);
            }
        }
    }

    // The line the display shows for a sign and text: right-aligned in 29,
    // a "-" in the place of a scientific text's leading blank.
    static std::string Line(char Sign, const std::string& Text) {
        std::string L =
            Sign == '-' && !Text.empty() && Text[0] == ' ' ? "-" + Text.substr(1) : Sign + Text;
        return std::string(L.size() < 29 ? 29 - L.size() : 0, ' ') + L;
    }

    TCalcEngine Engine;
    RecordingObserver Observer;
};

struct KeyCase {
    const char* Keys;
    std::uint8_t Mode; // AngleMode: 0 radians, 1 degrees
    char Sign;
    const char* Text;
    std::uint8_t State;
};

constexpr std::uint8_t Rad = 0, Grd = 1;

const KeyCase KeyCases[] = {
    // Immediate execution, one pending operator.
    {"2 + 3 =", Rad, ' ', "5", esResult},
    {"2 + 3 * 4 =", Rad, ' ', "20", esResult},
    {"5 + * 3 =", Rad, ' ', "15", esResult},
    {"2 + 3 = * 4 =", Rad, ' ', "20", esResult},
    {"1 + 2 = =", Rad, ' ', "3", esResult},
    {"5 + =", Rad, ' ', "5", esResult},
    {"9 - 12 =", Rad, '-', "3", esResult},
    {"2 + 3 ENTER", Rad, ' ', "5", esResult},
    {"2 + 3 ENTER + 1 ENTER", Rad, ' ', "6", esResult},
    // = with nothing pending keeps the number as typed; an operation formats it.
    {"7 =", Rad, ' ', "7", esResult},
    {"7. =", Rad, ' ', "7.", esResult},
    {"7 * 1 =", Rad, ' ', "7", esResult},
    {"7. * 1 =", Rad, ' ', "7", esResult},
    {"1 / 3 =", Rad, ' ', "0.3333333333", esResult},
    {"2 / 3 =", Rad, ' ', "0.6666666667", esResult},
    // What enters the next operation is the value as displayed: one third
    // as shown, and 3.1415926536 rather than pi (the real nearest to that
    // decimal, times 1E6, shows its own noise; pi would give
    // 3.14159265358830E+0006).
    {"1 / 3 = * 3 =", Rad, ' ', "0.9999999999", esResult},
    {"P * 1000000 =", Rad, ' ', " 3.14159265359879E+0006", esResult},
    // Percent.
    {"50 + 10 %", Rad, ' ', "55", esResult},
    {"50 - 10 %", Rad, ' ', "45", esResult},
    {"200 * 5 %", Rad, ' ', "10", esResult},
    {"200 / 5 %", Rad, ' ', "4000", esResult},
    {"5 %", Rad, ' ', "5", esResult},
    {"2 ^ 3 %", Rad, ' ', "8", esResult},
    // Powers and roots.
    {"2 ^ 10 =", Rad, ' ', "1024", esResult},
    {"27 Y 3 =", Rad, ' ', "3", esResult},
    {"27 _ Y 3 =", Rad, '-', "3", esResult},
    {"8 _ ^ 0.5 =", Rad, ' ', "Argument<0", esError},
    {"16 Y 0 =", Rad, ' ', "Argument error", esError},
    {"2 ^ 40000 =", Rad, ' ', "Argument out of limits", esError},
    {"2 ^ 200 =", Rad, ' ', "OverFlow", esError},
    // A function key applies at once and does not apply the pending operator.
    {"2 + 9 @ =", Rad, ' ', "3", esResult},
    {"2 + 9 @ + 1 =", Rad, ' ', "4", esResult},
    {"5 + 3 @ =", Rad, ' ', "1.7320508076", esResult},
    // Scientific notation from 100000 on; a positive text has a leading blank.
    {"100000 * 1 =", Rad, ' ', " 1.00000000000000E+0005", esResult},
    {"99999.5 * 1 =", Rad, ' ', "99999.5", esResult},
    {"123456 * 1 =", Rad, ' ', " 1.23456000000000E+0005", esResult},
    {"123456 * 1 = + 1 =", Rad, ' ', " 1.23457000000000E+0005", esResult},
    {"400000 _ * 1 =", Rad, '-', "4.00000000000000E+0005", esResult},
    {"400000 _ * 1 = + 1 =", Rad, '-', "3.99999000000000E+0005", esResult},
    // Negating a scientific result: the sign takes the place of the blank,
    // so the number reads back as itself, whatever its form.
    {"123456 * 1 = _", Rad, '-', " 1.23456000000000E+0005", esResult},
    {"123456 * 1 = _ + 1 =", Rad, '-', "1.23455000000000E+0005", esResult},
    {"123456 * 1 = _ _ + 1 =", Rad, ' ', " 1.23457000000000E+0005", esResult},
    {"123456 * 1 = _ * 2 =", Rad, '-', "2.46912000000000E+0005", esResult},
    {"5 _ RCLSP:1.23456000000000E+0005 + 1 =", Rad, '-', "1.23455000000000E+0005", esResult},
    {"2 _ * 5 = _ + 1 =", Rad, ' ', "11", esResult},
    // Tiny values show 0, keep their sign, and are used as 0.
    {"0.00000000004 * 1 =", Rad, ' ', "0", esResult},
    {"0.00000000004 _ * 1 =", Rad, '-', "0", esResult},
    {"0.00000000004 _ * 1 = + 5 =", Rad, ' ', "5", esResult},
    {"0.00000000006 * 1 =", Rad, ' ', "0.0000000001", esResult},
    // Entry.
    {"0 0 0", Rad, ' ', "0", esEntry},
    {"007", Rad, ' ', "7", esEntry},
    {".", Rad, ' ', "0.", esEntry},
    {". 5", Rad, ' ', "0.5", esEntry},
    {"1 . 2 . 3", Rad, ' ', "1.23", esEntry},
    {"11111111111111111111111111111", Rad, ' ', "1111111111111111111111111111", esEntry},
    {"11111111111111111111111111111 . 5", Rad, ' ', "1111111111111111111111111111.", esEntry},
    {"12 BS", Rad, ' ', "1", esEntry},
    {"1 BS", Rad, ' ', "0", esEntry},
    {"12.5 BS BS", Rad, ' ', "12", esEntry},
    {"BS", Rad, ' ', "0", esEntry},
    {"5 RCL: BS", Rad, ' ', "0", esEntry},
    {"2 + 3 = BS", Rad, ' ', "0", esEntry},
    {"5 _ BS", Rad, '-', "0", esEntry},
    {"P", Rad, ' ', "3.1415926536", esEntry},
    {"P 2", Rad, ' ', "3.14159265362", esEntry},
    {"P BS", Rad, ' ', "3.141592653", esEntry},
    {"5 _ P", Rad, ' ', "3.1415926536", esEntry},
    // The sign.
    {"5 _", Rad, '-', "5", esEntry},
    {"5 _ _", Rad, ' ', "5", esEntry},
    {"5 _ + 2 =", Rad, '-', "3", esResult},
    {"9 @ _ + 1 =", Rad, '-', "2", esResult},
    {"5 _ 3", Rad, '-', "53", esEntry},
    // Keys without an action.
    {"5 SP", Rad, ' ', "5", esEntry},
    {"5 Q 6", Rad, ' ', "56", esEntry},
    {"5 U V W NUL", Rad, ' ', "5", esEntry},
    {"5 \xE3 ~", Rad, ' ', "5", esEntry},
    // Operator errors lock the engine until clear.
    {"8 / 0 =", Rad, ' ', "Division By Zero", esError},
    {"8 / 0 = 5 + @ S = _ . BS P", Rad, ' ', "Division By Zero", esError},
    {"8 / 0 = SP", Rad, ' ', "Division By Zero", esError},
    {"8 / 0 = CLR", Rad, ' ', "0", esResult},
    {"8 / 0 = CLR 2 + 3 =", Rad, ' ', "5", esResult},
    // Function errors do not lock; the message reads as 0.
    {"4 _ @", Rad, ' ', "Argument<0", esResult},
    {"4 _ @ 9", Rad, ' ', "9", esEntry},
    {"4 _ @ + 2 =", Rad, ' ', "2", esResult},
    {"0 X", Rad, ' ', "Division By Zero", esResult},
    {"0 X 5", Rad, ' ', "5", esEntry},
    {"0 L", Rad, ' ', "Argument<=0", esResult},
    {"5 _ L", Rad, ' ', "Argument<=0", esResult},
    {"33 !", Rad, ' ', "OverFlow", esResult},
    {"2.5 !", Rad, ' ', "Argument<0", esResult},
    {"1 _ !", Rad, ' ', "Argument<=0", esResult},
    {"13100000000000000000 `", Rad, ' ', "OverFlow", esResult},
    {"88.03 E", Rad, ' ', "OverFlow", esResult},
    {"89 A", Rad, ' ', "OverFlow", esResult},
    // Below -LnMax only what lies beyond the range of a real overflows.
    {"89 _ A", Rad, '-', "1", esResult},
    {"88.5 _ I", Rad, '-', "1.36154391253415E+0038", esResult},
    {"88.5 _ O", Rad, ' ', " 1.36154391253415E+0038", esResult},
    {"89 _ I", Rad, ' ', "OverFlow", esResult},
    {"89 _ O", Rad, ' ', "OverFlow", esResult},
    // arsinh is odd: a large negative argument no longer cancels (the
    // real nearest to 46.74484904044 shows a 5 in its tenth decimal).
    {"100000000000000000000 _ INV I", Rad, '-', "46.7448490405", esResult},
    {"0 G", Rad, ' ', "Argument<=0", esResult},
    {"2 INV S", Rad, ' ', "Argument out of limits", esResult},
    {"1.5 INV C", Rad, ' ', "Argument out of limits", esResult},
    {"0.5 INV O", Rad, ' ', "Argument error", esResult},
    {"1 INV A", Rad, ' ', "Argument error", esResult},
    // Functions.
    {"9 @", Rad, ' ', "3", esResult},
    {"2 @", Rad, ' ', "1.4142135624", esResult},
    {"1.5 `", Rad, ' ', "2.25", esResult},
    {"1 L", Rad, ' ', "0", esResult},
    {"1 E", Rad, ' ', "2.7182818285", esResult},
    {"1000 G", Rad, ' ', "3", esResult},
    {"4 X", Rad, ' ', "0.25", esResult},
    {"5 !", Rad, ' ', "120", esResult},
    {"1 I", Rad, ' ', "1.1752011936", esResult},
    {"0 O", Rad, ' ', "1", esResult},
    {"88 A", Rad, ' ', "1", esResult},
    {"0.5 A", Rad, ' ', "0.4621171573", esResult},
    {"0.5 INV I", Rad, ' ', "0.4812118251", esResult},
    {"1 INV O", Rad, ' ', "0", esResult},
    {"2 INV O", Rad, ' ', "1.3169578969", esResult},
    {"0.5 INV A", Rad, ' ', "0.5493061443", esResult},
    // Angles in radians.
    {"30 S", Rad, '-', "0.9880316241", esResult},
    {"0 C", Rad, ' ', "1", esResult},
    {"1 INV T", Rad, ' ', "0.7853981634", esResult},
    {"1 INV S", Rad, ' ', "1.5707963268", esResult},
    {"1 _ INV C", Rad, ' ', "3.1415926536", esResult},
    // Angles in degrees; hyperbolic keys ignore the mode.
    {"30 S", Grd, ' ', "0.5", esResult},
    {"30 s", Grd, ' ', "0.5", esResult},
    {"0.5 INV S", Grd, ' ', "30", esResult},
    {"60 C", Grd, ' ', "0.5", esResult},
    // pi/3 as a real is 7.2E-13 above pi/3; in degrees near 60, where reals
    // are 2^-34 apart, that is one real up, and the tenth decimal shows it.
    {"0.5 INV C", Grd, ' ', "60.0000000001", esResult},
    {"1 _ INV C", Grd, ' ', "180", esResult},
    {"45 T", Grd, ' ', "1", esResult},
    {"90 T", Grd, ' ', "Division By Zero", esResult},
    {"1 INV T", Grd, ' ', "45", esResult},
    {"0.5 INV I", Grd, ' ', "0.4812118251", esResult},
    // Results beyond the range of a real overflow and lock, from an
    // operator or from 1/X alike; the other function errors do not lock.
    {"9999999999999999999999999999 * 9999999999999999999999999999 =", Rad, ' ', "OverFlow",
     esError},
    {"5 RCL:1.7E38 + 5 RCL:1.7E38 =", Rad, ' ', "OverFlow", esError},
    {"5 RCL:1.7E38 _ - 5 RCL:1.7E38 =", Rad, ' ', "OverFlow", esError},
    {"5 RCL:1.7E38 / 0.5 =", Rad, ' ', "OverFlow", esError},
    {"5 RCL:1.7E38 + 5 RCL:1.7E38 %", Rad, ' ', "OverFlow", esError},
    {"5 RCL:1.7E38 * 5 RCL:1.7E38 %", Rad, ' ', "OverFlow", esError},
    {"5 RCL:1.7E38 + 5 RCL:1.7E38 = 1 + 2 =", Rad, ' ', "OverFlow", esError},
    {"5 RCL:5E-39 X", Rad, ' ', "OverFlow", esError},
    {"5 RCL:5E-39 X 7 + 1 =", Rad, ' ', "OverFlow", esError},
    {"5 RCL:5E-39 X CLR 7", Rad, ' ', "7", esEntry},
    {"5 RCL:1.7E38 + 5 RCL:1.7E38 = CLR", Rad, ' ', "0", esResult},
    // A recalled text below the range reads as 0.
    {"5 RCL:1E-40 X", Rad, ' ', "Division By Zero", esResult},
};

TEST_F(CalcEngineTest, KeySequences) {
    for (const auto& C : KeyCases) {
        SCOPED_TRACE(testing::Message() << "keys: " << C.Keys << (C.Mode ? " (degrees)" : ""));
        ResetCalcEngineState();
        AngleMode = C.Mode;
        Engine.ClearCalculator();
        Keys(C.Keys);
        EXPECT_EQ(Engine.SignChar, C.Sign);
        EXPECT_EQ(Engine.DisplayText, C.Text);
        EXPECT_EQ(static_cast<int>(Engine.EntryState), static_cast<int>(C.State));
        EXPECT_FALSE(InvArmed);
        ASSERT_FALSE(Observer.Lines.empty());
        EXPECT_EQ(Observer.Lines.back(), Line(C.Sign, C.Text));
    }
}

TEST_F(CalcEngineTest, ThirtyTwoFactorialShowsTheNoiseOfTheRealType) {
    Keys("32 !");
    EXPECT_EQ(Engine.SignChar, ' ');
    // About 2.6313083693E35; the rest is the rounding of every step.
    EXPECT_EQ(Engine.DisplayText, " 2.63130836933810E+0035");
}

TEST_F(CalcEngineTest, ClearCalculator) {
    Keys("7 + 5 _");
    Engine.ClearCalculator();
    EXPECT_EQ(Engine.EntryState, esResult);
    EXPECT_EQ(Engine.DisplayText, "0");
    EXPECT_EQ(Engine.SignChar, ' ');
    EXPECT_EQ(Engine.PendingOp, '=');
    EXPECT_EQ(static_cast<long double>(Engine.Accumulator), 7.0L) << "kept";
    EXPECT_EQ(Observer.Lines.back(), std::string(28, ' ') + "0");
    // Nothing pending: the kept value does not come back.
    Keys("3 =");
    EXPECT_EQ(Engine.DisplayText, "3");
}

TEST_F(CalcEngineTest, OperatorSetsPendingAndAccumulatorFromTheDisplay) {
    Keys("12.5 _ *");
    EXPECT_EQ(Engine.PendingOp, '*');
    EXPECT_EQ(static_cast<long double>(Engine.Accumulator), -12.5L);
    EXPECT_EQ(Engine.EntryState, esResult);
    Keys("/");
    EXPECT_EQ(Engine.PendingOp, '/');
    EXPECT_EQ(static_cast<long double>(Engine.Accumulator), -12.5L);
    // After an operator error the message reads as 0.
    Keys("0 =");
    EXPECT_EQ(Engine.DisplayText, "Division By Zero");
    EXPECT_EQ(Engine.PendingOp, '=');
    EXPECT_EQ(static_cast<long double>(Engine.Accumulator), 0.0L);
}

TEST_F(CalcEngineTest, LockedEngineDoesNotEvenRedisplay) {
    Keys("8 / 0 =");
    const std::size_t Before = Observer.Lines.size();
    Keys("5 + S INV C _ BS . P ENTER NUL");
    EXPECT_EQ(Observer.Lines.size(), Before);
    // A blank has no action, but it is handled: the display is redrawn.
    Keys("SP");
    EXPECT_EQ(Observer.Lines.size(), Before + 1);
    EXPECT_EQ(Observer.Lines.back(), Line(' ', "Division By Zero"));
}

struct InvCase {
    const char* Keys;
    bool ArmedAfter;
    int Releases;
    const char* Text;
};

const InvCase InvCases[] = {
    {"INV 5", false, 1, "5"},
    {"INV +", false, 1, "0"},
    {"1 INV L", false, 1, "0"},
    {"9 INV @", false, 1, "3"},
    {"INV SP", false, 1, "0"},
    {"INV U", true, 0, "0"},
    {"INV V", true, 0, "0"},
    {"INV W", true, 0, "0"},
    {"INV v", true, 0, "0"},
    {"0.5 INV S", false, 1, "0.5235987756"},
    {"0.5 INV s", false, 1, "0.5235987756"},
    {"2 INV S", false, 1, "Argument out of limits"},
    {"INV V 1 INV T", false, 2, "0.7853981634"},
    // The guard runs while the engine is locked, but the key does nothing.
    {"8 / 0 = INV 5", false, 1, "Division By Zero"},
    {"8 / 0 = INV S", true, 0, "Division By Zero"},
};

TEST_F(CalcEngineTest, InvGuard) {
    for (const auto& C : InvCases) {
        SCOPED_TRACE(C.Keys);
        ResetCalcEngineState();
        Engine.ClearCalculator();
        Observer.InvReleases = 0;
        Keys(C.Keys);
        EXPECT_EQ(InvArmed, C.ArmedAfter);
        EXPECT_EQ(Observer.InvReleases, C.Releases);
        EXPECT_EQ(Engine.DisplayText, C.Text);
    }
}

TEST_F(CalcEngineTest, DisplayLineIsRightAlignedAndCut) {
    struct {
        char Sign;
        std::string Text;
        std::string Line;
    } const Cases[] = {
        {' ', "5", std::string(27, ' ') + " 5"},
        {'-', "5", std::string(27, ' ') + "-5"},
        {' ', " 1.00000000000000E+0005", std::string(5, ' ') + "  1.00000000000000E+0005"},
        {'-', "4.00000000000000E+0005", std::string(6, ' ') + "-4.00000000000000E+0005"},
        {' ', std::string(27, '1'), "  " + std::string(27, '1')},
        {' ', std::string(28, '1'), " " + std::string(28, '1')},
        {' ', std::string(29, '1'), " " + std::string(29, '1')},
        {'-', std::string(29, '1'), "-" + std::string(29, '1')},
        {' ', std::string(30, '1'), " " + std::string(29, '1')},
        {' ', "", std::string(29, ' ')},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Text);
        Engine.SignChar = C.Sign;
        Engine.DisplayText = C.Text;
        Engine.RefreshDisplay();
        EXPECT_EQ(Engine.DisplayLineText(), C.Line);
        EXPECT_EQ(Observer.Lines.back(), C.Line);
    }
}

TEST_F(CalcEngineTest, ShowNumberSplitsTheSign) {
    TReal X;
    ASSERT_TRUE(RoundToReal(-2.5L, X));
    Engine.EntryState = esEntry;
    Engine.ShowNumber(X);
    EXPECT_EQ(Engine.SignChar, '-');
    EXPECT_EQ(Engine.DisplayText, "2.5");
    EXPECT_EQ(Engine.EntryState, esEntry) << "ShowNumber leaves the state alone";
    EXPECT_EQ(Observer.Lines.back(), Line('-', "2.5"));
}

TEST_F(CalcEngineTest, ShowErrorMessagesAndUnknownCodes) {
    struct {
        int Code;
        const char* Text;
    } const Cases[] = {
        {1, "OverFlow"},
        {2, "Division By Zero"},
        {3, "Argument<0"},
        {4, "Argument<=0"},
        {5, "Argument out of limits"},
        {6, "Argument error"},
        {0, "123"},
        {7, "123"},
        {255, "123"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Code);
        Engine.ClearCalculator();
        Keys("123 _");
        Engine.ShowError(static_cast<CalcError>(C.Code));
        EXPECT_EQ(Engine.EntryState, esError);
        EXPECT_EQ(Engine.DisplayText, C.Text);
        EXPECT_EQ(Engine.SignChar, ' ');
        EXPECT_EQ(Observer.Lines.back(), Line(' ', C.Text));
    }
}

TEST_F(CalcEngineTest, ANegatedScientificResultShowsItsSignInTheNumber) {
    // As the operator sees it: the display line, not the fields behind it.
    Keys("123456 * 1 =");
    EXPECT_EQ(Observer.Lines.back(), std::string(6, ' ') + " 1.23456000000000E+0005");
    Keys("_");
    EXPECT_EQ(Observer.Lines.back(), std::string(6, ' ') + "-1.23456000000000E+0005");
    Keys("_");
    EXPECT_EQ(Observer.Lines.back(), std::string(6, ' ') + " 1.23456000000000E+0005");
    Keys("_ + 1 =");
    EXPECT_EQ(Observer.Lines.back(), std::string(6, ' ') + "-1.23455000000000E+0005");
    // Fixed results were right before and stay so.
    Keys("CLR 99999 * 1 = _");
    EXPECT_EQ(Observer.Lines.back(), std::string(23, ' ') + "-99999");
}

TEST_F(CalcEngineTest, BeginEntryOnlyFromAResult) {
    Engine.DisplayText = "42";
    Engine.SignChar = '-';
    Engine.EntryState = esEntry;
    Engine.BeginEntry();
    EXPECT_EQ(Engine.DisplayText, "42");
    Engine.EntryState = esError;
    Engine.BeginEntry();
    EXPECT_EQ(Engine.DisplayText, "42");
    Engine.EntryState = esResult;
    Engine.BeginEntry();
    EXPECT_EQ(Engine.EntryState, esEntry);
    EXPECT_EQ(Engine.DisplayText, "0");
    EXPECT_EQ(Engine.SignChar, ' ');
}

TEST_F(CalcEngineTest, ReadDisplayJoinsSignAndText) {
    struct {
        char Sign;
        const char* Text;
        long double Value;
    } const Cases[] = {
        {' ', "5", 5},
        {'-', "5", -5},
        {'-', "4.00000000000000E+0005", -400000},
        {' ', " 1.00000000000000E+0005", 100000},
        // The sign takes the place of a scientific text's leading blank.
        {'-', " 4.00000000000000E+0005", -400000},
        {' ', "", 0},
        {'-', "", 0},
        {' ', "0.", 0},
        {' ', "OverFlow", 0},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Text);
        Engine.SignChar = C.Sign;
        Engine.DisplayText = C.Text;
        EXPECT_EQ(static_cast<long double>(Engine.ReadDisplay()), C.Value);
    }
}

TEST_F(CalcEngineTest, RecalledTextTakesThePlaceOfTheEntry) {
    // While a number is typed, a recalled text is that entry: digits are
    // appended and the pending operator applies to it.
    Keys("10 + 3 RCL:2.5 5 =");
    EXPECT_EQ(Engine.DisplayText, "12.55");
    // After a result it becomes the next left operand instead.
    Keys("CLR 10 + 3 = RCL:4 * 2 =");
    EXPECT_EQ(Engine.DisplayText, "8");
}

// A recalled scientific number takes typed digits onto its exponent: the
// number grows beyond what a real holds, and the engine says so instead of
// going on with 0.
TEST_F(CalcEngineTest, ANumberARealCannotHoldIsOverFlowNeverZero) {
    struct {
        const char* Keys;
        const char* Shown;
    } const Cases[] = {
        {"5 RCLSP:1.23456000000000E+0005 7 * 1 =", "OverFlow"},
        {"5 RCLSP:1.23456000000000E+0005 7 X", "OverFlow"},
        {"CLR 2 + 2 = RCLSP:1.23456000000000E+00057 * 2 =", "OverFlow"},
        {"5 RCLSP:1.0E+9999 @", "OverFlow"},
        // Still in range, and tiny ones, are numbers as before.
        {"5 RCLSP:1.23456000000000E+0005 * 1 =", " 1.23456000000000E+0005"},
        {"5 RCL:1.0E-9999 + 2 =", "2"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Keys);
        Engine.ClearCalculator();
        Keys(C.Keys);
        EXPECT_EQ(Engine.DisplayText, C.Shown);
    }
    // After it, only the clear button does anything.
    Keys("CLR 5 RCLSP:1.23456000000000E+0005 7 * 3 =");
    EXPECT_EQ(Engine.EntryState, esError);
    Keys("CLR 3 =");
    EXPECT_EQ(Engine.DisplayText, "3");
}

TEST_F(CalcEngineTest, AngleModeText) {
    EXPECT_STREQ(AngleModeText(), "Rad");
    AngleMode = 1;
    EXPECT_STREQ(AngleModeText(), "Grd");
    ResetCalcEngineState();
    EXPECT_EQ(AngleMode, 0);
    EXPECT_FALSE(InvArmed);
}

TEST_F(CalcEngineTest, WorksWithoutObserver) {
    Engine.SetObserver(nullptr);
    InvArmed = true;
    Keys("2 + 3 =");
    EXPECT_EQ(Engine.DisplayText, "5");
    EXPECT_FALSE(InvArmed);
}

} // namespace
