/*
 * Builds the menu tree and frees it again. A menu deletes its items and each item deletes its
 * sub-menu, so nodes must come from new and hang in one place only.
 */
#include "platform/ui/menu.h"

#include <cctype>

TMenuItem::~TMenuItem() {
    delete SubMenu;
}

bool TMenuItem::IsDisabled() const {
    if (Disabled) return true;
    // A sub-menu title ignores the state of its Command; a plain item is disabled along with its
    // command.
    return !SubMenu && !IsSeparator() && !TView::CommandEnabled(Command);
}

char TMenuItem::HotChar() const {
    // "E~x~it" has its first tilde at 1 and yields 'X'; a tilde that ends the name yields 0.
    auto p = Name.find('~');
    if (p == std::string::npos || p + 1 >= Name.size()) return 0;
    return static_cast<char>(std::toupper(static_cast<unsigned char>(Name[p + 1])));
}

TMenu::~TMenu() {
    // A loop, not recursion through Next: a long list must not deepen the
    // stack.
    while (Items) {
        // Next must be read before the item that holds it is deleted.
        TMenuItem* next = Items->Next;
        delete Items;
        Items = next;
    }
}

TMenuItem* NewItem(const std::string& name, const std::string& param, uint16_t keyCode,
                   uint16_t command, uint16_t helpCtx, TMenuItem* next) {
    auto* i = new TMenuItem;
    i->Name = name;
    i->Param = param;
    i->KeyCode = keyCode;
    i->Command = command;
    i->HelpCtx = helpCtx;
    i->Next = next;
    return i;
}

TMenuItem* NewLine(TMenuItem* next) {
    auto* i = new TMenuItem;
    i->Next = next;
    return i;
}

TMenuItem* NewSubMenu(const std::string& name, uint16_t helpCtx, TMenu* subMenu, TMenuItem* next) {
    auto* i = new TMenuItem;
    i->Name = name;
    i->HelpCtx = helpCtx;
    i->SubMenu = subMenu;
    i->Next = next;
    return i;
}

TMenu* NewMenu(TMenuItem* items) {
    return new TMenu(items);
}

TMenuItem* LastItem(TMenuItem* list) {
    while (list && list->Next) list = list->Next;
    return list;
}
