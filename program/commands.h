#pragma once
// The program's own command codes. The framework's commands keep their
// standard values (platform/ui/commands.h); only codes below 256 can be
// disabled, which is why the transfer buttons and INV live down there.
#include <cstdint>

// Number entry dialog.
constexpr uint16_t cmValueUp = 100;
constexpr uint16_t cmValueDown = 101;

constexpr uint16_t cmHelp = 239;
// F1: the help at the section of what is in front (below 256, so that it is
// dimmed while the help is already open).
constexpr uint16_t cmHelpHere = 238;
constexpr uint16_t cmCalcInv = 240;

// Transfer dialog.
constexpr uint16_t cmStopTransfer = 241;
constexpr uint16_t cmInitTransfer = 242;
constexpr uint16_t cmLoadFile = 246;
constexpr uint16_t cmCncDialog = 247;
// Search menu: the cursor of the editor in front to a line (a controller's
// error names one). Below 256: dimmed without an editor.
constexpr uint16_t cmGotoLine = 248;
// Windows menu: the list of the open windows, to bring one to the front.
constexpr uint16_t cmWindowList = 1090;

// File commander.
constexpr uint16_t cmLeftOptions = 1001;
constexpr uint16_t cmRightOptions = 1002;
constexpr uint16_t cmDirUp = 1003;
constexpr uint16_t cmCopyEntry = 1004;
constexpr uint16_t cmMoveEntry = 1005;
constexpr uint16_t cmRenameEntry = 1006;
constexpr uint16_t cmDeleteEntry = 1007;
constexpr uint16_t cmMakeDir = 1008;
constexpr uint16_t cmViewText = 1009;
constexpr uint16_t cmViewHex = 1010;
constexpr uint16_t cmCommanderHelp = 1011;

// Parallel port test.
constexpr uint16_t cmPortTest = 1012;
constexpr uint16_t cmPortTestStart = 1013;
constexpr uint16_t cmPortTestStop = 1014;

// Calculator keypad (1020 to 1059) and stack dialog (1060 to 1063).
constexpr uint16_t cmCalcClear = 1020;
constexpr uint16_t cmCalcDigit0 = 1021; // "0" to "9" are 1021 to 1030
constexpr uint16_t cmCalcDigit9 = 1030;
// Digit 7 gives 1021 + 7 = 1028. The argument must be 0 to 9 and is not checked: 10 would give
// 1031, which is cmCalcEquals, and -1 would give cmCalcClear. Being constexpr, it can also stand
// in a case label.
constexpr uint16_t cmCalcDigit(int digit) {
    return static_cast<uint16_t>(cmCalcDigit0 + digit);
}
constexpr uint16_t cmCalcEquals = 1031;
constexpr uint16_t cmCalcPoint = 1032;
constexpr uint16_t cmCalcMinus = 1033;
constexpr uint16_t cmCalcPlus = 1034;
constexpr uint16_t cmCalcDivide = 1035;
constexpr uint16_t cmCalcMultiply = 1036;
constexpr uint16_t cmCalcSign = 1037;
constexpr uint16_t cmCalcPi = 1038;
constexpr uint16_t cmCalcSqrt = 1039;
constexpr uint16_t cmCalcSquare = 1040;
constexpr uint16_t cmCalcSin = 1041;
constexpr uint16_t cmCalcCos = 1042;
constexpr uint16_t cmCalcTan = 1043;
constexpr uint16_t cmCalcLn = 1044;
constexpr uint16_t cmCalcExp = 1045;
constexpr uint16_t cmCalcFact = 1046;
constexpr uint16_t cmCalcRad = 1047;
constexpr uint16_t cmCalcGrd = 1048;
constexpr uint16_t cmCalcBack = 1049;
constexpr uint16_t cmCalcPercent = 1050;
constexpr uint16_t cmCalcRecip = 1051;
constexpr uint16_t cmCalcSinh = 1052;
constexpr uint16_t cmCalcCosh = 1053;
constexpr uint16_t cmCalcTanh = 1054;
constexpr uint16_t cmCalcLog = 1055;
// This code and cmStackRead lie inside the keypad's range, so a test for 1060 to 1063 does not
// catch them.
constexpr uint16_t cmStackWrite = 1056;
constexpr uint16_t cmStackRead = 1057;
constexpr uint16_t cmCalcPower = 1058;
constexpr uint16_t cmCalcRoot = 1059;
constexpr uint16_t cmStackAdd = 1060;
constexpr uint16_t cmStackIns = 1061;
constexpr uint16_t cmStackRep = 1062;
constexpr uint16_t cmStackDel = 1063;

// Tools.
constexpr uint16_t cmSetup = 1066;
// The tool codes do not form one range. cmHelp, cmCncDialog and cmPortTest also end up in the
// application's RunTool, so a test for 1066 to 1069 would miss those three.
constexpr uint16_t cmDateTime = 1067;
constexpr uint16_t cmCommander = 1068;
constexpr uint16_t cmCalculator = 1069;

// Date and time dialog.
constexpr uint16_t cmSetDateTime = 1075;
constexpr uint16_t cmEditDay = 1076;
constexpr uint16_t cmEditMonth = 1077;
constexpr uint16_t cmEditYear = 1078;
constexpr uint16_t cmEditHour = 1079;
constexpr uint16_t cmEditMin = 1080;

// Setup dialog.
constexpr uint16_t cmIsLfDelay = 1083;
constexpr uint16_t cmNotLfDelay = 1084;
constexpr uint16_t cmStrobeDelay = 1085;
constexpr uint16_t cmDefaults = 1086;

// Help contexts: what F1 finds the help for. Below hcFirstDialog the
// desktop's status line applies, from it up a modal dialog's, which offers
// only what works there.
constexpr uint16_t hcEditor = 10;
constexpr uint16_t hcFirstDialog = 1000;
constexpr uint16_t hcTransferDialog = 1001;
constexpr uint16_t hcSetupDialog = 1002;
constexpr uint16_t hcPortTestDialog = 1003;
constexpr uint16_t hcCommanderDialog = 1004;
constexpr uint16_t hcCalculatorDialog = 1005;
constexpr uint16_t hcDateTimeDialog = 1006;
constexpr uint16_t hcCalcStackDialog = 1007;
