#pragma once
// The bottom line: the keys of the moment with their commands. Which keys
// are shown depends on the help context of the view in use (TStatusDef
// ranges); items without text are not shown but their keys still work.
#include <cstdint>
#include <string>

#include "platform/ui/view.h"

struct TStatusItem {
    TStatusItem* Next = nullptr;
    std::string Text; // empty: a hidden key
    uint16_t KeyCode = kbNoKey;
    uint16_t Command = 0;

    TStatusItem(const std::string& text, uint16_t keyCode, uint16_t command,
                TStatusItem* next = nullptr)
        : Next(next), Text(text), KeyCode(keyCode), Command(command) {}
    TStatusItem(const TStatusItem&) = delete;
    TStatusItem& operator=(const TStatusItem&) = delete;
};

// The items for help contexts Min..Max. Owns its items.
struct TStatusDef {
    TStatusDef* Next = nullptr;
    uint16_t Min = 0, Max = 0xFFFF;
    TStatusItem* Items = nullptr;

    TStatusDef(uint16_t min, uint16_t max, TStatusItem* items, TStatusDef* next = nullptr)
        : Next(next), Min(min), Max(max), Items(items) {}
    TStatusDef(const TStatusDef&) = delete;
    TStatusDef& operator=(const TStatusDef&) = delete;
    ~TStatusDef();
};

class TStatusLine : public TView {
public:
    // Owns the definitions.
    TStatusLine(const TRect& bounds, TStatusDef* defs);
    ~TStatusLine() override;

    TStatusDef* Defs = nullptr;
    TStatusItem* Items = nullptr; // of the definition in use

    void Draw() override;
    TPalette GetPalette() const override;
    // Key events of the status keys become their commands in place; a click
    // on an item becomes its command when released on it.
    void HandleEvent(TEvent& event) override;
    // A text for the help context, shown after the items.
    virtual std::string Hint(uint16_t helpCtx);
    // Follows the help context of the view in use.
    void Update();

    // The item drawn at column x, null between items.
    TStatusItem* ItemAt(int x);

private:
    void FindItems();
    void DrawSelect(TStatusItem* selected);
};
