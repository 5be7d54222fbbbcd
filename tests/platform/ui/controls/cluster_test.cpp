// Check boxes and radio buttons: marks, columns, arrows, Space, hot letters
// and the mouse, read on the screen.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/ui/button.h"
#include "platform/ui/cluster.h"
#include "tests/platform/ui/controls/control_host.h"

namespace {

// The tests drive a group of check boxes and a group of radio buttons with simulated keys and
// clicks, then compare screen rows, cell attributes and the stored value. SetUp builds the same
// box for each test, and calls on the controls themselves go through ui.Exec. Both groups exchange
// a uint16_t, but check boxes keep one bit per item, the first item in bit 0, while radio buttons
// keep the index of the one marked item.
constexpr uint8_t ClusterNormal = 0x30, ClusterSelected = 0x3F, ClusterShortcut = 0x3E;

struct ClusterTest : ControlsFixture {
    TCheckBoxes* boxes = nullptr;
    TRadioButtons* radio = nullptr;
    TButton* button = nullptr;

    void SetUp() override {
        Open(50, 8, [this](TControlHost* h) {
            h->Insert(boxes = new TCheckBoxes(TRect(2, 1, 26, 4),
                                              {"~R~ed", "~G~reen", "~B~lue", "~W~hite"}));
            h->Insert(radio =
                          new TRadioButtons(TRect(28, 1, 44, 4), {"~N~ame", "~E~xt", "~S~ize"}));
            h->Insert(button = new TButton(TRect(2, 5, 12, 7), "~O~K", 300, bfDefault));
        });
    }
    // The lengths 24 and 16 are the full widths of the two groups (26 - 2 and 44 - 28), so the
    // expected rows must include their trailing blanks.
    std::string Boxes(int row) { return Text(2, 1 + row, 24); }
    std::string Radio(int row) { return Text(28, 1 + row, 16); }
};

// The group is three rows high, so the fourth item, White, starts a second column. Column 7 is the
// R of Red, five cells into the group, and column 8 is the plain letter after it.
TEST_F(ClusterTest, ItemsInColumnsWithTheirMarks) {
    EXPECT_EQ(Boxes(0), " [ ] Red    [ ] White   ");
    EXPECT_EQ(Boxes(1), " [ ] Green              ");
    EXPECT_EQ(Boxes(2), " [ ] Blue               ");
    EXPECT_EQ(Radio(0), " (•) Name       ");
    EXPECT_EQ(Radio(1), " ( ) Ext        ");
    EXPECT_EQ(Attr(7, 1), ClusterShortcut);
    EXPECT_EQ(Attr(8, 1), ClusterNormal);
}

TEST_F(ClusterTest, ArrowsMoveAndSpaceToggles) {
    ui.Exec([this] { boxes->Focus(); });
    EXPECT_EQ(Attr(8, 1), ClusterSelected); // the selected item is lit
    ui.Key(0x3920, ' ');
    ui.Key(kbDown);
    ui.Key(0x3920, ' ');
    EXPECT_EQ(Boxes(0), " [X] Red    [ ] White   ");
    EXPECT_EQ(Boxes(1), " [X] Green              ");
    ui.Key(kbRight); // from Green across: past the last column, to row 2
    ui.Key(kbUp);
    ui.Key(kbUp);
    ui.Key(kbRight); // Red -> White
    ui.Key(0x3920, ' ');
    EXPECT_EQ(Boxes(0), " [X] Red    [X] White   ");
    ui.Key(0x3920, ' ');
    EXPECT_EQ(Boxes(0), " [X] Red    [ ] White   ");
    ui.Key(kbDown); // wraps to Red
    ui.Key(0x3920, ' ');
    EXPECT_EQ(Boxes(0), " [ ] Red    [ ] White   ");
    // Only bit 1 is left, which is Green: Red and White were each switched on and off again.
    EXPECT_EQ(boxes->Value, 0b0010);
    EXPECT_EQ(ui.Term().CursorX(), At(2 + 2, 0).X); // on the mark of Red
}

TEST_F(ClusterTest, HotLettersChooseFromAnywhere) {
    ui.Exec([this] { button->Focus(); });
    ui.Key(kbAltB);
    EXPECT_EQ(Boxes(2), " [X] Blue               ");
    EXPECT_TRUE(boxes->State & sfFocused);
    ui.Key(0x1265, 'e'); // the radio buttons see it after the focused boxes
    EXPECT_EQ(Radio(1), " (•) Ext        ");
    EXPECT_EQ(Radio(0), " ( ) Name       ");
    EXPECT_TRUE(radio->State & sfFocused);
    ui.Key(0x1F73, 's'); // focused: its own plain letters
    EXPECT_EQ(Radio(2), " (•) Size       ");
    uint16_t v = 0;
    ui.Exec([&] { radio->GetData(&v); });
    EXPECT_EQ(v, 2);
}

TEST_F(ClusterTest, RadioArrowsChooseAsTheyMove) {
    ui.Exec([this] { radio->Focus(); });
    ui.Key(kbDown);
    EXPECT_EQ(Radio(1), " (•) Ext        ");
    ui.Key(kbUp);
    ui.Key(kbUp); // wraps
    EXPECT_EQ(Radio(2), " (•) Size       ");
    EXPECT_EQ(radio->Value, 2);
}

TEST_F(ClusterTest, ClicksToggleAndChoose) {
    Click(20, 1); // White
    EXPECT_EQ(Boxes(0), " [ ] Red    [X] White   ");
    Click(32, 2); // Ext
    EXPECT_EQ(Radio(1), " (•) Ext        ");
    // This cell would belong to a sixth item, but there are only four, so the value keeps just bit
    // 3 from the click on White.
    Click(20, 3); // below White: nothing there
    EXPECT_EQ(boxes->Value, 0b1000);
}

TEST_F(ClusterTest, DataRecordSetsTheMarks) {
    // As bits, 0b0101 marks items 0 and 2, Red and Blue. As an index, 1 marks Ext.
    uint16_t bits = 0b0101, index = 1;
    ui.Exec([&] {
        boxes->SetData(&bits);
        radio->SetData(&index);
    });
    EXPECT_EQ(Boxes(0), " [X] Red    [ ] White   ");
    EXPECT_EQ(Boxes(2), " [X] Blue               ");
    EXPECT_EQ(Radio(1), " (•) Ext        ");
    EXPECT_EQ(radio->Sel, 1);
}

} // namespace
