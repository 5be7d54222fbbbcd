#pragma once
// Menu data: items in a singly linked list, each a command with its hot
// key and key text, a sub-menu, or a separator. A menu owns its items and
// an item owns its sub-menu.
//
// Built from the inside out, the way the menus read on the screen:
//   NewMenu(
//     NewSubMenu("~F~ile", hcNoContext, NewMenu(
//       NewItem("~O~pen...", "F3", kbF3, cmOpen, hcNoContext,
//       NewLine(
//       NewItem("E~x~it", "Alt+X", kbAltX, cmQuit, hcNoContext)))),
//     NewSubMenu("~E~dit", ...)))
#include <cstdint>
#include <string>

#include "platform/ui/view.h"

struct TMenu;

struct TMenuItem {
    TMenuItem* Next = nullptr;
    std::string Name; // empty: a separator line
    uint16_t Command = 0;
    bool Disabled = false; // besides a disabled command
    uint16_t KeyCode = kbNoKey;
    uint16_t HelpCtx = hcNoContext;
    std::string Param; // the key text shown at the right
    TMenu* SubMenu = nullptr;

    TMenuItem() = default;
    TMenuItem(const TMenuItem&) = delete;
    TMenuItem& operator=(const TMenuItem&) = delete;
    ~TMenuItem();

    bool IsSeparator() const { return Name.empty(); }
    // Dimmed and inert: marked so, or its command is disabled.
    bool IsDisabled() const;
    // The hot letter (upper case) between tildes, 0 when there is none.
    char HotChar() const;
};

struct TMenu {
    TMenuItem* Items = nullptr;
    TMenuItem* Default = nullptr;

    explicit TMenu(TMenuItem* items = nullptr) : Items(items), Default(items) {}
    TMenu(const TMenu&) = delete;
    TMenu& operator=(const TMenu&) = delete;
    ~TMenu();
};

TMenuItem* NewItem(const std::string& name, const std::string& param, uint16_t keyCode,
                   uint16_t command, uint16_t helpCtx, TMenuItem* next = nullptr);
TMenuItem* NewLine(TMenuItem* next = nullptr);
TMenuItem* NewSubMenu(const std::string& name, uint16_t helpCtx, TMenu* subMenu,
                      TMenuItem* next = nullptr);
TMenu* NewMenu(TMenuItem* items);

// The last item of a list, for appending: Last(list)->Next = more.
TMenuItem* LastItem(TMenuItem* list);
