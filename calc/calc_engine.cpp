#include "calc/calc_engine.h"

#include "calc/real_functions.h"
#include "calc/real_text.h"

#include <cmath>

std::uint8_t AngleMode = 0;
bool InvArmed = false;

void ResetCalcEngineState() {
    AngleMode = 0;
    InvArmed = false;
}

const char* AngleModeText() {
    return AngleMode == 1 ? "Grd" : "Rad";
}

namespace {

// Assigned as a string, not a literal: g++ 12 at -O2 warns falsely
// (-Wrestrict) about assigning a short literal to a string member.
const std::string ZeroText = "0";

bool IsDigitKey(char Key) {
    return Key >= '0' && Key <= '9';
}

bool IsOperatorKey(char Key) {
    switch (Key) {
    case '+':
    case '-':
    case '*':
    case '/':
    case '^':
    case 'Y':
    case '%':
    case '=':
    case kbCalcEnter:
        return true;
    default:
        return false;
    }
}

bool IsFunctionKey(char Key) {
    switch (Key) {
    case '@':
    case '`':
    case 'L':
    case 'E':
    case 'G':
    case 'X':
    case '!':
    case 'S':
    case 'C':
    case 'T':
    case 'I':
    case 'O':
    case 'A':
        return true;
    default:
        return false;
    }
}

// Keys that leave INV armed: the six it acts on, and U, V and W, which do
// nothing (V is also the INV button's hot key, and typing it while the
// button is dimmed must not throw INV away).
bool KeepsInv(char Key) {
    switch (Key) {
    case 'S':
    case 'C':
    case 'T':
    case 'I':
    case 'O':
    case 'A':
    case 'U':
    case 'V':
    case 'W':
        return true;
    default:
        return false;
    }
}

long double AngleToRadians(long double X) {
    return AngleMode == 1 ? X * PiExtended / 180 : X;
}

long double RadiansToAngle(long double R) {
    return AngleMode == 1 ? R * 180 / PiExtended : R;
}

} // namespace

void TCalcEngine::ProcessKey(char Key) {
    if (Key >= 'a' && Key <= 'z') Key = static_cast<char>(Key - 'a' + 'A');
    if (InvArmed && !KeepsInv(Key)) ReleaseInv();
    if (EntryState == esError && Key != ' ') return;

    if (IsDigitKey(Key)) {
        BeginEntry();
        if (DisplayText == ZeroText) DisplayText.clear();
        if (DisplayText.size() < CalcMaxDigits) DisplayText += Key;
    } else if (Key == '.') {
        BeginEntry();
        if (DisplayText.find('.') == std::string::npos) DisplayText += '.';
    } else if (Key == kbCalcBackspace) {
        BeginEntry();
        if (DisplayText.size() <= 1) {
            DisplayText = ZeroText;
        } else {
            DisplayText.pop_back();
        }
    } else if (Key == 'P') {
        // The entry stays open: digits typed next extend the formatted pi.
        BeginEntry();
        ShowNumber(PiReal);
    } else if (Key == '_') {
        SignChar = SignChar == '-' ? ' ' : '-';
    } else if (IsOperatorKey(Key)) {
        OperatorKey(Key);
    } else if (IsFunctionKey(Key)) {
        FunctionKey(Key);
    }
    RefreshDisplay();
}

bool TCalcEngine::EnterPasted(const std::string& Text) {
    const char* Blanks = " \t\r\n";
    const std::size_t From = Text.find_first_not_of(Blanks);
    if (From == std::string::npos) return false;
    const std::size_t To = Text.find_last_not_of(Blanks) + 1;
    std::size_t I = From;
    bool Negative = false;
    if (Text[I] == '+' || Text[I] == '-') Negative = Text[I++] == '-';
    std::string Digits;
    bool Point = false, AnyDigit = false;
    for (; I < To; ++I) {
        const char C = Text[I];
        if (C >= '0' && C <= '9') {
            AnyDigit = true;
            // Leading zeros go, as they do when typed.
            if (Digits == ZeroText) Digits.clear();
            Digits += C;
        } else if (C == '.' && !Point) {
            Point = true;
            if (Digits.empty()) Digits = ZeroText;
            Digits += C;
        } else {
            return false;
        }
    }
    // Longer than typing could make it: cut, it would be another number.
    if (!AnyDigit || Digits.size() > CalcMaxDigits) return false;
    if (EntryState == esError) return true; // ignored, as keys are
    if (InvArmed) ReleaseInv();
    EntryState = esEntry;
    DisplayText = Digits;
    SignChar = Negative ? '-' : ' ';
    RefreshDisplay();
    return true;
}

void TCalcEngine::OperatorKey(char Key) {
    if (EntryState == esEntry) {
        EntryState = esResult;
        TReal X;
        bool Ready = ReadOperand(X);
        const long double A = Accumulator;
        if (Ready && Key == '%') {
            long double P = X;
            if (PendingOp == '+' || PendingOp == '-') {
                P = A * X / 100;
            } else if (PendingOp == '*' || PendingOp == '/') {
                P = X / 100;
            }
            if (!RoundToReal(P, X)) {
                ShowError(ceOverflow);
                Ready = false;
            }
        }
        if (Ready) {
            TReal R;
            CalcError Code = ceOk;
            switch (PendingOp) {
            case '+':
                ShowResult(A + X);
                break;
            case '-':
                ShowResult(A - X);
                break;
            case '*':
                ShowResult(A * X);
                break;
            case '/':
                if (X == 0) {
                    ShowError(ceDivByZero);
                } else {
                    ShowResult(A / X);
                }
                break;
            case '^':
                CalcPower(Accumulator, X, R, Code);
                ShowLibrary(R, Code);
                break;
            case 'Y':
                CalcRoot(Accumulator, X, R, Code);
                ShowLibrary(R, Code);
                break;
            default: // "=", "%" and Enter: the number stays as it was typed
                break;
            }
        }
    } else if (EntryState == esResult) {
        // A recalled text becomes the left operand as it stands.
        TReal X;
        ReadOperand(X);
    }
    // Read after the operation: the result as displayed, the number as
    // typed, or 0 for an error message.
    PendingOp = Key;
    Accumulator = ReadDisplay();
}

void TCalcEngine::FunctionKey(char Key) {
    TReal X;
    if (!ReadOperand(X)) return;
    const long double x = X;
    TReal R;
    CalcError Code = ceOk;
    const bool Inverse = InvArmed;
    bool Locks = false;
    switch (Key) {
    case '@':
        if (x >= 0) {
            ShowResult(std::sqrt(x));
        } else {
            ShowError(ceArgNegative);
        }
        break;
    case '`':
        CalcSquare(X, R, Code);
        ShowLibrary(R, Code);
        break;
    case 'L':
        if (x > 0) {
            ShowResult(std::log(x));
        } else {
            ShowError(ceArgNotPositive);
        }
        break;
    case 'E':
        CalcExp(X, R, Code);
        ShowLibrary(R, Code);
        break;
    case 'G':
        CalcLog10(X, R, Code);
        ShowLibrary(R, Code);
        break;
    case 'X':
        if (x != 0) {
            // A reciprocal beyond the range of a real is an overflow of
            // arithmetic, as with the operators, and locks like theirs.
            ShowResult(1 / x);
            Locks = EntryState == esError;
        } else {
            ShowError(ceDivByZero);
        }
        break;
    case '!':
        CalcFactorial(X, R, Code);
        ShowLibrary(R, Code);
        break;
    case 'S':
        if (Inverse) {
            CalcArcSin(X, R, Code);
            ShowArc(R, Code);
        } else {
            ShowResult(std::sin(AngleToRadians(x)));
        }
        break;
    case 'C':
        if (Inverse) {
            CalcArcCos(X, R, Code);
            ShowArc(R, Code);
        } else {
            ShowResult(std::cos(AngleToRadians(x)));
        }
        break;
    case 'T':
        if (Inverse) {
            ShowResult(RadiansToAngle(std::atan(x)));
        } else {
            // Unlike sine and cosine, the tangent gets its angle as a real.
            TReal Angle;
            if (RoundToReal(AngleToRadians(x), Angle)) {
                CalcTan(Angle, R, Code);
            } else {
                Code = ceOverflow;
            }
            ShowLibrary(R, Code);
        }
        break;
    case 'I':
        Inverse ? CalcArSinh(X, R, Code) : CalcSinh(X, R, Code);
        ShowLibrary(R, Code);
        break;
    case 'O':
        Inverse ? CalcArCosh(X, R, Code) : CalcCosh(X, R, Code);
        ShowLibrary(R, Code);
        break;
    case 'A':
        Inverse ? CalcArTanh(X, R, Code) : CalcTanh(X, R, Code);
        ShowLibrary(R, Code);
        break;
    default:
        break;
    }
    // The other function keys released INV in the guard already.
    if (Inverse) ReleaseInv();
    // A function error does not lock: its message stays, the next key
    // is handled as after any result.
    if (!Locks) EntryState = esResult;
}

void TCalcEngine::ShowResult(long double X) {
    TReal R;
    if (RoundToReal(X, R)) {
        ShowNumber(R);
    } else {
        ShowError(ceOverflow);
    }
}

void TCalcEngine::ShowLibrary(TReal Result, CalcError Code) {
    if (Code != ceOk) {
        ShowError(Code);
    } else {
        ShowNumber(Result);
    }
}

void TCalcEngine::ShowArc(TReal Radians, CalcError Code) {
    if (Code != ceOk) {
        ShowError(Code);
    } else {
        ShowResult(RadiansToAngle(Radians));
    }
}

void TCalcEngine::ReleaseInv() {
    InvArmed = false;
    if (Observer) Observer->InvReleased();
}

void TCalcEngine::ClearCalculator() {
    EntryState = esResult;
    DisplayText = ZeroText;
    SignChar = ' ';
    PendingOp = '=';
    RefreshDisplay();
}

void TCalcEngine::ShowNumber(TReal X) {
    std::string S = FixedText(X);
    SignChar = ' ';
    if (!S.empty() && S.front() == '-') {
        SignChar = '-';
        S.erase(0, 1);
    }
    // Five integer digits, the point and ten decimals: anything longer is a
    // magnitude of 100000 or more, shown in scientific notation.
    if (S.size() > 16) {
        S = ScientificText(X);
        // SignChar holds the "-"; a positive value keeps its leading blank.
        if (S.front() == '-') S.erase(0, 1);
    } else {
        while (S.back() == '0') S.pop_back();
        if (S.back() == '.') S.pop_back();
    }
    DisplayText = S;
    RefreshDisplay();
}

void TCalcEngine::ShowError(CalcError Code) {
    EntryState = esError;
    if (const char* Message = CalcErrorMessage(Code)) DisplayText = std::string(Message);
    SignChar = ' ';
    RefreshDisplay();
}

std::string TCalcEngine::SignedText() const {
    if (SignChar == '-' && !DisplayText.empty() && DisplayText.front() == ' ')
        return '-' + DisplayText.substr(1);
    return SignChar + DisplayText;
}

std::string TCalcEngine::DisplayLineText() const {
    std::string Line = SignedText();
    if (Line.size() > CalcDisplayMax) Line.resize(CalcDisplayMax);
    if (Line.size() < CalcDisplayAlign) Line.insert(0, CalcDisplayAlign - Line.size(), ' ');
    return Line;
}

void TCalcEngine::RefreshDisplay() {
    if (Observer) Observer->DisplayChanged(DisplayLineText());
}

void TCalcEngine::BeginEntry() {
    if (EntryState != esResult) return;
    EntryState = esEntry;
    DisplayText = ZeroText;
    SignChar = ' ';
}

TReal TCalcEngine::ReadDisplay() const {
    return ReadRealText(SignedText());
}

bool TCalcEngine::ReadOperand(TReal& X) {
    bool beyond = false;
    X = ReadRealText(SignedText(), &beyond);
    if (!beyond) return true;
    ShowError(ceOverflow);
    return false;
}
