#include "calc/calculator_dialog.h"

#include <cstdint>

#include "program/commands.h"
#include "calc/stack_dialog.h"
#include "platform/terminal/keys.h"
#include "platform/ui/button.h"
#include "platform/ui/collections.h"
#include "platform/ui/input_line.h"
#include "platform/ui/message_box.h"
#include "platform/ui/static_text.h"

TInputLine* DisplayLine = nullptr;
TInputLine* ModeLine = nullptr;

namespace {

struct TKeypadButton {
    int X1, Y1, X2, Y2;
    const char* Title; // code page 437
    uint16_t Command;
};

// In tab order. The last one, the blank clear button, is therefore where
// the focus rests at opening, so Space first clears.
// clang-format off
const TKeypadButton Keypad[] = {
    {6, 4, 11, 6, "\x1B", cmCalcBack},
    {11, 4, 16, 6, "~%~", cmCalcPercent},
    {16, 4, 21, 6, "\xF1", cmCalcSign},
    {1, 6, 6, 8, "~7~", cmCalcDigit(7)},
    {6, 6, 11, 8, "~8~", cmCalcDigit(8)},
    {11, 6, 16, 8, "~9~", cmCalcDigit(9)},
    {16, 6, 21, 8, "~/~", cmCalcDivide},
    {1, 8, 6, 10, "~4~", cmCalcDigit(4)},
    {6, 8, 11, 10, "~5~", cmCalcDigit(5)},
    {11, 8, 16, 10, "~6~", cmCalcDigit(6)},
    {16, 8, 21, 10, "~*~", cmCalcMultiply},
    {1, 10, 6, 12, "~1~", cmCalcDigit(1)},
    {6, 10, 11, 12, "~2~", cmCalcDigit(2)},
    {11, 10, 16, 12, "~3~", cmCalcDigit(3)},
    {16, 10, 21, 12, "~-~", cmCalcMinus},
    {1, 12, 6, 14, "~0~", cmCalcDigit(0)},
    {6, 12, 11, 14, "~.~", cmCalcPoint},
    {11, 12, 16, 14, "~=~", cmCalcEquals},
    {16, 12, 21, 14, "~+~", cmCalcPlus},
    {1, 14, 6, 16, "\xE3", cmCalcPi},
    {6, 14, 11, 16, "\xFB", cmCalcSqrt},
    {11, 14, 16, 16, "\xFD", cmCalcSquare},
    {16, 14, 21, 16, "~!~", cmCalcFact},
    {21, 4, 28, 6, "~R~AD", cmCalcRad},
    {28, 4, 35, 6, "GR~D~", cmCalcGrd},
    {35, 4, 42, 6, "IN~V~", cmCalcInv},
    {21, 6, 28, 8, "~S~IN", cmCalcSin},
    {28, 6, 35, 8, "~C~OS", cmCalcCos},
    {35, 6, 42, 8, "~T~AN", cmCalcTan},
    {21, 8, 28, 10, "~L~N", cmCalcLn},
    {28, 8, 35, 10, "~E~XP", cmCalcExp},
    {35, 8, 42, 10, "LO~G~", cmCalcLog},
    {21, 10, 28, 12, "S~I~H", cmCalcSinh},
    {28, 10, 35, 12, "C~O~H", cmCalcCosh},
    {35, 10, 42, 12, "T~A~H", cmCalcTanh},
    {21, 12, 28, 14, "1/~X~", cmCalcRecip},
    {28, 12, 35, 14, "X~^~Y", cmCalcPower},
    {35, 12, 42, 14, "~Y~\xFBX", cmCalcRoot},
    {28, 14, 35, 16, "<~<~<", cmStackRead},
    {35, 14, 42, 16, ">~>~>", cmStackWrite},
    {1, 4, 6, 6, " ", cmCalcClear},
};
// clang-format on

// The buttons without a hot letter, and which keys stand for them.
const char KeyHint[] = "\xE3:P  \xFD:`  \xFB:@  \x1B:BackSpace";

// The engine's key for a keypad command; 0 for a command that is no key.
char KeyOfCommand(uint16_t Command) {
    if (Command >= cmCalcDigit0 && Command <= cmCalcDigit9)
        return static_cast<char>('0' + (Command - cmCalcDigit0));
    switch (Command) {
    case cmCalcEquals:
        return '=';
    case cmCalcPoint:
        return '.';
    case cmCalcMinus:
        return '-';
    case cmCalcPlus:
        return '+';
    case cmCalcDivide:
        return '/';
    case cmCalcMultiply:
        return '*';
    case cmCalcSign:
        return '_';
    case cmCalcPi:
        return 'P';
    case cmCalcSqrt:
        return '@';
    case cmCalcSquare:
        return '`';
    case cmCalcSin:
        return 'S';
    case cmCalcCos:
        return 'C';
    case cmCalcTan:
        return 'T';
    case cmCalcLn:
        return 'L';
    case cmCalcExp:
        return 'E';
    case cmCalcFact:
        return '!';
    case cmCalcBack:
        return kbCalcBackspace;
    case cmCalcPercent:
        return '%';
    case cmCalcRecip:
        return 'X';
    case cmCalcSinh:
        return 'I';
    case cmCalcCosh:
        return 'O';
    case cmCalcTanh:
        return 'A';
    case cmCalcLog:
        return 'G';
    case cmCalcPower:
        return '^';
    case cmCalcRoot:
        return 'Y';
    default:
        return 0;
    }
}

} // namespace

TCalculatorDialog::TCalculatorDialog() : TDialog(TRect(0, 0, 44, 18), "Calculator") {
    Options |= ofCentered;
    EventMask = evKeyDown | evBroadcast;

    delete CalcStack;
    CalcStack = new TCollection(4, 1, true);

    // INV may have been left armed and dimmed by the last calculator.
    AngleMode = 0;
    InvArmed = false;
    EnableCommand(cmCalcInv);

    ModeLine = new TInputLine(TRect(2, 2, 7, 3), 3);
    Insert(ModeLine);
    DisplayLine = new TInputLine(TRect(10, 2, 42, 3), static_cast<int>(CalcDisplayMax));
    Insert(DisplayLine);
    for (const auto& B : Keypad)
        Insert(new TButton(TRect(B.X1, B.Y1, B.X2, B.Y2), B.Title, B.Command, bfNormal));
    Insert(new TStaticText(TRect(2, 16, 42, 17), KeyHint));
    ModeLine->Options = 0;
    DisplayLine->Options = 0;

    Engine.SetObserver(this);
    Engine.ClearCalculator();
    ShowAngleMode();
}

TCalculatorDialog::~TCalculatorDialog() {
    Engine.SetObserver(nullptr);
    // The stack is the calculator's memory and goes with it; the two lines
    // are subviews, deleted with the group.
    delete CalcStack;
    CalcStack = nullptr;
    DisplayLine = nullptr;
    ModeLine = nullptr;
}

void TCalculatorDialog::ShowAngleMode() {
    if (ModeLine) ModeLine->SetText(AngleModeText());
}

void TCalculatorDialog::DisplayChanged(const std::string& Line) {
    if (DisplayLine) DisplayLine->SetText(Line);
}

void TCalculatorDialog::InvReleased() {
    EnableCommand(cmCalcInv);
}

void TCalculatorDialog::HandleEvent(TEvent& event) {
    // On a calculator Enter is "=", wherever the focus rests; taken before
    // the buttons see it, since a focused button would take it as a press
    // (Space still presses the focused button).
    if (event.What == evKeyDown && event.KeyDown.KeyCode == kbEnter) {
        Engine.ProcessKey('=');
        ClearEvent(event);
        return;
    }
    // A paste is a number or nothing: its characters pressed as buttons
    // would compute something the operator never asked for.
    if (event.What == evCommand && event.Message.Command == cmPasteText && event.Message.InfoPtr) {
        if (!Engine.EnterPasted(*static_cast<const std::string*>(event.Message.InfoPtr)))
            MessageBox("Only a number can be pasted here.", mfError | mfOKButton);
        ClearEvent(event);
        return;
    }
    TDialog::HandleEvent(event);
    if (event.What == evCommand) {
        const uint16_t Command = event.Message.Command;
        if (const char Key = KeyOfCommand(Command)) {
            Engine.ProcessKey(Key);
        } else {
            switch (Command) {
            case cmCalcRad:
            case cmCalcGrd:
                AngleMode = Command == cmCalcGrd ? 1 : 0;
                ShowAngleMode();
                break;
            case cmCalcClear:
                Engine.ClearCalculator();
                break;
            case cmCalcInv:
                // Dimmed and inert until the engine has used or dropped it.
                InvArmed = true;
                DisableCommand(cmCalcInv);
                break;
            case cmStackWrite:
                StackWrite(Engine);
                break;
            case cmStackRead:
                StackRead(Engine);
                break;
            default:
                return;
            }
        }
        ClearEvent(event);
    } else if (event.What == evKeyDown) {
        // What no button took: P, the at sign, the grave accent, the
        // underscore, Backspace and every other character; 0 for a key
        // without one, which the engine ignores.
        Engine.ProcessKey(static_cast<char>(event.KeyDown.CharCode));
        ClearEvent(event);
    }
}
