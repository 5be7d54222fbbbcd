/*
 * Drives the three registers at a base address with the processor's own port instructions, after
 * asking the kernel for permission to use them. Open obtains the permission and only then builds
 * the port; register calls go through the IoSystem it was given until Close rests the printer and
 * hands the permission back. On a processor other than x86 the host's permission request fails, so
 * no port is built over it.
 */
#include "platform/lpt/io_port.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <sys/io.h>
#define VARDLINK_HAVE_PORT_IO 1
#endif

namespace {

class HostSystem : public IoSystem {
public:
    int Permit(uint16_t base, unsigned count, bool on) override {
#ifdef VARDLINK_HAVE_PORT_IO
        return ioperm(base, count, on ? 1 : 0) < 0 ? -errno : 0;
#else
        (void)base, (void)count, (void)on;
        return -ENOSYS;
#endif
    }
    void Out(uint16_t address, uint8_t value) override {
#ifdef VARDLINK_HAVE_PORT_IO
        // The library's outb takes the value first and the address second, the reverse of Out.
        outb(value, address);
#else
        (void)address, (void)value;
#endif
    }
    uint8_t In(uint16_t address) override {
#ifdef VARDLINK_HAVE_PORT_IO
        return inb(address);
#else
        (void)address;
        return 0xFF;
#endif
    }
};

constexpr unsigned kRegisterCount = 3;

} // namespace

IoSystem& IoHostSystem() {
    static HostSystem host;
    return host;
}

std::string IoPortName(uint16_t base) {
    char text[16];
    std::snprintf(text, sizeof text, "io:0x%X", base);
    return text;
}

std::unique_ptr<IoPort> IoPort::Open(uint16_t base, IoSystem& system, std::string* reason) {
    const int rc = system.Permit(base, kRegisterCount, true);
    if (rc < 0) {
        std::string text =
            IoPortName(base) + ": no access to the port registers: " + std::strerror(-rc);
        if (rc == -ENOSYS)
            text +=
                " (this kernel offers no direct port access; use the device, e.g. /dev/parport0)";
        else if (rc == -EPERM)
            text += " (needs root or the CAP_SYS_RAWIO capability)";
        *reason = text;
        return nullptr;
    }
    return std::unique_ptr<IoPort>(new IoPort(base, system));
}

IoPort::~IoPort() {
    Close();
}

std::string IoPort::Name() const {
    return IoPortName(base_);
}

void IoPort::WriteData(uint8_t value) {
    if (open_) system_.Out(base_, value);
}

uint8_t IoPort::ReadStatus() {
    return open_ ? system_.In(static_cast<uint16_t>(base_ + 1)) : 0xFF;
}

void IoPort::WriteControl(uint8_t value) {
    if (open_) system_.Out(static_cast<uint16_t>(base_ + 2), value);
}

void IoPort::Close() {
    if (!open_) return;
    // The rest value goes out while open_ is still true and the permission is still held:
    // WriteControl drops writes once the port is closed, and a port instruction without permission
    // would fault.
    WriteControl(kControlRest);
    system_.Permit(base_, kRegisterCount, false);
    open_ = false;
}
