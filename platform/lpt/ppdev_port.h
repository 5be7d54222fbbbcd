#pragma once

#include "platform/lpt/port_backend.h"

#include <memory>
#include <string>
#include <vector>

// The calls the device backend makes, so that tests can record them and
// make them fail. Failures return the negative errno value.
class PpdevSystem {
public:
    virtual ~PpdevSystem() = default;
    virtual int Open(const char* path, int flags) = 0;               // fd or -errno
    virtual int Ioctl(int fd, unsigned long request, void* arg) = 0; // 0 or -errno
    virtual int Close(int fd) = 0;                                   // 0 or -errno
    // The parallel port devices the system has (/dev/parportN), in order,
    // so that a refusal can point at the ones that are there.
    virtual std::vector<std::string> ParallelDevices() { return {}; }
    // The name of the group that owns `path`, empty if unknown.
    virtual std::string DeviceGroup(const std::string& path) {
        (void)path;
        return {};
    }
    // The number of the port behind a device (/dev/parport0 is port 0), or
    // -1 when it is no parallel port device.
    virtual int PortNumber(const std::string& path) {
        (void)path;
        return -1;
    }
    // What the kernel lists as registered on that port (/proc/sys/dev/
    // parport/parportN/devices: "lp", "ppdev0", ...), and the one of them
    // that has it claimed now ("active"; empty when none or unknown).
    virtual std::vector<std::string> PortDevices(int port) {
        (void)port;
        return {};
    }
    virtual std::string ActiveDevice(int port) {
        (void)port;
        return {};
    }
    // Other processes that have `path` open, as "NAME, process PID"; `hidden` is
    // set when some processes could not be looked into (another user's).
    virtual std::vector<std::string> ProcessesHolding(const std::string& path, bool* hidden) {
        (void)path;
        *hidden = false;
        return {};
    }
    // The files that load a kernel module at every boot (modules-load.d
    // folders, /etc/modules).
    virtual std::vector<std::string> BootLoadFiles(const std::string& module) {
        (void)module;
        return {};
    }
    // Whether a kernel module is loaded or built in.
    virtual bool ModuleLoaded(const std::string& module) {
        (void)module;
        return false;
    }
};

// The host's own open/ioctl/close.
PpdevSystem& PpdevHostSystem();

// A port reached through the kernel's parallel port device (ppdev).
//
// The driver passes register values through untouched: PPWDATA and
// PPWCONTROL write what they are given, PPRSTATUS returns the raw status
// register, so the values are the ones the DOS program put on the bus.
// The port is claimed exclusively for as long as this object lives.
class PpdevPort : public PortBackend {
public:
    // Opens and claims `device`, sets the data lines to output and puts the
    // control register at rest. On failure returns null and a reason the
    // operator can act on, naming the device.
    static std::unique_ptr<PpdevPort> Open(const std::string& device, PpdevSystem& system,
                                           std::string* reason);
    ~PpdevPort() override;
    PpdevPort(const PpdevPort&) = delete;
    PpdevPort& operator=(const PpdevPort&) = delete;

    void WriteData(uint8_t value) override;
    uint8_t ReadStatus() override;
    void WriteControl(uint8_t value) override;
    uint16_t Base() const override { return 0x378; }
    std::string Name() const override { return device_; }
    void Close() override;

    // The errno of the last register access that failed, 0 if none did.
    int LastError() const { return last_error_; }

private:
    PpdevPort(std::string device, PpdevSystem& system, int fd);

    std::string device_;
    PpdevSystem& system_;
    int fd_;
    int last_error_ = 0;
};
