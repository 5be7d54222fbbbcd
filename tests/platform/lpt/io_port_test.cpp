/*
 * Drives a direct-I/O port against a fake system that logs permission requests and register
 * accesses as text in one list. The list shows not just the values but their order: permission
 * first, registers next, and the rest value before permission is given back.
 */
#include "platform/lpt/io_port.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class FakeIo : public IoSystem {
public:
    int Permit(uint16_t base, unsigned count, bool on) override {
        calls.push_back((on ? "permit " : "revoke ") + std::to_string(base) + "+" +
                        std::to_string(count));
        // Success is 0 and a refusal is a negative errno, so a test sets the positive number in
        // permit_errno.
        return -permit_errno;
    }
    void Out(uint16_t address, uint8_t value) override {
        calls.push_back("out " + std::to_string(address) + " " + std::to_string(value));
    }
    uint8_t In(uint16_t address) override {
        calls.push_back("in " + std::to_string(address));
        return 0x87;
    }
    int permit_errno = 0;
    std::vector<std::string> calls;
};

TEST(IoPortTest, RegistersAreReachedAtTheirOffsetsFromTheBase) {
    FakeIo io;
    std::string reason;
    auto port = IoPort::Open(0x278, io, &reason);
    ASSERT_TRUE(port) << reason;
    EXPECT_EQ(port->Base(), 0x278);
    EXPECT_EQ(port->Name(), "io:0x278");
    port->WriteData(0xBE);
    EXPECT_EQ(port->ReadStatus(), 0x87);
    port->WriteControl(0x06);
    port->Close();
    port->Close();
    port->WriteData(1);
    // The log is in decimal: 0x278 is 632, so data goes to 632, status comes from 633 and control
    // goes to 634. Closing writes 14 (0x0E) while access is still permitted, then revokes it. The
    // second Close and the late WriteData add nothing.
    EXPECT_THAT(io.calls, ElementsAre("permit 632+3", "out 632 190", "in 633", "out 634 6",
                                      "out 634 14", "revoke 632+3"));
}

TEST(IoPortTest, RefusalNamesTheBaseAndTheSystemsReason) {
    struct Case {
        int error;
        const char* must_say;
    };
    for (const Case& c : {Case{ENOSYS, "no direct port access"}, Case{EPERM, "CAP_SYS_RAWIO"},
                          Case{EINVAL, "Invalid argument"}}) {
        FakeIo io;
        io.permit_errno = c.error;
        std::string reason;
        // A refused port comes back as null, with the reason in the string.
        EXPECT_FALSE(IoPort::Open(0x378, io, &reason));
        EXPECT_THAT(reason, HasSubstr("io:0x378"));
        EXPECT_THAT(reason, HasSubstr(c.must_say));
        EXPECT_THAT(io.calls, ElementsAre("permit 888+3")) << "no register touched when refused";
    }
}

} // namespace
