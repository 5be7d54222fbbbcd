/*
 * Lets PpdevPort run without hardware or drivers. A test sets the public fields, passes the object
 * to PpdevPort::Open and then reads the calls back as text. Opening, requests and closing are
 * recorded with their time, while questions about devices, holders and modules are answered from
 * the fields and leave no record. Wrong arguments fail the running test from inside the methods.
 * The object must outlive the port, whose destructor still calls it.
 */
#pragma once
// The kernel's parallel port device as the ppdev backend sees it, for
// tests: records every call and answers with the status it is given.
#include "platform/lpt/monotonic_delay.h"
#include "platform/lpt/ppdev_port.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <map>
#include <string>
#include <sys/ioctl.h>
#include <vector>

// Records every call as text ("PPWCONTROL 0E") and fails the calls it is
// told to fail.
class RecordingPpdevSystem : public PpdevSystem {
public:
    struct Call {
        std::string text;
        // Monotonic time in nanoseconds, of use as a difference between two calls.
        int64_t nanos;
    };

    int Open(const char* path, int flags) override {
        Record(std::string("open ") + path + ((flags & O_RDWR) ? " rw" : "") +
               ((flags & O_CLOEXEC) ? " cloexec" : ""));
        return open_result;
    }
    // Answers 0 or a negative errno, not -1 with errno set.
    int Ioctl(int fd, unsigned long request, void* arg) override {
        EXPECT_EQ(fd, kFd);
        std::string text = Name(request);
        // The type behind arg depends on the request: a byte for the register writes, an int for
        // the direction. Other requests are recorded by name alone, so arg is not read for them.
        if (request == PPWDATA || request == PPWCONTROL) {
            text.append(1, ' ').append(Hex(*static_cast<unsigned char*>(arg)));
        } else if (request == PPDATADIR) {
            text.append(1, ' ').append(std::to_string(*static_cast<int*>(arg)));
        }
        // Recorded before the failure lookup, so a refused request shows in the list too.
        Record(text);
        const auto failure = failures.find(request);
        if (failure != failures.end()) return -failure->second;
        // Reached on success only; after a failure the caller's byte is left as it was.
        if (request == PPRSTATUS) *static_cast<unsigned char*>(arg) = status;
        return 0;
    }
    int Close(int fd) override {
        EXPECT_EQ(fd, kFd);
        Record("close");
        return 0;
    }
    std::vector<std::string> ParallelDevices() override { return devices; }
    std::string DeviceGroup(const std::string& path) override {
        EXPECT_EQ(path, "/dev/parport1");
        return group;
    }

    int PortNumber(const std::string& path) override {
        EXPECT_EQ(path, "/dev/parport1");
        return port_number;
    }
    std::vector<std::string> PortDevices(int port) override {
        // Matches the default of port_number; a test that changes that number has to change this
        // check as well.
        EXPECT_EQ(port, 1);
        return port_devices;
    }
    std::string ActiveDevice(int port) override {
        EXPECT_EQ(port, 1);
        return active;
    }
    std::vector<std::string> ProcessesHolding(const std::string& path, bool* hidden) override {
        EXPECT_EQ(path, "/dev/parport1");
        *hidden = holders_hidden;
        return holders;
    }
    std::vector<std::string> BootLoadFiles(const std::string& module) override {
        return module == "lp" ? lp_boot_files : std::vector<std::string>{};
    }
    bool ModuleLoaded(const std::string& module) override {
        // Whole names are compared: a loaded parport does not count as parport_pc.
        return std::find(modules.begin(), modules.end(), module) != modules.end();
    }

    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const Call& c : calls) texts.push_back(c.text);
        return texts;
    }

    static constexpr int kFd = 7;
    // A negative errno here makes the open fail.
    int open_result = kFd;
    // An entry fails each call of that request until it is erased.
    std::map<unsigned long, int> failures; // request -> errno
    // Bit 3 alone: the ready line is high.
    unsigned char status = 0x08;
    std::vector<std::string> devices; // what /dev holds
    std::string group;                // owner of the device
    // What the kernel says of the port's users.
    int port_number = 1;
    std::vector<std::string> port_devices;
    std::string active;
    std::vector<std::string> holders;
    bool holders_hidden = false;
    std::vector<std::string> lp_boot_files;
    std::vector<std::string> modules; // loaded
    std::vector<Call> calls;

private:
    void Record(std::string text) { calls.push_back({std::move(text), MonotonicNanos()}); }
    static std::string Hex(unsigned v) {
        // Two digits and the terminating NUL fit; callers pass single bytes, FF at most.
        char b[4];
        std::snprintf(b, sizeof b, "%02X", v);
        return b;
    }
    static std::string Name(unsigned long request) {
        switch (request) {
        case PPEXCL:
            return "PPEXCL";
        case PPCLAIM:
            return "PPCLAIM";
        case PPRELEASE:
            return "PPRELEASE";
        case PPDATADIR:
            return "PPDATADIR";
        case PPWDATA:
            return "PPWDATA";
        case PPRSTATUS:
            return "PPRSTATUS";
        case PPWCONTROL:
            return "PPWCONTROL";
        default:
            // An unexpected request still enters the list, so a test comparing the whole list
            // fails on it.
            return "ioctl?";
        }
    }
};
