#pragma once

#include "calc/calc_error.h"
#include "calc/calc_real.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The key-driven engine of the pocket calculator: immediate execution, one
// pending operator, no precedence. The display text is the only store of
// the current value; every value that enters an operation is read back
// from it, so it is the value as displayed.
//
// The engine knows no views. Whoever shows it (the calculator dialog)
// installs a TCalcObserver and is told when the display line has a new
// text and when the INV command must be enabled again.

// Angles in radians (0, shown "Rad") or degrees (1, shown "Grd"). Set by
// the dialog.
extern std::uint8_t AngleMode;
// The INV button was pressed; the next trigonometric or hyperbolic key
// gives the inverse function. Armed by the dialog, released by the engine.
extern bool InvArmed;

// Puts AngleMode and InvArmed back to radians and disarmed (for tests and
// for each opening of the calculator).
void ResetCalcEngineState();

// "Rad" or "Grd", after AngleMode.
const char* AngleModeText();

// EntryState values.
inline constexpr std::uint8_t esResult = 0; // a result is shown; a digit starts a new number
inline constexpr std::uint8_t esEntry = 1;  // a number is being entered
inline constexpr std::uint8_t esError = 2;  // an error message is shown; keys are ignored

// Key codes that are not printable characters.
inline constexpr char kbCalcBackspace = 8;
inline constexpr char kbCalcEnter = 13;

// Limits of the display.
inline constexpr std::size_t CalcDisplayMax = 30;   // longest display line and DisplayText
inline constexpr std::size_t CalcDisplayAlign = 29; // the line is right-aligned in this width
inline constexpr std::size_t CalcMaxDigits = 28;    // digits are appended only below this length

class TCalcObserver {
public:
    virtual ~TCalcObserver() = default;
    // RefreshDisplay built the display line anew; Line is its full text
    // (sign and display text, right-aligned, at most 30 characters).
    virtual void DisplayChanged(const std::string& Line) = 0;
    // INV was used or given up: enable the INV command (cmCalcInv) again.
    virtual void InvReleased() = 0;
};

class TCalcEngine {
public:
    // The engine state, in this order; the stack operations read and
    // replace DisplayText and test EntryState directly.
    std::uint8_t EntryState = esResult;
    std::string DisplayText = "0"; // the magnitude as text, or an error message
    char SignChar = ' ';           // ' ' or '-'
    char PendingOp = '=';          // the operator waiting for its right operand
    TReal Accumulator;             // the left operand of PendingOp

    // Observer is not owned; nullptr for none.
    void SetObserver(TCalcObserver* NewObserver) { Observer = NewObserver; }

    // One key press or keypad button; letters may be small.
    void ProcessKey(char Key);
    // Text pasted in: an optional sign, digits and at most one decimal
    // point (blanks and line ends around them aside) become the number
    // being entered, in place of what was shown. Anything else is no
    // number: false, and nothing changes.
    bool EnterPasted(const std::string& Text);
    // Display 0, blank sign, nothing pending; Accumulator keeps its value.
    void ClearCalculator();
    // Formats X into SignChar and DisplayText and redisplays.
    void ShowNumber(TReal X);
    // Shows the message of Code (a code without one leaves the text) and
    // locks the engine (EntryState esError).
    void ShowError(CalcError Code);
    // Hands the display line to the observer.
    void RefreshDisplay();
    // Starts a new number from "0" if a result is shown.
    void BeginEntry();
    // The number as shown (SignedText), read back; 0 if unreadable.
    TReal ReadDisplay() const;
    // The number shown as an operand: one a real cannot hold (a recalled
    // text with digits typed onto its exponent) shows OverFlow and gives
    // false, never a silent 0.
    bool ReadOperand(TReal& X);

    // SignChar followed by DisplayText; a "-" takes the place of the blank
    // that a positive scientific text starts with, so that a negated result,
    // or a text recalled under a "-", is still one number.
    std::string SignedText() const;
    // The display line as RefreshDisplay shows it: SignedText, cut to 30
    // characters, padded with blanks in front to 29.
    std::string DisplayLineText() const;

private:
    void OperatorKey(char Key);
    void FunctionKey(char Key);
    // An extended result is rounded to a real; one beyond the range of the
    // type is an overflow.
    void ShowResult(long double X);
    void ShowLibrary(TReal Result, CalcError Code);
    // An inverse function's result in radians, shown in the angle unit set;
    // its error as the library gave it.
    void ShowArc(TReal Radians, CalcError Code);
    void ReleaseInv();

    TCalcObserver* Observer = nullptr;
};
