/*
 * Feeds port settings to the parser as text and checks the kind of port, its address or device and
 * the simulator options, or else the reason for refusing. Both halves are tables: each row becomes
 * a test of its own, so a new form of the setting needs only a new row.
 */
#include "platform/lpt/port_choice.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using Kind = PortChoice::Kind;

struct GoodCase {
    const char* text;
    Kind kind;
    std::string device;
    uint16_t base;
    SimOptions sim;
};

class PortChoiceGoodTest : public ::testing::TestWithParam<GoodCase> {};

TEST_P(PortChoiceGoodTest, Parses) {
    const GoodCase& c = GetParam();
    PortChoice choice;
    std::string error;
    ASSERT_TRUE(ParsePortChoice(c.text, &choice, &error)) << error;
    EXPECT_EQ(choice.kind, c.kind);
    // The device and the base mean something for one kind only; in rows of another kind they are
    // placeholders and are not compared.
    if (c.kind == Kind::kDevice) {
        EXPECT_EQ(choice.device, c.device);
    }
    if (c.kind == Kind::kDirectIo) {
        EXPECT_EQ(choice.base, c.base);
    }
    // The options are compared for every kind, so a device or a direct port must leave them at
    // their defaults.
    EXPECT_EQ(choice.sim.capture_path, c.sim.capture_path);
    EXPECT_EQ(choice.sim.log_path, c.sim.log_path);
    EXPECT_EQ(choice.sim.busy_us, c.sim.busy_us);
    EXPECT_EQ(choice.sim.stuck, c.sim.stuck);
}

// Null and an empty text both choose the default device. The prefix and the hex digits may be in
// either case. 0xFFFD is the highest base accepted, because its control register at base + 2 is
// then 0xFFFF, the last port address.
INSTANTIATE_TEST_SUITE_P(
    Values, PortChoiceGoodTest,
    ::testing::Values(GoodCase{nullptr, Kind::kDevice, "/dev/parport0", 0, {}},
                      GoodCase{"", Kind::kDevice, "/dev/parport0", 0, {}},
                      GoodCase{"/dev/parport2", Kind::kDevice, "/dev/parport2", 0, {}},
                      GoodCase{"io:0x378", Kind::kDirectIo, "", 0x378, {}},
                      GoodCase{"io:0X3bc", Kind::kDirectIo, "", 0x3BC, {}},
                      GoodCase{"io:0xFFFD", Kind::kDirectIo, "", 0xFFFD, {}},
                      GoodCase{"sim", Kind::kSim, "", 0, {}},
                      GoodCase{"sim:", Kind::kSim, "", 0, {}},
                      GoodCase{"sim:stuck", Kind::kSim, "", 0, {"", "", 0, true}},
                      GoodCase{"sim:capture=/tmp/c.bin,log=run.log,busy=2500,stuck",
                               Kind::kSim,
                               "",
                               0,
                               {"/tmp/c.bin", "run.log", 2500, true}},
                      GoodCase{"sim:busy=0", Kind::kSim, "", 0, {}}));

struct BadCase {
    // A part of the error text that is enough to show which rule refused the value.
    const char* text;
    const char* must_say;
};

class PortChoiceBadTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(PortChoiceBadTest, RefusesWithAReason) {
    PortChoice choice;
    std::string error;
    EXPECT_FALSE(ParsePortChoice(GetParam().text, &choice, &error));
    EXPECT_THAT(error, ::testing::HasSubstr(GetParam().must_say));
}

// 0xFFFE is refused since base + 2 would be 0x10000, beyond 16 bits. 0x0x378 and 0x-1 are texts
// that strtoul would accept after the first prefix, and 99999999999 is larger than 32 bits can
// hold. An empty option between two commas is an error, although sim: with nothing after it is
// valid.
INSTANTIATE_TEST_SUITE_P(
    Values, PortChoiceBadTest,
    ::testing::Values(BadCase{"parport0", "use /dev/parportN, io:0xBASE or sim"},
                      BadCase{"simulator", "not a port"}, BadCase{"io:378", "hexadecimal"},
                      BadCase{"io:0x", "not a port base"}, BadCase{"io:0x0", "not a port base"},
                      BadCase{"io:0xFFFE", "not a port base"},
                      BadCase{"io:0x378z", "not a port base"},
                      BadCase{"io:0x0x378", "not a port base"},
                      BadCase{"io:0x-1", "not a port base"}, BadCase{"sim:busy=", "busy="},
                      BadCase{"sim:busy=1ms", "'1ms'"}, BadCase{"sim:busy=-5", "busy="},
                      BadCase{"sim:busy=99999999999", "busy="},
                      BadCase{"sim:slow", "unknown option 'slow'"},
                      BadCase{"sim:capture=", "unknown option 'capture='"},
                      BadCase{"sim:stuck=1", "unknown option"},
                      BadCase{"sim:log=a,,stuck", "unknown option ''"}));

} // namespace
