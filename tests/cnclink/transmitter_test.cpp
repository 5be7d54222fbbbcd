// The transmitter on the wire: register writes, their order and repetition,
// the waits between them and the count it shows, against a recording port
// and the simulated controller on a virtual clock.
#include "cnclink/transmitter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/input_line.h"
#include "tests/cnclink/link_fixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Access = RecordingPort::Access;
using Event = RecordingPort::Event;

constexpr uint16_t Strobe = 2, NotLF = 7, IsLF = 30;

struct TransmitterTest : ::testing::Test, LinkFixture {
    TInputLine countField{TRect(0, 0, 8, 1), 6};
    TInputLine nameField{TRect(0, 0, 46, 1), 80};

    TransmitterTest() {
        Settings.StrobeDelay = Strobe;
        Settings.NotLFDelay = NotLF;
        Settings.IsLFDelay = IsLF;
        CountLine = &countField;
        FileNameLine = &nameField;
    }

    // The data values of the transfer, one per byte (each is written twice;
    // that is checked once, in the full wire test).
    std::vector<uint8_t> SentData() const {
        std::vector<uint8_t> all = port->Written(Access::kData), once;
        for (std::size_t i = 0; i < all.size(); i += 2) once.push_back(all[i]);
        return once;
    }
    // The wait after each byte: every second millisecond wait (the first of
    // each pair is the strobe).
    std::vector<unsigned> CharWaits() const {
        std::vector<unsigned> w;
        for (std::size_t i = 1; i < clock.Waits().size(); i += 2) w.push_back(clock.Waits()[i]);
        return w;
    }
};

// The wire for one byte as the controller expects it: ready seen, the
// inverted byte twice, strobe active twice, the strobe time, rest twice,
// then the wait after the byte.
void AppendByte(std::vector<Event>& wire, uint64_t& t, uint8_t written, unsigned waitAfter) {
    wire.push_back({Access::kStatus, 0x08, t});
    wire.push_back({Access::kData, written, t});
    wire.push_back({Access::kData, written, t});
    wire.push_back({Access::kControl, 0x06, t});
    wire.push_back({Access::kControl, 0x06, t});
    t += Strobe * 1000;
    wire.push_back({Access::kControl, 0x0E, t});
    wire.push_back({Access::kControl, 0x0E, t});
    t += waitAfter * 1000;
}

TEST_F(TransmitterTest, ThreeByteFileGoesOutExactlyAsTheControllerExpectsIt) {
    LoadBytes({0x41, 0x0D, 0x0A}, 0x43);
    StartTransfer();
    int steps = RunToEnd();

    const auto& ev = port->Events();
    ASSERT_GE(ev.size(), 5u);
    // The BIOS printer initialisation, then rest three times.
    EXPECT_EQ(ev[0], (Event{Access::kControl, 0x08, ev[0].micros}));
    EXPECT_EQ(ev[1], (Event{Access::kControl, 0x0C, ev[1].micros}));
    uint64_t t = ev[2].micros;
    std::vector<Event> wire(ev.begin(), ev.begin() + 2);
    for (int i = 0; i < 3; ++i) wire.push_back({Access::kControl, 0x0E, t});
    for (int i = 0; i < 16; ++i) AppendByte(wire, t, 0xFF, NotLF);
    AppendByte(wire, t, 0xBE, NotLF); // 41h: two 1 bits, no parity bit
    AppendByte(wire, t, 0x72, NotLF); // 0Dh: three bits, goes out as 8Dh
    AppendByte(wire, t, 0xF5, IsLF);  // 0Ah after a line of 18: one LF wait
    AppendByte(wire, t, 0x3C, NotLF); // the buffer byte after the file, 43h as C3h
    EXPECT_THAT(ev, ElementsAreArray(wire));

    EXPECT_EQ(clock.Waits().size(), 40u);
    EXPECT_EQ(steps, 2 * 20 + 1) << "the wait after a byte shares a step with the next byte";
    EXPECT_EQ(TransferState, tsIdle);
    EXPECT_EQ(ReadPos, 4);
}

TEST_F(TransmitterTest, CountFieldHoldsTheSizePlusTwoThroughTheLeadInThenFalls) {
    LoadBytes({0x41, 0x0D, 0x0A});
    StartTransfer();
    EXPECT_EQ(nameField.Data, "C:\\CNC\\PROG.NC");
    // The count shown when each byte is put on the data lines.
    std::vector<std::string> shownAtByte;
    std::size_t dataWrites = 0;
    while (TransferState != tsIdle) {
        TransferStep();
        std::size_t n = port->Written(Access::kData).size();
        if (n != dataWrites) shownAtByte.push_back(countField.Data);
        dataWrites = n;
    }
    std::vector<std::string> expected(16, "    5");
    for (const char* s : {"    4", "    3", "    2", "    1"}) expected.push_back(s);
    EXPECT_THAT(shownAtByte, ElementsAreArray(expected));
    EXPECT_EQ(countField.Data, "    0");
    EXPECT_EQ(TransferCount, 0);
}

TEST_F(TransmitterTest, EmptyFileSendsTheLeadInAndOneBufferByte) {
    LoadBytes({}, 0x41);
    StartTransfer();
    EXPECT_EQ(countField.Data, "    2");
    std::vector<std::string> counts{countField.Data};
    while (TransferState != tsIdle) {
        TransferStep();
        if (countField.Data != counts.back()) counts.push_back(countField.Data);
    }
    std::vector<uint8_t> expected(16, 0xFF);
    expected.push_back(0xBE);
    EXPECT_THAT(SentData(), ElementsAreArray(expected));
    EXPECT_THAT(counts, ElementsAre("    2", "    1", "    0"));
}

TEST_F(TransmitterTest, NothingIsWrittenWhileTheReadyLineIsLow) {
    LoadBytes({0x41});
    port->SetStatus(0xF7); // every status line high but the ready line
    StartTransfer();
    port->Clear();
    for (int i = 0; i < 50; ++i) TransferStep();
    EXPECT_TRUE(port->Written(Access::kData).empty());
    EXPECT_TRUE(port->Written(Access::kControl).empty());
    EXPECT_EQ(port->Written(Access::kStatus).size(), 50u) << "it polls once per step";
    EXPECT_TRUE(clock.Waits().empty()) << "waiting for the controller costs no delay";
    EXPECT_EQ(TransferState, tsSendByte);

    port->SetStatus(0x08);
    TransferStep();
    EXPECT_THAT(port->Written(Access::kData), ElementsAre(0xFF, 0xFF)) << "the lead-in starts";
    EXPECT_EQ(LeadIn, 15);
}

TEST_F(TransmitterTest, ReadyLineDropsBetweenBytesAndTheMachineWaitsThenGoesOn) {
    LoadBytes({0x41, 0x42});
    StartTransfer();
    for (int i = 0; i < 3; ++i) TransferStep(); // byte, strobe, wait + byte
    EXPECT_EQ(port->Written(Access::kData).size(), 4u);
    TransferStep(); // strobe of the second lead-in byte
    port->SetStatus(0x00);
    TransferStep(); // the wait after it, then no ready
    EXPECT_EQ(TransferState, tsSendByte);
    EXPECT_EQ(port->Written(Access::kData).size(), 4u);
    port->SetStatus(0x08);
    RunToEnd();
    EXPECT_EQ(SentData().size(), 16u + 3u);
}

// Bit 7 carries even parity over the byte as it leaves; a byte that has bit
// 7 set already and an odd number of bits stays odd.
TEST_F(TransmitterTest, ParityBitAndInversionOfEachByte) {
    struct Case {
        uint8_t byte, written;
    };
    for (Case c : {Case{0x41, 0xBE}, Case{0x43, 0x3C}, Case{0x0D, 0x72}, Case{0x0A, 0xF5},
                   Case{0x00, 0xFF}, Case{0x7F, 0x00}, Case{0x80, 0x7F}, Case{0x81, 0x7E},
                   Case{0x83, 0x7C}, Case{0xFF, 0x00}}) {
        port->Clear();
        LoadBytes({}, c.byte); // the one buffer byte after an empty file
        StartTransfer();
        RunToEnd();
        ASSERT_EQ(SentData().size(), 17u);
        EXPECT_EQ(SentData().back(), c.written) << "byte " << int(c.byte);
    }
}

TEST_F(TransmitterTest, SimulatedControllerReceivesTheFileWithGoodParity) {
    UseSimController();
    LoadBytes({'G', '0', '1', ' ', 'X', '5', '\r', '\n', 'M', '3', '0', '\r', '\n'}, 0x00);
    StartTransfer();
    RunToEnd();
    const std::vector<uint8_t> captured(sim->Captured().begin(), sim->Captured().end());
    EXPECT_EQ(std::string(captured.begin(), captured.end()), "G01 X5\r\nM30\r\n");
    EXPECT_EQ(sim->Strobes(), 16u + 14u);
    EXPECT_EQ(sim->ParityErrors(), 0u);
    EXPECT_EQ(sim->StrobesWhileNotReady(), 0u);
    EXPECT_EQ(sim->Control(), 0x0E);
}

TEST_F(TransmitterTest, SimulatedControllerHoldingReadyLowHoldsTheTransfer) {
    UseSimController();
    LoadBytes({0x41});
    sim->SetReady(false);
    StartTransfer();
    for (int i = 0; i < 20; ++i) TransferStep();
    EXPECT_EQ(sim->Strobes(), 0u);
    sim->FollowTiming();
    RunToEnd();
    EXPECT_EQ(sim->Strobes(), 18u);
}

// The wait after an LF grows by one IsLFDelay for every 20 bytes of the
// line it ends, counted in 8 bits. The first line is "\n" so that the
// lead-in does not add to the line measured.
TEST_F(TransmitterTest, WaitAfterLineFeedFollowsTheLengthOfTheLine) {
    struct Case {
        int length;
        unsigned lfWaits;
    };
    for (Case c : {Case{0, 1}, Case{19, 1}, Case{20, 2}, Case{39, 2}, Case{40, 3}, Case{255, 13},
                   Case{256, 1}, Case{300, 3}}) {
        clock.ClearWaits();
        std::vector<uint8_t> file{0x0A};
        file.insert(file.end(), c.length, 'A');
        file.push_back(0x0A);
        LoadBytes(file);
        StartTransfer();
        RunToEnd();
        auto w = CharWaits();
        ASSERT_EQ(w.size(), 16u + file.size() + 1);
        EXPECT_EQ(w[16], IsLF) << "the first line: 16 lead-in bytes";
        EXPECT_EQ(w[16 + 1 + c.length], c.lfWaits * IsLF) << "line of " << c.length;
        EXPECT_EQ(w.back(), NotLF);
    }
}

TEST_F(TransmitterTest, LeadInCountsIntoTheFirstLine) {
    std::vector<uint8_t> file(4, 'A'); // 16 + 4 = 20 bytes before the LF
    file.push_back(0x0A);
    LoadBytes(file);
    StartTransfer();
    RunToEnd();
    EXPECT_EQ(CharWaits()[20], 2 * IsLF);
}

TEST_F(TransmitterTest, LfWaitIsTakenModulo65536) {
    Settings.IsLFDelay = 0xFFFF;
    std::vector<uint8_t> file(4, 'A');
    file.push_back(0x0A);
    LoadBytes(file);
    StartTransfer();
    RunToEnd();
    EXPECT_EQ(CharWaits()[20], 0xFFFEu) << "2 x FFFFh in 16 bits";
}

TEST_F(TransmitterTest, ChangedDelaysApplyFromTheNextByte) {
    LoadBytes({'A', 'B', 'C'});
    StartTransfer();
    while (LeadIn > 10) TransferStep(); // six lead-in bytes out
    Settings.NotLFDelay = 25;
    Settings.StrobeDelay = 4;
    RunToEnd();
    const auto& w = clock.Waits();
    ASSERT_EQ(w.size(), 2u * 20);
    // The sixth lead-in byte is on the data lines; its strobe and the wait
    // after it come in later steps and already use the new values.
    std::vector<unsigned> expected;
    for (int i = 0; i < 5; ++i) expected.insert(expected.end(), {Strobe, NotLF});
    for (int i = 5; i < 20; ++i) expected.insert(expected.end(), {4u, 25u});
    EXPECT_THAT(w, ElementsAreArray(expected));
}

TEST_F(TransmitterTest, CommandsFollowTheMachine) {
    LoadBytes({0x41});
    StartTransfer();
    EXPECT_FALSE(TView::CommandEnabled(cmLoadFile));
    EXPECT_FALSE(TView::CommandEnabled(cmInitTransfer));
    EXPECT_TRUE(TView::CommandEnabled(cmStopTransfer));
    RunToEnd();
    EXPECT_TRUE(TView::CommandEnabled(cmLoadFile));
    EXPECT_TRUE(TView::CommandEnabled(cmInitTransfer));
    EXPECT_FALSE(TView::CommandEnabled(cmStopTransfer));
}

TEST_F(TransmitterTest, StopLeavesPortCountAndPositionAsTheyAre) {
    LoadBytes({'A', 'B', 'C', 'D'});
    StartTransfer();
    while (ReadPos < 2) TransferStep();
    TransferStep(); // the strobe of the second file byte
    const auto events = port->Events().size();
    const uint16_t count = TransferCount;
    StopTransfer();
    EXPECT_EQ(TransferState, tsIdle);
    EXPECT_EQ(port->Events().size(), events);
    EXPECT_EQ(TransferCount, count);
    EXPECT_EQ(ReadPos, 2);
    EXPECT_EQ(countField.Data, "    4");
    EXPECT_EQ(port->Written(Access::kControl).back(), 0x0E);
    TransferStep();
    EXPECT_EQ(port->Events().size(), events) << "an idle machine does nothing";
    EXPECT_TRUE(TView::CommandEnabled(cmInitTransfer));
    EXPECT_FALSE(TView::CommandEnabled(cmStopTransfer));
}

TEST_F(TransmitterTest, RestartAfterStopBeginsWithAFreshLeadInFromTheFirstByte) {
    LoadBytes({'A', 'B', 'C', 'D'});
    StartTransfer();
    while (ReadPos < 3) TransferStep();
    StopTransfer();
    port->Clear();
    clock.ClearWaits();
    StartTransfer();
    EXPECT_EQ(countField.Data, "    6");
    RunToEnd();
    std::vector<uint8_t> expected(16, 0xFF);
    for (uint8_t b : {0xBE, 0xBD, 0x3C, 0xBB, 0x3C}) expected.push_back(b);
    EXPECT_THAT(SentData(), ElementsAreArray(expected));
}

TEST_F(TransmitterTest, WithoutFieldsTheMachineRunsAndShowsNothing) {
    CountLine = nullptr;
    FileNameLine = nullptr;
    LoadBytes({0x41});
    StartTransfer();
    RunToEnd();
    EXPECT_EQ(SentData().size(), 18u);
    EXPECT_EQ(countField.Data, "");
    EXPECT_EQ(nameField.Data, "");
}

} // namespace
