// List boxes: the focus bar moved by keys, mouse and wheel, kept in step
// with the scroll bar both ways, columns, and the item-selected broadcast.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/list_box.h"
#include "platform/ui/scroll_bar.h"
#include "tests/platform/ui/controls/control_host.h"

namespace {

constexpr uint8_t ListNormal = 0x30, ListFocused = 0x2F, ListDivider = 0x31;

TCollection* Numbered(int n) {
    auto* c = new TCollection();
    for (int i = 1; i <= n; ++i)
        c->Insert(new std::string("Item " + std::string(i < 10 ? "0" : "") + std::to_string(i)));
    return c;
}

struct ListBoxTest : ControlsFixture {
    TScrollBar* bar = nullptr;
    TListBox* list = nullptr;
    TListBox* wide = nullptr;
    TCollection* items = Numbered(12);
    TCollection* few = Numbered(7);

    void SetUp() override {
        Open(50, 8, [this](TControlHost* h) {
            h->Insert(bar = new TScrollBar(TRect(22, 1, 23, 6)));
            h->Insert(list = new TListBox(TRect(2, 1, 22, 6), 1, bar));
            list->NewList(items);
            h->Insert(wide = new TListBox(TRect(26, 1, 46, 4), 2, nullptr));
            wide->NewList(few);
            list->Focus();
        });
    }
    void TearDown() override {
        // The boxes show the lists but do not own them.
        delete items;
        delete few;
    }
    // The text of the row of the list that carries the focus bar, "" if none.
    std::string FocusedRow(int x = 2, int w = 19, int rows = 5) {
        for (int y = 1; y <= rows; ++y)
            if (Attr(x + 1, y) == ListFocused) return Text(x, y, w);
        return "";
    }
    std::string Bar() {
        std::string s;
        for (int y = 1; y <= 5; ++y) s += Text(22, y, 1);
        return s;
    }
};

TEST_F(ListBoxTest, KeysMoveTheFocusBarAndTheScrollBarFollows) {
    EXPECT_EQ(FocusedRow(), " Item 01           ");
    EXPECT_EQ(Attr(3, 2), ListNormal);
    struct Step {
        uint16_t Key;
        const char* Focused;
        const char* TopRow;
    };
    const Step steps[] = {
        {kbDown, " Item 02           ", " Item 01           "},
        {kbEnd, " Item 05           ", " Item 01           "}, // end of the page
        {kbPgDn, " Item 10           ", " Item 06           "},
        {kbHome, " Item 06           ", " Item 06           "}, // top of the page
        {kbCtrlPgDn, " Item 12           ", " Item 08           "},
        {kbDown, " Item 12           ", " Item 08           "}, // stays at the end
        {kbPgUp, " Item 07           ", " Item 07           "},
        {kbCtrlPgUp, " Item 01           ", " Item 01           "},
        {kbUp, " Item 01           ", " Item 01           "},
    };
    for (const auto& s : steps) {
        ui.Key(s.Key);
        SCOPED_TRACE(s.Focused);
        EXPECT_EQ(FocusedRow(), s.Focused);
        EXPECT_EQ(Text(2, 1, 19), s.TopRow);
        EXPECT_EQ(bar->Value, list->Focused);
    }
    ui.Key(kbCtrlPgDn);
    EXPECT_EQ(Bar(), "▲▒▒■▼");
    ui.Key(kbCtrlPgUp);
    EXPECT_EQ(Bar(), "▲■▒▒▼");
}

TEST_F(ListBoxTest, SpaceAndDoubleClickTellTheOwner) {
    ui.Key(kbDown);
    ui.Key(0x3920, ' ');
    EXPECT_EQ(Broadcasts(cmListItemSelected), 1);
    EXPECT_EQ(host->Seen.back().Info, list);
    Click(5, 4); // a single click only focuses
    EXPECT_EQ(FocusedRow(), " Item 04           ");
    EXPECT_EQ(Broadcasts(cmListItemSelected), 1);
    DoubleClick(5, 3);
    EXPECT_EQ(FocusedRow(), " Item 03           ");
    EXPECT_EQ(Broadcasts(cmListItemSelected), 2);
    EXPECT_EQ(list->Focused, 2);
}

TEST_F(ListBoxTest, WheelAndScrollBarMoveTheList) {
    TPoint p = At(5, 2);
    ui.Wheel(p.X, p.Y, mwDown);
    EXPECT_EQ(FocusedRow(), " Item 04           ");
    ui.Wheel(p.X, p.Y, mwUp);
    EXPECT_EQ(FocusedRow(), " Item 01           ");
    Click(22, 5); // the down arrow of the bar
    EXPECT_EQ(FocusedRow(), " Item 02           ");
    Click(22, 4); // the page below the thumb
    EXPECT_EQ(FocusedRow(), " Item 06           ");
    EXPECT_EQ(list->TopItem, 1);
    ASSERT_EQ(Text(22, 3, 1), "■");
    TPoint a = At(22, 3), b = At(22, 4);
    ui.Drag(a.X, a.Y, b.X, b.Y); // the thumb down to the last page cell
    EXPECT_EQ(FocusedRow(), " Item 12           ");
}

TEST_F(ListBoxTest, ColumnsWithDividersAndLeftRight) {
    ui.Exec([this] { wide->Focus(); });
    EXPECT_EQ(Text(26, 1, 20), " Item 01  │ Item 04 ");
    EXPECT_EQ(Attr(36, 1), ListDivider);
    ui.Key(kbRight);
    EXPECT_EQ(FocusedRow(37, 9, 3), " Item 04 ");
    ui.Key(kbRight); // past the last column: the list moves on
    EXPECT_EQ(wide->Focused, 6);
    EXPECT_EQ(Text(26, 1, 20), " Item 04  │ Item 07 ");
    ui.Key(kbLeft);
    EXPECT_EQ(wide->Focused, 3);
    ui.Key(kbLeft);
    EXPECT_EQ(wide->Focused, 0);
    EXPECT_EQ(Text(26, 1, 20), " Item 01  │ Item 04 ");
}

TEST_F(ListBoxTest, EmptyListAndNewList) {
    ui.Exec([this] { list->NewList(nullptr); });
    EXPECT_EQ(Text(2, 1, 10), " <empty>  ");
    EXPECT_EQ(Bar(), "▲▓▓▓▼");
    ui.Key(0x3920, ' ');
    EXPECT_EQ(Broadcasts(cmListItemSelected), 0);
    ui.Exec([this] { list->NewList(few); });
    EXPECT_EQ(Text(2, 5, 10), " Item 05  ");
    TListBoxRec rec;
    ui.Exec([&] {
        list->FocusItemNum(3);
        list->GetData(&rec);
    });
    EXPECT_EQ(rec.Items, few);
    EXPECT_EQ(rec.Selection, 3);
}

// Counts its own deletion, to see whether a list box freed it.
struct TCountedList : TCollection {
    explicit TCountedList(int* deleted) : Deleted(deleted) {}
    ~TCountedList() override { ++*Deleted; }
    int* Deleted;
};

TEST(ListBoxOwnershipTest, FreesTheListOnlyWhenItOwnsIt) {
    int deleted = 0;
    TCountedList shown(&deleted);
    {
        TListBox box(TRect(0, 0, 10, 3), 1, nullptr);
        box.NewList(&shown);
    }
    EXPECT_EQ(deleted, 0);
    {
        TListBox box(TRect(0, 0, 10, 3), 1, nullptr);
        box.OwnsList = true;
        box.NewList(new TCountedList(&deleted));
        box.NewList(new TCountedList(&deleted)); // the old one goes
        EXPECT_EQ(deleted, 1);
    }
    EXPECT_EQ(deleted, 2);
}

} // namespace
