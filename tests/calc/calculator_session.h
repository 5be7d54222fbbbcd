#pragma once
// An open calculator on an 80 x 25 headless screen, seen as the operator
// sees it: buttons are clicked where they are drawn, the display and the
// lists are read back from the screen.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>

#include "calc/calc_engine.h"
#include "calc/calculator_dialog.h"
#include "calc/real_functions.h"
#include "calc/stack_dialog.h"
#include "platform/dos/memory.h"
#include "platform/terminal/keys.h"
#include "platform/ui/program.h"
#include "tests/support/ui_harness.h"

// A button by the top left corner of its bounds in its dialog.
struct TButtonAt {
    int X1, Y1;
};

// Calculator buttons.
inline constexpr TButtonAt ClearAt{1, 4};
inline constexpr TButtonAt SevenAt{1, 6};
inline constexpr TButtonAt PiAt{1, 14};
inline constexpr TButtonAt RadAt{21, 4};
inline constexpr TButtonAt GrdAt{28, 4};
inline constexpr TButtonAt InvAt{35, 4};
inline constexpr TButtonAt SinAt{21, 6};
inline constexpr TButtonAt LnAt{21, 8};
inline constexpr TButtonAt ExpAt{28, 8};
inline constexpr TButtonAt ReadAt{28, 14};
inline constexpr TButtonAt WriteAt{35, 14};

// Stack dialog buttons.
inline constexpr TButtonAt AddAt{5, 10};
inline constexpr TButtonAt InsAt{12, 10};
inline constexpr TButtonAt RepAt{19, 10};
inline constexpr TButtonAt DelAt{26, 10};
inline constexpr TButtonAt OkAt{10, 12};
inline constexpr TButtonAt CancelAt{20, 12};

class CalculatorSession : public testing::Test {
protected:
    // The 44 x 18 calculator centred on the desktop (rows 1 to 23).
    static constexpr int Left = 18, Top = 3;
    // The 40 x 15 stack dialog centred the same way.
    static constexpr int StackLeft = 20, StackTop = 5;

    void SetUp() override {
        InitRealFunctions();
        ui.Start();
        Open();
    }
    void TearDown() override { ResetMemoryService(); }

    void Open() {
        Closed = false;
        ui.Exec([this] {
            Result = Application->ExecuteDialog(new TCalculatorDialog, nullptr);
            Closed = true;
        });
        ASSERT_FALSE(Closed);
    }

    // A click on the first cell of a button's title, which the button takes
    // as a press.
    void Press(TButtonAt B) { ui.Click(Left + B.X1 + 2, Top + B.Y1); }
    void StackPress(TButtonAt B) { ui.Click(StackLeft + B.X1 + 2, StackTop + B.Y1); }

    static std::string TrimLeft(const std::string& S) {
        const auto P = S.find_first_not_of(' ');
        return P == std::string::npos ? std::string() : S.substr(P);
    }
    static std::string TrimRight(std::string S) {
        while (!S.empty() && S.back() == ' ') S.pop_back();
        return S;
    }

    // The 29 columns in which the display is right-aligned.
    std::string DisplayRow() { return ui.Term().RowText(Top + 2, Left + 11, 29); }
    // The display as read: sign and text, without the padding.
    std::string Shown() { return TrimLeft(DisplayRow()); }
    std::string Mode() { return ui.Term().RowText(Top + 2, Left + 3, 3); }
    // The colour of a plain (not hot) cell of a button's face.
    uint8_t FaceAttr(TButtonAt B) { return ui.Term().AttrAt(Left + B.X1 + 3, Top + B.Y1); }
    // Against "~E~XP", which no test here gives the focus: a focused INV
    // has another colour than an idle one.
    bool InvDimmed() { return FaceAttr(InvAt) != FaceAttr(ExpAt); }

    // An entry of the stack list as shown, and the line under the list.
    std::string Entry(int I) {
        return TrimRight(ui.Term().RowText(StackTop + 2 + I, StackLeft + 3, 34));
    }
    std::string StackLineText() {
        return TrimRight(ui.Term().RowText(StackTop + 8, StackLeft + 3, 34));
    }

    // Puts the text shown at the moment into the stack with Add.
    void Store() {
        Press(WriteAt);
        ASSERT_TRUE(ui.Contains("StackWrite"));
        StackPress(AddAt);
        StackPress(OkAt);
        ASSERT_FALSE(ui.Contains("StackWrite"));
    }

    UiHarness ui{80, 25};
    std::atomic<bool> Closed{false};
    std::atomic<uint16_t> Result{0};
};
