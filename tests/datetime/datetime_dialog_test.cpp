// The date and time dialog on a clock of the test's own: what it shows,
// where the focus goes, the number dialogs behind its buttons, and what
// "~U~pdate" hands to the clock. The system clock is never touched.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "app/cnc_app.h"
#include "datetime/datetime_dialog.h"
#include "datetime/indicators.h"
#include "platform/dos/clock.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/host_error.h"
#include "platform/ui/desktop.h"
#include "platform/ui/program.h"
#include "tests/dialogs/dialog_screen.h"
#include "tests/support/fixed_clock.h"
#include "tests/support/screen_compare.h"
#include "tests/support/ui_harness.h"

namespace {

std::string Show(const struct timespec& t) {
    struct tm tm {};
    time_t s = t.tv_sec;
    localtime_r(&s, &tm);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%09ld", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, long(t.tv_nsec));
    return text;
}

// The test's clock that also keeps every moment it was set to, and can
// refuse like a system clock without the right to set it.
class TTestClock : public TFixedClock {
public:
    bool Refuse = false;
    std::vector<std::string> Sets;
    int SetNow(const struct timespec& t) override {
        if (Refuse) {
            SetHostError(EPERM);
            return deAccessDenied;
        }
        Sets.push_back(Show(t));
        return TFixedClock::SetNow(t);
    }
};

struct ClockRestore {
    ~ClockRestore() { SetClockService(nullptr); }
};

// The dialog, 32 x 15, centred on the desktop of an 80 x 25 screen, lies at
// (24, 5); a number dialog, 25 x 7, at (27, 9).
class DateTimeDialogTest : public ::testing::Test {
protected:
    TTestClock Clock;
    ClockRestore Restore;
    UiHarness ui{80, 25};
    bool Returned = false;

    void SetUp() override {
        SetClockService(&Clock);
        ui.Start();
    }
    void Open(const struct timespec& now) {
        Clock.T = now;
        Returned = false;
        ui.Exec([this] {
            Application->ExecuteDialog(new TDateTimeDialog, nullptr);
            Returned = true;
        });
    }
    std::string At(int x, int y, int len) { return ui.Term().RowText(y, x, len); }
    std::string Day() { return At(36, 7, 2); }
    std::string Month() { return At(36, 9, 2); }
    std::string Year() { return At(34, 11, 4); }
    std::string Hour() { return At(36, 13, 2); }
    std::string Min() { return At(36, 15, 2); }
    std::string NumberTitleRow() { return At(27, 9, 25); }
    std::string NumberValue() { return At(30, 11, 5); }
    // In a number dialog, whose focus starts on "<": the steps, then O~k~.
    void StepDown(int n) {
        for (int i = 0; i < n; ++i) ui.Key(kbEnter);
    }
    void StepUpAndOk(int n) {
        ui.Key(kbTab);
        for (int i = 0; i < n; ++i) ui.Key(kbEnter);
        ui.Key(kbTab);
        ui.Key(kbEnter);
    }
    void DownAndOk(int n) {
        StepDown(n);
        ui.Key(kbTab);
        ui.Key(kbTab);
        ui.Key(kbEnter);
    }
};

TEST_F(DateTimeDialogTest, ShowsTheClockRightAlignedWithSpaces) {
    Open(LocalTime(2021, 3, 5, 9, 5, 41));
    ASSERT_FALSE(Returned);
    EXPECT_NE(At(24, 5, 32).find("Change Date and Time"), std::string::npos)
        << DumpScreen(ui.Term());
    EXPECT_EQ(At(24, 5, 1), "╔");
    EXPECT_EQ(At(55, 19, 1), "╝");
    EXPECT_EQ(Day(), " 5");
    EXPECT_EQ(Month(), " 3");
    EXPECT_EQ(Year(), "2021");
    EXPECT_EQ(Hour(), " 9");
    EXPECT_EQ(Min(), " 5");
    EXPECT_EQ(At(27, 7, 6), "Day  :");
    EXPECT_EQ(At(27, 11, 6), "Year :");
    EXPECT_EQ(At(27, 15, 6), "Min  :");
}

TEST_F(DateTimeDialogTest, FocusRestsOnCancelAndEnterChangesNothing) {
    Open(LocalTime(2021, 3, 5, 9, 5, 41));
    // "~C~ancel" at (16, 12) of the dialog.
    EXPECT_EQ(ButtonFace(ui.Term(), 40, 17), FocusedButtonAttr) << DumpScreen(ui.Term());
    EXPECT_EQ(ButtonFace(ui.Term(), 30, 17), NormalButtonAttr);
    ui.Key(kbEnter);
    EXPECT_TRUE(Returned);
    EXPECT_TRUE(Clock.Sets.empty());
}

TEST_F(DateTimeDialogTest, TabCyclesTheSevenButtons) {
    // After n Tabs from "~C~ancel", Enter presses: the five field buttons,
    // "~U~pdate", then "~C~ancel" again. The fields never take the focus.
    const char* titles[] = {"", "Day", "Month", "Year", "Hour", "Min"};
    for (int n = 0; n <= 7; ++n) {
        Clock.Sets.clear();
        Open(LocalTime(2021, 3, 5, 9, 5, 41));
        for (int i = 0; i < n; ++i) ui.Key(kbTab);
        ui.Key(kbEnter);
        if (n >= 1 && n <= 5) {
            ASSERT_FALSE(Returned) << n;
            EXPECT_NE(NumberTitleRow().find(std::string(" ") + titles[n] + " "), std::string::npos)
                << n << ": " << NumberTitleRow();
            ui.Key(kbEsc);
            ui.Key(kbEsc);
            EXPECT_TRUE(Returned) << n;
            EXPECT_TRUE(Clock.Sets.empty()) << n;
        } else {
            EXPECT_TRUE(Returned) << n;
            EXPECT_EQ(Clock.Sets.empty(), n != 6) << n;
        }
    }
    // Shift+Tab goes the other way: from "~C~ancel" to "~U~pdate".
    Clock.Sets.clear();
    Open(LocalTime(2021, 3, 5, 9, 5, 41));
    ui.Key(kbShiftTab);
    ui.Key(kbEnter);
    EXPECT_TRUE(Returned);
    EXPECT_EQ(Clock.Sets.size(), 2u);
}

TEST_F(DateTimeDialogTest, EachNumberDialogHasItsTitleAndLimits) {
    struct Case {
        uint16_t Key;
        const char* Title;
        int Min, Max;
        bool IsYear;
    };
    const Case cases[] = {
        {kbAltD, "Day", 1, 31, false},      {kbAltM, "Month", 1, 12, false},
        {kbAltY, "Year", 2000, 2050, true}, {kbAltH, "Hour", 0, 23, false},
        {kbAltI, "Min", 0, 59, false},
    };
    auto five = [](int v) {
        std::string s = std::to_string(v);
        return std::string(5 - s.size(), ' ') + s;
    };
    // Every field at its lower limit.
    Open(LocalTime(2000, 1, 1, 0, 0, 0));
    for (const auto& c : cases) {
        ui.Key(c.Key);
        EXPECT_NE(NumberTitleRow().find(std::string(" ") + c.Title + " "), std::string::npos)
            << c.Title << ": " << NumberTitleRow();
        EXPECT_EQ(NumberValue(), five(c.Min)) << c.Title;
        ui.Key(kbEnter); // "<" at the lower limit wraps to the upper
        EXPECT_EQ(NumberValue(), five(c.Max)) << c.Title;
        ui.Key(kbTab);
        ui.Key(kbEnter); // ">" at the upper limit wraps to the lower
        EXPECT_EQ(NumberValue(), five(c.Min)) << c.Title;
        ui.Key(kbEnter);
        ui.Key(kbTab);
        ui.Key(kbEnter); // O~k~
    }
    EXPECT_EQ(Day(), " 2");
    EXPECT_EQ(Month(), " 2");
    EXPECT_EQ(Year(), "2001");
    EXPECT_EQ(Hour(), " 1");
    EXPECT_EQ(Min(), " 1");
    ui.Key(kbEsc);
    EXPECT_TRUE(Returned);
    EXPECT_TRUE(Clock.Sets.empty());
}

TEST_F(DateTimeDialogTest, CancelledNumberDialogLeavesTheField) {
    Open(LocalTime(1999, 12, 31, 23, 59, 0));
    EXPECT_EQ(Year(), "1999");
    ui.Key(kbAltY);
    EXPECT_EQ(NumberValue(), " 2000"); // brought to the lower limit
    ui.Key(kbEsc);
    EXPECT_EQ(Year(), "1999");
    ui.Key(kbAltD);
    StepDown(3);
    EXPECT_EQ(NumberValue(), "   28");
    ui.Key(kbEsc);
    EXPECT_EQ(Day(), "31");
    ui.Key(kbAltH);
    StepDown(1);
    ui.Key(kbTab);
    ui.Key(kbTab);
    ui.Key(kbTab);
    ui.Key(kbEnter); // "~C~ancel" of the number dialog
    EXPECT_EQ(Hour(), "23");
    ui.Key(kbEsc);
    EXPECT_TRUE(Returned);
}

TEST_F(DateTimeDialogTest, UpdateSetsTheDateThenTheTimeWithSecondsZero) {
    Open(LocalTime(2021, 3, 5, 9, 5, 41, 730000000));
    ui.Key(kbAltD);
    StepUpAndOk(1); // 6
    ui.Key(kbAltI);
    DownAndOk(2); // 3
    EXPECT_EQ(Day(), " 6");
    EXPECT_EQ(Min(), " 3");
    ui.Key(kbAltU);
    EXPECT_TRUE(Returned);
    // The date first, with the time of day as it was; then the time.
    ASSERT_EQ(Clock.Sets.size(), 2u);
    EXPECT_EQ(Clock.Sets[0], "2021-03-06 09:05:41.730000000");
    EXPECT_EQ(Clock.Sets[1], "2021-03-06 09:03:00.000000000");
}

TEST_F(DateTimeDialogTest, UpdateWithoutChangesRestartsTheSeconds) {
    Open(LocalTime(2021, 3, 5, 9, 5, 41, 500000000));
    ui.Key(kbAltU);
    EXPECT_TRUE(Returned);
    ASSERT_FALSE(Clock.Sets.empty());
    EXPECT_EQ(Clock.Sets.back(), "2021-03-05 09:05:00.000000000");
}

TEST_F(DateTimeDialogTest, DayTheMonthDoesNotHaveLeavesTheDateAndStillSetsTheTime) {
    struct Case {
        struct timespec Start;
        int DayDown, MonthUp; // steps in the number dialogs
        const char* Time;     // what the clock ends at
    };
    const Case cases[] = {
        // 1 March -> 31 April.
        {LocalTime(2021, 3, 1, 10, 20, 30), 1, 1, "2021-03-01 10:20:00.000000000"},
        // 29 January 2021 -> 29 February 2021, not a leap year.
        {LocalTime(2021, 1, 29, 7, 45, 10), 0, 1, "2021-01-29 07:45:00.000000000"},
    };
    for (const auto& c : cases) {
        Clock.Sets.clear();
        Open(c.Start);
        if (c.DayDown) {
            ui.Key(kbAltD);
            DownAndOk(c.DayDown);
        }
        ui.Key(kbAltM);
        StepUpAndOk(c.MonthUp);
        ui.Key(kbAltU);
        // No message: the dialog is gone at once.
        EXPECT_TRUE(Returned) << DumpScreen(ui.Term());
        ASSERT_EQ(Clock.Sets.size(), 1u);
        EXPECT_EQ(Clock.Sets[0], c.Time);
    }
}

TEST_F(DateTimeDialogTest, RefusedSetShowsOneErrorBoxWithTheReason) {
    Clock.Refuse = true;
    Open(LocalTime(2021, 3, 5, 9, 5, 41));
    ui.Key(kbAltU);
    ASSERT_FALSE(Returned);
    EXPECT_TRUE(ui.Contains("Error"));
    EXPECT_TRUE(ui.Contains("The clock could not be set")) << DumpScreen(ui.Term());
    EXPECT_TRUE(ui.Contains(std::strerror(EPERM))) << DumpScreen(ui.Term());
    ui.Key(kbEnter);
    // One box for both refusals, then the dialog closes.
    EXPECT_TRUE(Returned) << DumpScreen(ui.Term());
    EXPECT_FALSE(ui.Contains("The clock could not be set"));
}

TEST_F(DateTimeDialogTest, IndicatorsShowTheNewDateAtTheirNextUpdate) {
    Clock.T = LocalTime(2021, 3, 5, 9, 5, 41);
    TDateView* date = nullptr;
    TClockView* clock = nullptr;
    ui.Exec([&] {
        date = new TDateView(TRect(62, 0, 80, 1));
        clock = new TClockView(TRect(74, 0, 80, 1));
        Application->Insert(date);
        Application->Insert(clock);
        clock->Update();
        date->Update();
    });
    EXPECT_EQ(At(62, 0, 10), "05-03-2021");
    EXPECT_EQ(At(74, 0, 5), "09:05");
    Open(Clock.T);
    ui.Key(kbAltM);
    StepUpAndOk(1); // April
    ui.Key(kbAltH);
    StepUpAndOk(2); // 11 o'clock
    ui.Key(kbAltU);
    ASSERT_TRUE(Returned);
    // Not before the indicators look again...
    EXPECT_EQ(At(62, 0, 10), "05-03-2021");
    ui.Exec([&] {
        clock->Update();
        date->Update();
    });
    EXPECT_EQ(At(62, 0, 10), "05-04-2021");
    EXPECT_EQ(At(74, 0, 5).substr(0, 2), "11");
}

// Tools, "~D~ate_Time.." of the real desktop: the dialog, and the top line
// showing what it set.
TEST(DateTimeFromTheDesktop, ToolsDateTimeSetsWhatTheTopLineShows) {
    TTestClock clock;
    clock.T = LocalTime(2021, 3, 5, 9, 5, 41);
    SetClockService(&clock);
    {
        ClockRestore restore;
        UiHarness ui(80, 25);
        ui.Start([](Terminal& t) { return std::make_unique<TCncApp>(t); });
        EXPECT_EQ(ui.Term().RowText(0, 62, 10), "05-03-2021");
        ui.Key(kbAltT, 0, kbAltShift);
        ui.Type("D");
        ASSERT_TRUE(ui.Contains("Change Date and Time")) << DumpScreen(ui.Term());
        ui.Key(kbAltM);
        ui.Key(kbTab);
        ui.Key(kbEnter); // ">": April
        ui.Key(kbTab);
        ui.Key(kbEnter); // O~k~
        ui.Key(kbAltU);
        EXPECT_FALSE(ui.Contains("Change Date and Time"));
        EXPECT_EQ(ui.Term().RowText(0, 62, 10), "05-04-2021");
        // The colon blinks; hours and minutes stand.
        EXPECT_EQ(ui.Term().RowText(0, 74, 2), "09");
        EXPECT_EQ(ui.Term().RowText(0, 77, 2), "05");
        EXPECT_EQ(clock.Sets.back(), "2021-04-05 09:05:00.000000000");
    }
}

} // namespace
