#pragma once
// An application with the program's menu bar and status line (or ones a
// test builds), recording every command that reaches it unhandled.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/desktop.h"
#include "platform/ui/menu_view.h"
#include "platform/ui/program.h"
#include "platform/ui/status_line.h"
#include "platform/ui/std_menus.h"
#include "platform/ui/window.h"
#include "tests/support/screen_compare.h"
#include "tests/support/ui_harness.h"

class TRecordingApp : public TApplication {
public:
    using TApplication::TApplication;
    std::vector<uint16_t> Commands;
    void HandleEvent(TEvent& e) override {
        TApplication::HandleEvent(e);
        if (e.What == evCommand) {
            Commands.push_back(e.Message.Command);
            ClearEvent(e);
        }
    }
};

// The bars of the program itself.
// clang-format off
inline TMenu* ProgramMenu() {
    return NewMenu(
        NewSubMenu("~F~ile", hcNoContext, NewMenu(StdFileMenuItems(nullptr)),
        NewSubMenu("~E~dit", hcNoContext, NewMenu(StdEditMenuItems(nullptr)),
        NewSubMenu("~S~earch", hcNoContext, NewMenu(
            NewItem("~F~ind........", "F7", kbF7, cmFind, hcNoContext,
            NewItem("~R~eplace.....", "F8", kbF8, cmReplace, hcNoContext,
            NewItem("~S~earch again", "F9", kbF9, cmSearchAgain, hcNoContext)))),
        NewSubMenu("~T~ools", hcNoContext, NewMenu(
            NewItem("Comma~n~der..", "", kbNoKey, 1068, hcNoContext,
            NewItem("~D~ate_Time..", "", kbNoKey, 1067, hcNoContext,
            NewItem("~C~alculator.", "", kbNoKey, 1069, hcNoContext,
            NewItem("~H~elp.......", "", kbNoKey, 239, hcNoContext))))),
        NewSubMenu("~W~indows", hcNoContext, NewMenu(StdWindowMenuItems(nullptr))))))));
}

inline TStatusDef* ProgramStatusDefs() {
    return new TStatusDef(0, 0xFFFF,
        new TStatusItem("~F2~ Save", kbF2, cmSave,
        new TStatusItem("~F3~ Open", kbF3, cmOpen,
        new TStatusItem("~Alt-F3~ Close", kbAltF3, cmClose,
        new TStatusItem("~F5~ Zoom", kbF5, cmZoom,
        new TStatusItem("~F6~ Next", kbF6, cmNext,
        new TStatusItem("~Alt-D~ CNCDialog", kbAltD, 247,
        new TStatusItem("~F10~ Menu", kbF10, cmMenu,
        new TStatusItem("", kbCtrlF5, cmResize,
        new TStatusItem("", kbCtrlF10, 1066,
        new TStatusItem("", kbCtrlF8, 1012)))))))))));
}

// clang-format on

// What the next application's bars are made of.
inline std::function<TMenu*()> MenuMaker = ProgramMenu;
inline std::function<TStatusDef*()> StatusMaker = ProgramStatusDefs;

inline TMenuView* MakeMenuBar(TRect r) {
    r.B.Y = r.A.Y + 1;
    return new TMenuBar(r, MenuMaker());
}

inline TStatusLine* MakeStatusLine(TRect r) {
    r.A.Y = r.B.Y - 1;
    return new TStatusLine(r, StatusMaker());
}

struct WinFixture : ::testing::Test {
    // What a modal run left behind. Declared before the harness so that it
    // outlives the program's thread, which finishes the run when the
    // harness goes.
    struct TModalRun {
        TView* View = nullptr; // valid while the run lasts
        uint16_t Result = 0;
        bool Ended = false;
    } modal;
    UiHarness ui{80, 25};
    TRecordingApp* app = nullptr;

    // Runs v modally on the desktop in the program's thread and deletes it
    // when it ends; returns v for use while it runs.
    template <class V> V* RunModal(V* v) {
        TModalRun* m = &modal;
        m->View = v;
        ui.Exec([m, v] {
            m->Result = Desktop->ExecView(v);
            m->Ended = true;
            m->View = nullptr;
            delete v;
        });
        return v;
    }

    ~WinFixture() override {
        MenuMaker = ProgramMenu;
        StatusMaker = ProgramStatusDefs;
    }

    void StartApp() {
        ui.Start([this](Terminal& t) {
            auto a = std::make_unique<TRecordingApp>(t, &MakeStatusLine, &MakeMenuBar);
            app = a.get();
            return a;
        });
    }
    // Inserts a window on the desktop, in the program's thread.
    template <class W> W* Open(W* w) {
        ui.Call([w] { Desktop->Insert(w); });
        return w;
    }
    bool Saw(uint16_t cmd) const {
        return std::count(app->Commands.begin(), app->Commands.end(), cmd) > 0;
    }
    int Count(uint16_t cmd) const {
        return static_cast<int>(std::count(app->Commands.begin(), app->Commands.end(), cmd));
    }
    std::string Text(int x, int y, int len) { return ui.Term().RowText(y, x, len); }
    uint8_t Attr(int x, int y) { return ui.Term().AttrAt(x, y); }
    std::string Dump() { return DumpScreen(ui.Term()); }
};

// Attributes of the classic scheme used by the views under test.
namespace win_attr {
constexpr uint8_t DesktopBack = 0x17;
constexpr uint8_t MenuNormal = 0x70, MenuDisabled = 0x78, MenuShortcut = 0x74, MenuSelected = 0x20,
                  MenuSelDisabled = 0x28, MenuSelShortcut = 0x24;
constexpr uint8_t BlueFramePassive = 0x17, BlueFrameActive = 0x1F, BlueIcons = 0x1A;
constexpr uint8_t DialogFramePassive = 0x70, DialogFrameActive = 0x7F, DialogIcons = 0x7A;
} // namespace win_attr
