// The wire checker: what it accepts (the transmitter's own traffic, from
// each source it reads) and what it refuses (traces made wrong on purpose).
#include "tests/support/wire_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "tests/cnclink/link_fixture.h"

namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using Kind = PortAccess::Kind;
using Segment = WireRules::Segment;

const std::vector<uint8_t> kFile{0x43, 0x0D, 0x0A}; // "C" CR LF: C needs its parity bit
constexpr uint8_t kAfter = 0x00;                    // the buffer byte after the file

// A run as the program makes it through the kernel's driver, with the
// default delays: the claim, rest, a transfer of kFile, rest at exit.
struct TraceBuilder {
    std::vector<PortAccess> a;
    uint64_t t = 1'000'000;
    // The waits the program makes (the default settings, 15 us late).
    uint64_t strobe_us = 1'015, not_lf_us = 9'000, is_lf_us = 35'000;
    // What the driver adds to every control write (an interrupt enabled).
    uint8_t control_extra = 0;

    void Put(Kind kind, uint8_t value, uint64_t after_us = 20) {
        t += after_us;
        if (kind == Kind::kControl) value |= control_extra;
        a.push_back({kind, value, t});
    }
    void Transfer(const std::vector<uint8_t>& file) {
        Put(Kind::kControl, 0x08);
        Put(Kind::kControl, 0x0C, 60);
        for (int i = 0; i < 3; ++i) Put(Kind::kControl, 0x0E);
        uint64_t wait = 0;
        std::vector<uint8_t> bytes(16, 0x00);
        bytes.insert(bytes.end(), file.begin(), file.end());
        bytes.push_back(kAfter);
        uint8_t line = 0;
        for (uint8_t b : bytes) {
            Put(Kind::kStatus, 0x08, wait + 30);
            Put(Kind::kData, WireByte(b));
            Put(Kind::kData, WireByte(b));
            Put(Kind::kControl, 0x06);
            Put(Kind::kControl, 0x06);
            Put(Kind::kControl, 0x0E, strobe_us);
            Put(Kind::kControl, 0x0E);
            wait = b == 0x0A ? (line / 20 + 1) * is_lf_us : not_lf_us;
            line = b == 0x0A ? 0 : static_cast<uint8_t>(line + 1);
        }
    }
    void PortTest(unsigned steps) {
        for (unsigned k = 1; k <= steps; ++k) {
            Put(Kind::kData, static_cast<uint8_t>(~k), 9'050);
            Put(Kind::kControl, 0x06, 1'020);
            Put(Kind::kControl, 0x0E, 1'020);
        }
    }
    static TraceBuilder Run() { return Run(TraceBuilder()); }
    static TraceBuilder Run(TraceBuilder b) {
        b.Put(Kind::kControl, 0x0C); // the driver's claim
        b.Put(Kind::kControl, 0x0C);
        b.Put(Kind::kControl, 0x0E); // the program's rest at open
        b.Transfer(kFile);
        b.PortTest(5);
        b.Put(Kind::kControl, 0x0E, 50'000); // rest at exit
        return b;
    }
    WireTrace Trace() const { return WireTrace{a, true}; }

    // Index of the n-th access of `kind` with `value`, counting from 0.
    std::size_t Find(Kind kind, uint8_t value, int n = 0) const {
        // n-- comes last in the && chain, so n drops only on a match and i is returned at the
        // match that finds it at 0.
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i].kind == kind && a[i].value == value && n-- == 0) return i;
        // The failure is recorded but the test goes on, and the caller's edit then lands on index
        // 0.
        ADD_FAILURE() << "no such access";
        return 0;
    }
};

// The rules that TraceBuilder::Run() keeps. The delays stay at their defaults, which the builder's
// gaps are made to exceed.
WireRules Rules() {
    WireRules rules;
    rules.file = kFile;
    rules.rest_at_open = true;
    rules.expect = {Segment::kTransfer, Segment::kPortTest};
    rules.port_test_steps = 5;
    return rules;
}

// Joined into one text so that a test can look for its message without knowing which fault comes
// first or how many there are.
std::string AllFaults(const WireReport& report) {
    std::string text;
    for (const std::string& f : report.faults) text += f + "\n";
    return text;
}

// The emulator's log lines for the accesses, after some lines of the
// drivers' probing that come before the session.
std::string AsQemuTrace(const std::vector<PortAccess>& accesses) {
    // Both lines are stamped within the first millisecond, well before kSince, so a reader that
    // ignores the window would show two accesses too many.
    std::string text =
        "4711@1797928000.000100:parallel_ioport_read read [SW] addr 0x02 val 0xcc\n"
        "4711@1797928000.000200:parallel_ioport_write write [SW] addr 0x00 val 0xaa\n";
    for (const PortAccess& x : accesses) {
        const uint64_t when = 1'797'928'000'000'000 + x.micros;
        char line[160];
        std::snprintf(line, sizeof line,
                      "4711@%llu.%06llu:parallel_ioport_%s %s [SW] addr 0x%02x val 0x%02x\n",
                      static_cast<unsigned long long>(when / 1'000'000),
                      static_cast<unsigned long long>(when % 1'000'000),
                      x.kind == Kind::kStatus ? "read" : "write",
                      x.kind == Kind::kStatus ? "read" : "write",
                      x.kind == Kind::kData     ? 0
                      : x.kind == Kind::kStatus ? 1
                                                : 2,
                      x.value);
        text += line;
    }
    return text;
}
constexpr uint64_t kSince = 1'797'928'000'500'000; // between the probing and the session

TEST(WireCheckTest, AWholeRunByTheRulesPasses) {
    const WireReport report = CheckWire(TraceBuilder::Run().Trace(), Rules());
    EXPECT_THAT(report.faults, IsEmpty()) << AllFaults(report);
    EXPECT_EQ(report.transfers, 1u);
    // 16 lead-in bytes, the three of kFile and the one after it.
    EXPECT_EQ(report.bytes_sent, 16u + 3 + 1);
    EXPECT_EQ(report.status_reads, 20u);
    EXPECT_EQ(report.port_test_steps, 5u);
    ASSERT_TRUE(report.least_margin_us);
    // The tightest wait of the run, fixed by the builder's gaps, so a changed gap there can change
    // this figure. The byte strobes leave 15 us and the waits after bytes 30 us.
    EXPECT_EQ(*report.least_margin_us, 10) << report.least_margin_what;
    EXPECT_THAT(report.Figures(), HasSubstr("20 bytes sent"));
}

TEST(WireCheckTest, QemuTraceIsReadFromTheSessionOn) {
    const TraceBuilder run = TraceBuilder::Run();
    WireTrace trace;
    std::string error;
    ASSERT_TRUE(ParseQemuTrace(AsQemuTrace(run.a) + "not a trace line\n", kSince, UINT64_MAX,
                               &trace, &error))
        << error;
    ASSERT_EQ(trace.accesses.size(), run.a.size()) << "the probing before the session is left out";
    for (std::size_t i = 0; i < run.a.size(); ++i) {
        EXPECT_EQ(trace.accesses[i].kind, run.a[i].kind);
        EXPECT_EQ(trace.accesses[i].value, run.a[i].value);
        EXPECT_EQ(trace.accesses[i].micros, 1'797'928'000'000'000 + run.a[i].micros);
    }
    // The same verdict with epoch stamps as with the builder's own clock.
    EXPECT_THAT(CheckWire(trace, Rules()).faults, IsEmpty());

    // The program never reads the data register: a trace that shows it is
    // not the program's.
    EXPECT_FALSE(ParseQemuTrace(
        AsQemuTrace(run.a) +
            "4711@1797928009.000000:parallel_ioport_read read [SW] addr 0x00 val 0xaa\n",
        kSince, UINT64_MAX, &trace, &error));
    EXPECT_THAT(error, HasSubstr("never makes"));
    // A port access without a timestamp cannot be placed in the window, so it is an error and not
    // a line to leave out.
    EXPECT_FALSE(ParseQemuTrace("parallel_ioport_write write [SW] addr 0x00 val 0xaa\n", 0,
                                UINT64_MAX, &trace, &error));
    EXPECT_THAT(error, HasSubstr("timestamp"));
}

// Each rule, broken on purpose in an otherwise good run.
struct Broken {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*spoil)(TraceBuilder&);
    // Part of one fault's text; other faults may stand beside it.
    const char* must_say;
};

// first is the index of a byte's first data write; the second follows it directly. Changing both
// keeps the pair equal, so that the value is what is wrong and not the repetition.
void SetBothDataWrites(TraceBuilder& b, std::size_t first, uint8_t value) {
    b.a[first].value = value;
    b.a[first + 1].value = value;
}

// The messages count bytes from 1 across the whole transfer, so the file's first byte is byte 17,
// while Find counts matches from 0.
const Broken kBroken[] = {
    {"ByteWithWrongParity",
     [](TraceBuilder& b) {
         // 'C' without its parity bit: 43h inverted is BCh.
         SetBothDataWrites(b, b.Find(Kind::kData, WireByte(0x43)), 0xBC);
     },
     "byte 17 went out as BCh: 43h has odd parity"},
    {"StrobeBeforeTheReadyRead",
     [](TraceBuilder& b) {
         // The first lead-in byte goes out before the status is read.
         const std::size_t read = b.Find(Kind::kStatus, 0x08);
         // Copied before the erase, which moves the byte's other six accesses down by one. Index
         // read + 6 is then just past them, so the read lands after its strobe has ended. It keeps
         // its old time.
         const PortAccess status = b.a[read];
         b.a.erase(b.a.begin() + static_cast<long>(read));
         b.a.insert(b.a.begin() + static_cast<long>(read) + 6, status);
     },
     "byte 1 was put on the data lines without reading the ready line"},
    {"MissingRestAtExit", [](TraceBuilder& b) { b.a.pop_back(); }, "not put at rest at the end"},
    {"ReadyReadLow", [](TraceBuilder& b) { b.a[b.Find(Kind::kStatus, 0x08, 4)].value = 0xD0; },
     "byte 5 was put on the data lines after the ready line read low"},
    {"DataWrittenOnce",
     [](TraceBuilder& b) {
         // Each lead-in byte writes FFh twice, so matches 6 and 7 belong to byte 4.
         b.a.erase(b.a.begin() + static_cast<long>(b.Find(Kind::kData, 0xFF, 6)));
     },
     "byte 4: data written once, not twice"},
    {"StrobeWrittenOnce",
     [](TraceBuilder& b) {
         b.a.erase(b.a.begin() + static_cast<long>(b.Find(Kind::kControl, 0x06, 1)));
     },
     "byte 1: strobe written once, not twice"},
    {"LeadInNotInverted",
     [](TraceBuilder& b) { SetBothDataWrites(b, b.Find(Kind::kData, 0xFF, 4), 0x00); },
     "lead-in byte 3 went out as 00h, not FFh"},
    {"FileByteNotInverted",
     [](TraceBuilder& b) { SetBothDataWrites(b, b.Find(Kind::kData, WireByte(0x0D)), 0x8D); },
     "byte 18 went out as 8Dh, expected 72h"},
    {"ShortStrobe",
     [](TraceBuilder& b) {
         // Matches 4 and 5 of 06h are byte 3's; the access after them ends its strobe. Moving that
         // one and all later ones 100 us earlier shortens this gap alone, from 1015 to 915 us.
         const std::size_t end = b.Find(Kind::kControl, 0x06, 5) + 1;
         for (std::size_t i = end; i < b.a.size(); ++i) b.a[i].micros -= 100;
     },
     "byte 3's strobe lasted 915 us, less than its 1000 us"},
    {"ShortWaitAfterLineFeed",
     [](TraceBuilder& b) {
         // Six accesses past the line feed's first data write is the next byte's status read. The
         // gap before it was 35030 us and becomes 5030.
         const std::size_t next = b.Find(Kind::kData, WireByte(0x0A)) + 6;
         for (std::size_t i = next; i < b.a.size(); ++i) b.a[i].micros -= 30'000;
     },
     "the wait after byte 19 lasted 5030 us, less than its 35000 us"},
    {"PortTestPatternSkips", [](TraceBuilder& b) { b.a[b.Find(Kind::kData, 0xFC)].value = 0xFB; },
     "port test step 3 wrote FBh, expected FCh"},
    {"PortTestWaitShort",
     [](TraceBuilder& b) {
         // FDh is step 2's pattern, so the gap that shrinks is the one after step 1, from 9050 to
         // 8050 us.
         const std::size_t step = b.Find(Kind::kData, 0xFD);
         for (std::size_t i = step; i < b.a.size(); ++i) b.a[i].micros -= 1'000;
     },
     "the wait after port test step 1 lasted 8050 us, less than its 9000 us"},
    {"NoRestAfterTheClaim", [](TraceBuilder& b) { b.a.erase(b.a.begin() + 2); },
     "not put at rest (0Eh to control) when it was opened"},
    {"TransferCutShort",
     [](TraceBuilder& b) {
         // The lead-in accounts for matches 0 to 31 of FFh, so match 32 is the first data write of
         // the byte after the file. One back is its status read, and the seven accesses from there
         // are that whole byte.
         const std::size_t last = b.Find(Kind::kData, WireByte(kAfter), 32) - 1;
         b.a.erase(b.a.begin() + static_cast<long>(last),
                   b.a.begin() + static_cast<long>(last) + 7);
     },
     "the transfer sent 19 bytes, expected 16 + 3 + 1 = 20"},
};

// Holds no state; it only ties the parameter type to the test name.
class WireCheckBrokenTest : public ::testing::TestWithParam<Broken> {};

TEST_P(WireCheckBrokenTest, IsRefusedWithTheRuleItBreaks) {
    TraceBuilder b = TraceBuilder::Run();
    GetParam().spoil(b);
    const WireReport direct = CheckWire(b.Trace(), Rules());
    EXPECT_FALSE(direct.Ok());
    EXPECT_THAT(AllFaults(direct), HasSubstr(GetParam().must_say));

    // The same judgement on the same accesses read from the emulator's log.
    WireTrace trace;
    std::string error;
    ASSERT_TRUE(ParseQemuTrace(AsQemuTrace(b.a), kSince, UINT64_MAX, &trace, &error)) << error;
    EXPECT_THAT(AllFaults(CheckWire(trace, Rules())), HasSubstr(GetParam().must_say));
}

INSTANTIATE_TEST_SUITE_P(Cases, WireCheckBrokenTest, ::testing::ValuesIn(kBroken),
                         [](const auto& info) { return std::string(info.param.name); });

// A program that refused to start: the window of its run holds nothing.
TEST(WireCheckTest, UntouchedMeansNoAccessInTheWindow) {
    // The first access comes 1.00002 s after the base and the first window closes at 0.9 s, so the
    // same text gives an empty window and then, with the end left open, the whole run.
    const std::string text = AsQemuTrace(TraceBuilder::Run().a);
    WireRules rules;
    rules.untouched = true;
    WireTrace trace;
    std::string error;
    ASSERT_TRUE(ParseQemuTrace(text, kSince, 1'797'928'000'900'000, &trace, &error)) << error;
    EXPECT_THAT(CheckWire(trace, rules).faults, IsEmpty()) << "the session starts after 1 s";
    ASSERT_TRUE(ParseQemuTrace(text, kSince, UINT64_MAX, &trace, &error)) << error;
    EXPECT_THAT(AllFaults(CheckWire(trace, rules)),
                HasSubstr("the port was touched (164 accesses), first a control write 0Ch"));
}

TEST(WireCheckTest, WrongParityIsFoundWithoutKnowingTheFile) {
    TraceBuilder b = TraceBuilder::Run();
    SetBothDataWrites(b, b.Find(Kind::kData, WireByte(0x43)), 0xBC);
    WireRules rules = Rules();
    // With no file to compare, the byte is judged by its parity alone: BCh inverted is 43h, which
    // has three 1 bits.
    rules.file.reset();
    EXPECT_THAT(AllFaults(CheckWire(b.Trace(), rules)), HasSubstr("43h has odd parity"));
}

TEST(WireCheckTest, ARunOtherThanTheOneExpectedIsRefused) {
    WireRules rules = Rules();
    rules.expect = {Segment::kTransfer};
    EXPECT_THAT(AllFaults(CheckWire(TraceBuilder::Run().Trace(), rules)),
                HasSubstr("the run was transfer, port test, expected transfer"));
    // Starts afresh so that the shortened expect list does not carry over and only the step count
    // is wrong.
    rules = Rules();
    rules.port_test_steps = 6;
    EXPECT_THAT(AllFaults(CheckWire(TraceBuilder::Run().Trace(), rules)),
                HasSubstr("the port test made 5 steps; its counter showed 6"));
}

// The port test's counter is a byte: after 255 steps (00h on the data
// lines) comes 0 (FFh), then 1 (FEh) again, as in one long run; only a
// FEh before the wrap is a new Start.
TEST(WireCheckTest, APortTestOfMoreThan256StepsIsOneRun) {
    for (unsigned steps : {255u, 256u, 257u, 600u}) {
        TraceBuilder b;
        b.Put(Kind::kControl, 0x0E);
        b.PortTest(steps);
        b.Put(Kind::kControl, 0x0E, 50'000);
        WireRules rules;
        rules.rest_at_open = true;
        rules.expect = {Segment::kPortTest};
        rules.port_test_steps = steps % 256; // what the counter shows
        const WireReport report = CheckWire(b.Trace(), rules);
        EXPECT_THAT(report.faults, IsEmpty()) << steps << " steps\n" << AllFaults(report);
        EXPECT_EQ(report.port_test_steps, steps);
    }
    // Start pressed again after 10 steps, then 3 more: two runs.
    TraceBuilder b;
    b.Put(Kind::kControl, 0x0E);
    b.PortTest(10);
    b.PortTest(3);
    b.Put(Kind::kControl, 0x0E, 50'000);
    WireRules rules;
    rules.rest_at_open = true;
    rules.expect = {Segment::kPortTest, Segment::kPortTest};
    EXPECT_THAT(CheckWire(b.Trace(), rules).faults, IsEmpty());
    rules.port_test_steps = 3;
    EXPECT_THAT(AllFaults(CheckWire(b.Trace(), rules)),
                HasSubstr("the port test made 10 steps; its counter showed 3"));
}

// Waits are held to the delays in effect: a program that kept the default
// delays while the settings asked for others is refused, and the report
// tells the longest excess over a setting.
TEST(WireCheckTest, WaitsAreJudgedByTheDelaysInEffect) {
    WireRules asked = Rules();
    asked.strobe_ms = 3;
    asked.not_lf_ms = 5;
    asked.is_lf_ms = 50;
    const WireReport defaults = CheckWire(TraceBuilder::Run().Trace(), asked);
    EXPECT_THAT(AllFaults(defaults), HasSubstr("byte 1's strobe lasted 1015 us, less than its 3000 us"));
    EXPECT_THAT(AllFaults(defaults),
                HasSubstr("the wait after byte 19 lasted 35030 us, less than its 50000 us"));

    TraceBuilder b;
    b.strobe_us = 3'010;
    b.not_lf_us = 5'000;
    b.is_lf_us = 50'000;
    const WireReport obeyed = CheckWire(TraceBuilder::Run(b).Trace(), asked);
    EXPECT_THAT(obeyed.faults, IsEmpty()) << AllFaults(obeyed);
    ASSERT_TRUE(obeyed.most_margin_us);
    // The port test's fixed 9 ms wait, 50 us late, is the longest excess.
    EXPECT_EQ(*obeyed.most_margin_us, 50) << obeyed.most_margin_what;
    EXPECT_THAT(obeyed.Figures(), HasSubstr("longest excess 50 us (the wait after port test step"));

    // Waits far longer than asked pass, and show as the longest excess.
    b.not_lf_us = 9'000;
    const WireReport slow = CheckWire(TraceBuilder::Run(b).Trace(), asked);
    EXPECT_THAT(slow.faults, IsEmpty()) << AllFaults(slow);
    EXPECT_EQ(slow.most_margin_us.value_or(0), 4'030) << slow.most_margin_what;
}

// A port whose driver owns an interrupt sets the interrupt-enable bit 4 in
// every control write; only the pins are the controller's business.
TEST(WireCheckTest, ControlBitsAboveThePinsAreNotJudged) {
    TraceBuilder b;
    b.control_extra = 0x10;
    WireReport report = CheckWire(TraceBuilder::Run(b).Trace(), Rules());
    EXPECT_THAT(report.faults, IsEmpty()) << AllFaults(report);
    EXPECT_EQ(report.transfers, 1u);
    EXPECT_EQ(report.port_test_steps, 5u);

    // Where the driver's bits are known, a run without them is not the run
    // under that driver.
    WireRules withInterrupt = Rules();
    withInterrupt.control_extra = 0x10;
    EXPECT_THAT(CheckWire(TraceBuilder::Run(b).Trace(), withInterrupt).faults, IsEmpty());
    EXPECT_THAT(AllFaults(CheckWire(TraceBuilder::Run().Trace(), withInterrupt)),
                HasSubstr("access 1: control write 0Ch carries 00h above the pins, expected 10h"));

    // A wrong pin is still wrong with bit 4 set: the strobe's line not
    // raised (0Eh in place of 06h) in the first byte.
    TraceBuilder bad = TraceBuilder::Run(b);
    bad.a[bad.Find(Kind::kControl, 0x16)].value = 0x1E;
    EXPECT_THAT(AllFaults(CheckWire(bad.Trace(), Rules())), HasSubstr("byte 1: no strobe (06h)"));
}

// The other source: the simulated controller's log, as the real
// transmitter writes it on a virtual clock.
struct WireCheckSimTest : ::testing::Test, LinkFixture {
    // The process id keeps test processes that run at the same time from writing to one another's
    // log.
    std::filesystem::path log = std::filesystem::temp_directory_path() /
                                ("wire_check_sim_" + std::to_string(getpid()) + ".log");
    ~WireCheckSimTest() override { std::filesystem::remove(log); }

    // Drives the real transmitter through one transfer of kFile and returns what the controller
    // logged. The reset comes before the log is read because the rest value it writes is the last
    // access the rules ask for.
    WireTrace Run(SimOptions options) {
        options.log_path = log.string();
        UseSimController(options);
        LoadBytes(kFile, kAfter);
        StartTransfer();
        RunToEnd(2000);
        LptReset(); // the program's exit: rest, then release
        std::ifstream in(log);
        std::stringstream text;
        text << in.rdbuf();
        WireTrace trace;
        std::string error;
        EXPECT_TRUE(ParseSimLog(text.str(), &trace, &error)) << error;
        // This log gives the ready line's level and no reads, so the checker has to judge
        // readiness by level.
        EXPECT_FALSE(trace.has_status_reads);
        return trace;
    }
};

TEST_F(WireCheckSimTest, TheTransmittersTrafficPassesAsTheControllerLogsIt) {
    WireRules rules = Rules();
    rules.rest_at_open = false; // the simulated port has no claim
    rules.expect = {Segment::kTransfer};
    // No port test is run here, so there is no step count to hold it to.
    rules.port_test_steps.reset();
    SimOptions busy;
    busy.busy_us = 400; // a slow reader: the ready line drops after each byte
    const WireReport report = CheckWire(Run(busy), rules);
    EXPECT_THAT(report.faults, IsEmpty()) << AllFaults(report);
    EXPECT_EQ(report.bytes_sent, 20u);
    // 2 + 3 control writes open the transfer, each byte takes six writes with no status read among
    // them, and the rest at exit is one more: 126.
    EXPECT_EQ(report.accesses, 2u + 3 + 20 * 6 + 1);
}

TEST(WireCheckSimLogTest, AByteSentWhileTheControllerIsBusyIsRefused) {
    WireRules rules;
    rules.expect = {Segment::kTransfer};
    // The ready line is logged low at 0 and never rises, so the data write at 100 comes while it
    // is low. The trace stops after one byte, so the test looks for this one message and not for a
    // single fault.
    const std::string text =
        "0 ready 00\n10 ctrl 08\n80 ctrl 0C\n90 ctrl 0E\n91 ctrl 0E\n92 ctrl 0E\n"
        "100 data FF\n101 data FF\n102 ctrl 06\n103 ctrl 06\n1200 ctrl 0E\n"
        "1201 ctrl 0E\n20000 ctrl 0E\n";
    WireTrace trace;
    std::string error;
    ASSERT_TRUE(ParseSimLog(text, &trace, &error)) << error;
    EXPECT_THAT(AllFaults(CheckWire(trace, rules)),
                HasSubstr("byte 1 was put on the data lines while the ready line was low"));
    // A register name the parser does not know fails the whole parse; the line is not skipped.
    EXPECT_FALSE(ParseSimLog("12 status 08\n", &trace, &error));
    EXPECT_THAT(error, HasSubstr("unknown register status"));
}

} // namespace
