#pragma once
// The menu bar on the top line and the boxes that drop from it. While a
// menu is open it runs its own loop (Execute) and returns the command that
// was chosen, 0 when none; the bar then puts that command as an event.
#include <cstdint>

#include "platform/ui/menu.h"
#include "platform/ui/view.h"

// Why a menu's loop ended; a box tells its parent, which carries on.
enum class TMenuExit : uint8_t {
    None,
    Chosen,   // an item was chosen: its command is the result
    Escape,   // Esc: close this level only
    Left,     // Left in a box under the bar: the previous menu
    Right,    // Right on an item without a sub-menu: the next menu
    Abort,    // close every level (a click outside, a command from elsewhere)
    ToParent, // the last event belongs to a parent menu and was put back
};

class TMenuView : public TView {
public:
    TMenuView(const TRect& bounds, TMenu* menu = nullptr, TMenuView* parent = nullptr);

    TMenu* Menu = nullptr;
    TMenuItem* Current = nullptr;
    TMenuView* ParentMenu = nullptr;
    TMenuExit ExitReason = TMenuExit::None;

    uint16_t Execute() override;
    TPalette GetPalette() const override;
    uint16_t GetHelpCtx() override;

    // Where an item is drawn, in this view's coordinates.
    virtual TRect GetItemRect(TMenuItem* item) = 0;
    TMenuItem* ItemAt(TPoint local);
    // The item of this menu whose hot letter is ch.
    TMenuItem* FindItem(char ch);
    // The item of this menu or any of its sub-menus bound to keyCode.
    TMenuItem* HotKey(uint16_t keyCode);
    // True when the mouse is over this menu or one of its parents.
    bool MouseInMenus(TPoint where) const;

protected:
    virtual bool Horizontal() const = 0;
    // The screen cell where the box of item's sub-menu opens.
    virtual TPoint SubMenuOrigin(TMenuItem* item) = 0;
    // Draws a selection only while the menu runs.
    bool Running = false;
    // For the bar: open the current title's box as soon as Execute starts.
    bool OpenOnEntry = false;

    uint16_t RunSubMenu(TMenuItem* item, TMenuExit& exit);
    void Step(bool backwards);
    TMenuItem* FirstItem();
    TMenuView* RootMenu();
};

class TMenuBar : public TMenuView {
public:
    TMenuBar(const TRect& bounds, TMenu* menu);
    ~TMenuBar() override;

    void Draw() override;
    void HandleEvent(TEvent& event) override;
    TRect GetItemRect(TMenuItem* item) override;

protected:
    bool Horizontal() const override { return true; }
    TPoint SubMenuOrigin(TMenuItem* item) override;

private:
    // Runs the menu from the current title and puts the chosen command.
    void DoSelect(bool openBox);
};

class TMenuBox : public TMenuView {
public:
    // The box is sized to its items and placed at bounds.A, moved left and
    // up as far as needed to stay inside bounds.
    TMenuBox(const TRect& bounds, TMenu* menu, TMenuView* parent);

    void Draw() override;
    TRect GetItemRect(TMenuItem* item) override;

protected:
    bool Horizontal() const override { return false; }
    TPoint SubMenuOrigin(TMenuItem* item) override;
};

// The code page 437 arrow that marks an item with a sub-menu.
constexpr uint8_t SubMenuMark = 0x10;
