#pragma once

#include "calc/calc_error.h"
#include "calc/calc_real.h"

// The calculator's library of functions on reals. Each one tests its
// argument before computing, so that the arithmetic underneath never
// fails, and reports a failed test as a code instead of a value: when Code
// is not ceOk, Result is 0. Inside, everything is computed in extended
// precision and the result is rounded to a real.

// Set by InitRealFunctions at program start and never changed after.
extern TReal MaxReal; // "1.7E38" read as a number
extern TReal Eps;     // "1E-10" read as a number
extern TReal LnMax;   // the natural logarithm of MaxReal

// Computes the three constants above. Called once at start-up, before the
// desktop runs; calling it again does no harm.
void InitRealFunctions();

// pi in extended precision, for conversions between degrees and radians.
inline constexpr long double PiExtended = 3.141592653589793238462643383279502884L;
// pi and pi/2 as the reals nearest to them (3.14159265358830 and
// 1.57079632679415); written out bit for bit.
inline constexpr TReal PiReal = TReal::Exact(0xc.90fdaa221p-2L);
inline constexpr TReal HalfPiReal = TReal::Exact(0xc.90fdaa221p-3L);

// The largest integer exponent, root degree and factorial argument taken.
inline constexpr long double CalcIntLimit = 32767.0L;

void CalcPower(TReal A, TReal X, TReal& Result, CalcError& Code);
void CalcRoot(TReal A, TReal N, TReal& Result, CalcError& Code);
void CalcSquare(TReal X, TReal& Result, CalcError& Code);
void CalcExp(TReal X, TReal& Result, CalcError& Code);
void CalcLog10(TReal X, TReal& Result, CalcError& Code);
void CalcFactorial(TReal X, TReal& Result, CalcError& Code);
void CalcTan(TReal X, TReal& Result, CalcError& Code); // X in radians
void CalcArcSin(TReal X, TReal& Result, CalcError& Code);
void CalcArcCos(TReal X, TReal& Result, CalcError& Code);
void CalcSinh(TReal X, TReal& Result, CalcError& Code);
void CalcCosh(TReal X, TReal& Result, CalcError& Code);
void CalcTanh(TReal X, TReal& Result, CalcError& Code);
void CalcArSinh(TReal X, TReal& Result, CalcError& Code);
void CalcArCosh(TReal X, TReal& Result, CalcError& Code);
void CalcArTanh(TReal X, TReal& Result, CalcError& Code);
