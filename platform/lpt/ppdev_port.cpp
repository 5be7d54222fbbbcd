#include "platform/lpt/ppdev_port.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class HostSystem : public PpdevSystem {
public:
    int Open(const char* path, int flags) override {
        int fd;
        do fd = open(path, flags);
        while (fd < 0 && errno == EINTR);
        return fd < 0 ? -errno : fd;
    }
    int Ioctl(int fd, unsigned long request, void* arg) override {
        return ioctl(fd, request, arg) < 0 ? -errno : 0;
    }
    int Close(int fd) override { return close(fd) < 0 ? -errno : 0; }
    std::vector<std::string> ParallelDevices() override {
        std::vector<std::pair<unsigned long, std::string>> found;
        DIR* dir = opendir("/dev");
        if (!dir) return {};
        while (const dirent* entry = readdir(dir)) {
            const char* name = entry->d_name;
            if (std::strncmp(name, "parport", 7) != 0 || name[7] < '0' || name[7] > '9') continue;
            char* end = nullptr;
            const unsigned long number = std::strtoul(name + 7, &end, 10);
            if (*end == '\0') found.emplace_back(number, std::string("/dev/") + name);
        }
        closedir(dir);
        std::sort(found.begin(), found.end());
        std::vector<std::string> devices;
        for (auto& [number, path] : found) devices.push_back(std::move(path));
        return devices;
    }
    std::string DeviceGroup(const std::string& path) override {
        struct stat st;
        if (stat(path.c_str(), &st) != 0) return {};
        std::vector<char> buffer(4096);
        group entry;
        group* found = nullptr;
        if (getgrgid_r(st.st_gid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
            return {};
        return found->gr_name;
    }
};

// Where the operator should look instead.
std::string DevicesHere(PpdevSystem& system) {
    const std::vector<std::string> devices = system.ParallelDevices();
    if (devices.empty())
        return "no parallel port device (/dev/parport*) here; load the drivers with: "
               "modprobe parport_pc ppdev";
    std::string text = "parallel port devices here:";
    for (const std::string& device : devices) text += " " + device;
    return text;
}

std::string OpenFailure(const std::string& device, int error, PpdevSystem& system) {
    std::string text = device + ": " + std::strerror(error);
    switch (error) {
    case ENOENT:
        text += " (" + DevicesHere(system) + ")";
        break;
    case EACCES:
    case EPERM: {
        const std::string group = system.DeviceGroup(device);
        if (group.empty() || group == "root")
            text += " (the user needs read and write access to it)";
        else
            text += " (it belongs to the group " + group + ": join it with usermod -a -G " + group +
                    " $USER, then log in again)";
        break;
    }
    case ENODEV:
    case ENXIO:
        text += " (no parallel port behind this device; is parport_pc loaded? " +
                DevicesHere(system) + ")";
        break;
    default:
        break;
    }
    return text;
}

// The kernel grants exclusive use only while no other driver is registered
// on the port, and on a PC that driver is nearly always the printer driver.
std::string HeldByOtherDriver(const std::string& device, int error) {
    return device + ": " + std::strerror(error) +
           ": the printer driver lp holds the port (free it with: rmmod lp)";
}

} // namespace

PpdevSystem& PpdevHostSystem() {
    static HostSystem host;
    return host;
}

PpdevPort::PpdevPort(std::string device, PpdevSystem& system, int fd)
    : device_(std::move(device)), system_(system), fd_(fd) {}

std::unique_ptr<PpdevPort> PpdevPort::Open(const std::string& device, PpdevSystem& system,
                                           std::string* reason) {
    // Close on exec: a shell started from the program must not keep the
    // port open after the program has released it.
    const int fd = system.Open(device.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        *reason = OpenFailure(device, -fd, system);
        return nullptr;
    }
    auto fail = [&](std::string text) {
        system.Close(fd);
        *reason = std::move(text);
        return nullptr;
    };

    // Exclusive use is only granted before the first claim.
    int rc = system.Ioctl(fd, PPEXCL, nullptr);
    if (rc == -EBUSY) return fail(HeldByOtherDriver(device, EBUSY));
    if (rc < 0) return fail(device + ": exclusive use refused: " + std::strerror(-rc));

    rc = system.Ioctl(fd, PPCLAIM, nullptr);
    // The exclusive registration happens at the claim; the kernel refuses it
    // while another driver is registered on the port.
    if (rc == -EBUSY || rc == -ENXIO) return fail(HeldByOtherDriver(device, -rc));
    if (rc < 0) return fail(device + ": cannot claim the port: " + std::strerror(-rc));

    auto port = std::unique_ptr<PpdevPort>(new PpdevPort(device, system, fd));
    int forward = 0;
    rc = system.Ioctl(fd, PPDATADIR, &forward);
    if (rc < 0) {
        port->Close();
        *reason = device + ": cannot set the data lines to output: " + std::strerror(-rc);
        return nullptr;
    }
    // The claim restores the driver's own control value; the controller must
    // see the rest value at once.
    port->WriteControl(kControlRest);
    if (port->LastError() != 0) {
        const int error = port->LastError();
        port->Close();
        *reason = device + ": cannot write the control register: " + std::strerror(error);
        return nullptr;
    }
    return port;
}

PpdevPort::~PpdevPort() {
    Close();
}

void PpdevPort::WriteData(uint8_t value) {
    if (fd_ < 0) return;
    const int rc = system_.Ioctl(fd_, PPWDATA, &value);
    if (rc < 0) last_error_ = -rc;
}

uint8_t PpdevPort::ReadStatus() {
    if (fd_ < 0) return 0xFF;
    uint8_t status = 0;
    const int rc = system_.Ioctl(fd_, PPRSTATUS, &status);
    if (rc < 0) {
        last_error_ = -rc;
        // A status that could not be read must not look like a ready
        // controller: the transmitter would send into nothing.
        return 0;
    }
    return status;
}

void PpdevPort::WriteControl(uint8_t value) {
    if (fd_ < 0) return;
    const int rc = system_.Ioctl(fd_, PPWCONTROL, &value);
    if (rc < 0) last_error_ = -rc;
}

void PpdevPort::Close() {
    if (fd_ < 0) return;
    WriteControl(kControlRest);
    system_.Ioctl(fd_, PPRELEASE, nullptr);
    system_.Close(fd_);
    fd_ = -1;
}
