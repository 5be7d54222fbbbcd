#pragma once

#include "platform/lpt/port_backend.h"

#include <cstdint>
#include <memory>
#include <string>

// The calls of direct register access, so that tests can replace them:
// no test may touch real I/O ports.
class IoSystem {
public:
    virtual ~IoSystem() = default;
    // 0 or -errno, as ioperm.
    virtual int Permit(uint16_t base, unsigned count, bool on) = 0;
    virtual void Out(uint16_t address, uint8_t value) = 0;
    virtual uint8_t In(uint16_t address) = 0;
};

// The host's ioperm, outb and inb.
IoSystem& IoHostSystem();

// Direct access to the registers at a base address, as the DOS program had
// it. Many kernels offer no port permissions at all, so this is a fallback
// for machines where the kernel device cannot be used.
class IoPort : public PortBackend {
public:
    // Asks for the three registers at `base`; on refusal returns null with a
    // reason naming the base and the system's reason.
    static std::unique_ptr<IoPort> Open(uint16_t base, IoSystem& system, std::string* reason);
    ~IoPort() override;
    IoPort(const IoPort&) = delete;
    IoPort& operator=(const IoPort&) = delete;

    void WriteData(uint8_t value) override;
    uint8_t ReadStatus() override;
    void WriteControl(uint8_t value) override;
    uint16_t Base() const override { return base_; }
    std::string Name() const override;
    void Close() override;

private:
    IoPort(uint16_t base, IoSystem& system) : base_(base), system_(system) {}

    uint16_t base_;
    IoSystem& system_;
    bool open_ = true;
};

// "io:0x378"
std::string IoPortName(uint16_t base);
