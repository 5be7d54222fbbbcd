// The transmitter through the kernel's parallel port device: the ready line
// is status bit 3 as the device reads it. An emulated PC's port always reads
// it high, so only here is a controller that holds it low seen through the
// device backend.
#include "cnclink/transmitter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "tests/cnclink/link_fixture.h"
#include "tests/platform/lpt/recording_ppdev.h"

namespace {

// The device outlives the port that the fixture puts at rest and closes
// when it goes.
struct PpdevDevice {
    RecordingPpdevSystem device;
};

struct TransmitterPpdevTest : ::testing::TestWithParam<uint8_t>, PpdevDevice, LinkFixture {

    TransmitterPpdevTest() {
        std::string reason;
        auto ppdev = PpdevPort::Open("/dev/parport0", device, &reason);
        EXPECT_TRUE(ppdev) << reason;
        LptInstall(std::move(ppdev));
        PortBase = BiosLpt1Base();
        port = nullptr; // the recording port is gone
    }

    long DataWrites() const {
        const auto texts = device.Texts();
        return std::count_if(texts.begin(), texts.end(),
                             [](const std::string& t) { return t.starts_with("PPWDATA"); });
    }
};

// A controller that is not ready (bit 3 low, whatever the other lines
// show) gets no byte, however long it keeps the line low; the first byte
// follows as soon as the line rises.
TEST_P(TransmitterPpdevTest, NoByteGoesOutUntilTheReadyLineRises) {
    LoadBytes({0x41, 0x0A});
    device.status = GetParam();
    StartTransfer();
    for (int i = 0; i < 200; ++i) {
        TransferStep();
        clock.Advance(5'000);
    }
    EXPECT_EQ(DataWrites(), 0) << "a byte was put on the data lines with status "
                               << ::testing::PrintToString(GetParam());
    EXPECT_EQ(TransferState, tsSendByte);
    EXPECT_GE(TransferNotReadyMicros(), 990'000u);

    device.status = static_cast<uint8_t>(GetParam() | 0x08);
    TransferStep();
    EXPECT_EQ(DataWrites(), 2) << "the lead-in's first byte, written twice";
    EXPECT_EQ(RunToEnd(), 2 * 19) << "the rest of the transfer with the line high";
    EXPECT_EQ(DataWrites(), 2 * 19);
}

INSTANTIATE_TEST_SUITE_P(NotReady, TransmitterPpdevTest,
                         ::testing::Values(0x57, 0x00, 0x50, 0xD0, 0xF7, 0x77),
                         [](const auto& info) {
                             char name[16];
                             std::snprintf(name, sizeof name, "Status%02X", info.param);
                             return std::string(name);
                         });

} // namespace
