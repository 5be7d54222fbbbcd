#pragma once
// Groups of marked items in columns (as many rows as the view is high):
// check boxes " [X] " and radio buttons " (•) ". Arrows move, Space
// toggles or chooses, hot letters choose. The data record is a uint16_t:
// a bit mask for check boxes, the chosen index for radio buttons.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/view.h"

class TCluster : public TView {
public:
    TCluster(const TRect& bounds, const std::vector<std::string>& items);

    uint16_t Value = 0;
    int Sel = 0;
    // Bit i clear: item i is dimmed and cannot be chosen.
    uint32_t EnabledMask = 0xFFFFFFFFu;
    std::vector<std::string> Strings;

    TPalette GetPalette() const override;
    void HandleEvent(TEvent& event) override;
    void SetState(uint16_t aState, bool enable) override;
    std::size_t DataSize() override { return sizeof(uint16_t); }
    std::size_t DataAlign() override { return alignof(uint16_t); }
    void GetData(void* rec) override;
    void SetData(void* rec) override;

    virtual bool Mark(int item) = 0;
    virtual void Press(int item) = 0;
    // The selection moved to item by an arrow key.
    virtual void MovedTo(int item) { (void)item; }
    bool ButtonState(int item) const;
    void SetButtonState(uint32_t mask, bool enable);

protected:
    void DrawBox(const char* icon, const char* marker);
    int Column(int item) const;
    int Row(int item) const { return Size.Y > 0 ? item % Size.Y : 0; }
    int FindSel(TPoint p) const;
    int Count() const { return static_cast<int>(Strings.size()); }

private:
    void MoveSel(int tries, int s);
};

class TCheckBoxes : public TCluster {
public:
    using TCluster::TCluster;
    void Draw() override;
    bool Mark(int item) override;
    void Press(int item) override;
};

class TRadioButtons : public TCluster {
public:
    using TCluster::TCluster;
    void Draw() override;
    bool Mark(int item) override;
    void Press(int item) override;
    void MovedTo(int item) override;
    void SetData(void* rec) override;
};
