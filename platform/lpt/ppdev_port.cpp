/*
 * Drives a parallel port through the kernel's ppdev device and, when that fails, works out who or
 * what is in the way. PpdevPort::Open opens the device, asks for exclusive use, claims the port,
 * sets the data lines to output and writes the rest value, in that order; register access is then
 * one ioctl each until Close. System access goes through a PpdevSystem, so the same steps can run
 * against a replacement. The text helpers question that system further, through /dev, /proc and
 * /sys on the host, to turn an error number into advice for the operator.
 */
#include "platform/lpt/ppdev_port.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <linux/major.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// Results follow one convention: a negative errno on failure, otherwise the descriptor or 0.
// Callers therefore never read errno themselves, which a later call could have changed. The
// lookups report failure as an empty result, or -1 for a port number.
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
        // Sorting pairs puts the devices in numeric order; by name alone /dev/parport10 would come
        // before /dev/parport2.
        std::vector<std::pair<unsigned long, std::string>> found;
        DIR* dir = opendir("/dev");
        if (!dir) return {};
        while (const dirent* entry = readdir(dir)) {
            const char* name = entry->d_name;
            // The first character after the prefix must be a digit because strtoul would also take
            // blanks or a sign. The check for the end of the name below then drops names such as
            // parport0x.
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
        // An entry too big for this buffer makes getgrgid_r fail, and the group then counts as
        // unknown, just as for an id without an entry.
        std::vector<char> buffer(4096);
        group entry;
        group* found = nullptr;
        if (getgrgid_r(st.st_gid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
            return {};
        return found->gr_name;
    }
    int PortNumber(const std::string& path) override {
        struct stat st;
        // Only a character device with ppdev's major number has the port number as its minor; for
        // anything else the minor would point at an unrelated folder in /proc.
        if (stat(path.c_str(), &st) != 0 || !S_ISCHR(st.st_mode) || major(st.st_rdev) != PP_MAJOR)
            return -1;
        return static_cast<int>(minor(st.st_rdev));
    }
    std::vector<std::string> PortDevices(int port) override {
        std::vector<std::string> names;
        // The folder holds one entry per registered driver, plus active, which is no driver but
        // tells which of them has the port claimed.
        for (const std::string& name : Folder(PortFolder(port) + "/devices"))
            if (name != "active") names.push_back(name);
        return names;
    }
    std::string ActiveDevice(int port) override {
        std::string active = FirstLine(PortFolder(port) + "/devices/active");
        return active == "none" ? std::string() : active;
    }
    // Finds holders by walking the open descriptors of each process and comparing device numbers,
    // not paths, so a holder that opened the device under another name is found too. hidden tells
    // the caller that some process could not be looked into, so an empty list does not prove that
    // nobody holds it.
    std::vector<std::string> ProcessesHolding(const std::string& path, bool* hidden) override {
        *hidden = false;
        struct stat device;
        if (stat(path.c_str(), &device) != 0) return {};
        const std::string self = std::to_string(getpid());
        std::vector<std::string> holders;
        for (const std::string& pid : Folder("/proc")) {
            // Entries of /proc that are not all digits are no processes. This process is left out
            // because PpdevPort::Open still has the device open while the message is put together.
            if (pid.find_first_not_of("0123456789") != std::string::npos || pid == self) continue;
            const std::string fds = "/proc/" + pid + "/fd";
            DIR* dir = opendir(fds.c_str());
            if (!dir) {
                // Gone meanwhile, or another user's and not ours to look at.
                if (errno == EACCES) *hidden = true;
                continue;
            }
            bool holds = false;
            while (const dirent* entry = readdir(dir)) {
                if (entry->d_name[0] == '.') continue;
                struct stat st;
                // stat follows the descriptor's link to the open file itself. A descriptor closed
                // in the meantime just fails here and is passed over.
                if (stat((fds + "/" + entry->d_name).c_str(), &st) == 0 && S_ISCHR(st.st_mode) &&
                    st.st_rdev == device.st_rdev) {
                    holds = true;
                    break;
                }
            }
            closedir(dir);
            if (holds) holders.push_back(FirstLine("/proc/" + pid + "/comm") + ", process " + pid);
        }
        return holders;
    }
    std::vector<std::string> BootLoadFiles(const std::string& module) override {
        std::vector<std::string> files;
        // The folders in the order the boot reads them; a name in an earlier
        // one hides the same name in a later one.
        std::vector<std::string> seen;
        for (const char* folder :
             {"/etc/modules-load.d", "/run/modules-load.d", "/usr/local/lib/modules-load.d",
              "/usr/lib/modules-load.d", "/lib/modules-load.d"}) {
            for (const std::string& name : Folder(folder)) {
                // The length test comes first so that size() - 5 cannot wrap below zero.
                if (name.size() < 6 || name.compare(name.size() - 5, 5, ".conf") != 0 ||
                    std::find(seen.begin(), seen.end(), name) != seen.end())
                    continue;
                // Remembered before its content is looked at: a file that does not name the module
                // still hides its namesake in a later folder. Where /lib is a link to /usr/lib,
                // this also keeps a file from being listed twice.
                seen.push_back(name);
                const std::string file = std::string(folder) + "/" + name;
                if (NamesModule(file, module)) files.push_back(file);
            }
        }
        if (NamesModule("/etc/modules", module)) files.push_back("/etc/modules");
        return files;
    }
    bool ModuleLoaded(const std::string& module) override {
        struct stat st;
        return stat(("/sys/module/" + module).c_str(), &st) == 0;
    }

private:
    static std::string PortFolder(int port) {
        return "/proc/sys/dev/parport/parport" + std::to_string(port);
    }
    // The names in a folder, sorted; none when it cannot be read.
    static std::vector<std::string> Folder(const std::string& path) {
        std::vector<std::string> names;
        DIR* dir = opendir(path.c_str());
        if (!dir) return names;
        while (const dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
        closedir(dir);
        std::sort(names.begin(), names.end());
        return names;
    }
    // A few lines of a small system file; never blocks on anything but a
    // regular file or a kernel one.
    static std::string Read(const std::string& path, std::size_t limit) {
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (fd < 0) return {};
        std::string text;
        char buffer[512];
        ssize_t n;
        // The limit is tested before each read, so the text can pass it by up to one buffer less a
        // byte: with a limit of 512, 511 bytes read allow another 512. A read error ends the loop
        // and keeps what came before.
        while (text.size() < limit && (n = read(fd, buffer, sizeof buffer)) > 0)
            text.append(buffer, static_cast<std::size_t>(n));
        close(fd);
        return text;
    }
    static std::string FirstLine(const std::string& path) {
        std::string text = Read(path, 512);
        // Without a newline find gives npos and the whole text is returned; an unreadable file
        // gives an empty string.
        return text.substr(0, text.find('\n'));
    }
    // A module list: one name per line (or several, blank-separated, in
    // /etc/modules), # and ; begin comments.
    static bool NamesModule(const std::string& path, const std::string& module) {
        const std::string text = Read(path, 65536);
        std::size_t at = 0;
        while (at < text.size()) {
            std::size_t end = text.find('\n', at);
            // A last line without a newline still counts; at then lands one past the end of the
            // text and the loop stops.
            if (end == std::string::npos) end = text.size();
            std::string line = text.substr(at, end - at);
            at = end + 1;
            line = line.substr(0, line.find_first_of("#;"));
            std::size_t word = line.find_first_not_of(" \t\r");
            if (word == std::string::npos) continue;
            const std::size_t stop = line.find_first_of(" \t\r", word);
            std::string name =
                line.substr(word, stop == std::string::npos ? std::string::npos : stop - word);
            // The kernel takes - and _ in module names as the same.
            std::replace(name.begin(), name.end(), '-', '_');
            // Only the word from the file was converted, so module must be passed with
            // underscores: parport-pc in a file matches parport_pc, but never an argument spelled
            // parport-pc.
            if (name == module) return true;
        }
        return false;
    }
};

// Where the operator should look instead.
std::string DevicesHere(PpdevSystem& system) {
    const std::vector<std::string> devices = system.ParallelDevices();
    if (devices.empty()) {
        // With both drivers loaded, advice to load them would lead nowhere; what is lacking then
        // is a port for them to find.
        if (system.ModuleLoaded("parport_pc") && system.ModuleLoaded("ppdev"))
            return "no parallel port device (/dev/parport*) here, and the drivers parport_pc and "
                   "ppdev are loaded: they found no port; enable it in the PC's setup, or fit a "
                   "PCI or PCIe parallel card";
        return "no parallel port device (/dev/parport*) here; load the drivers now with: modprobe "
               "parport_pc ppdev, and at every boot with the lines parport_pc and ppdev in "
               "/etc/modules-load.d/parport.conf";
    }
    std::string text = "parallel port devices here:";
    for (const std::string& device : devices) text += " " + device;
    return text;
}

// error is a positive errno, so callers negate the system's result first. Errors without a case of
// their own get just the device and the system's words.
std::string OpenFailure(const std::string& device, int error, PpdevSystem& system) {
    std::string text = device + ": " + std::strerror(error);
    switch (error) {
    case ENOENT:
        text += " (" + DevicesHere(system) + ")";
        break;
    case EACCES:
    case EPERM: {
        const std::string group = system.DeviceGroup(device);
        // Nobody should be told to join root, and an unknown group cannot be named, so both get
        // the general hint about access.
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

// Who the kernel says has the port, each in words the operator can act on.
std::string HolderText(const std::string& name, const std::string& device, PpdevSystem& system) {
    // name is what the driver registered with the kernel, as PortDevices and ActiveDevice return
    // it. lp is treated apart because unloading it lasts only until the next boot if a module list
    // loads it again.
    if (name == "lp") {
        std::string text = "the printer driver lp holds the port (free it with: rmmod lp";
        for (const std::string& file : system.BootLoadFiles("lp"))
            text += "; " + file + " loads it at every boot: put a # before its line lp";
        return text + ")";
    }
    // Registrations through ppdev carry a number after the prefix, hence the comparison of five
    // characters. Here a program has the port, not a driver to unload, so the processes are
    // searched for.
    if (name.compare(0, 5, "ppdev") == 0) {
        bool hidden = false;
        const std::vector<std::string> holders = system.ProcessesHolding(device, &hidden);
        std::string text = "another program holds the port through " + device;
        if (!holders.empty()) {
            text += " (";
            for (std::size_t i = 0; i < holders.size(); ++i) text += (i ? "; " : "") + holders[i];
            return text + ": end it first)";
        }
        // Only reached when no holder was found; a process that could not be looked into is then
        // the likely one, and root can see it.
        if (hidden)
            return text + " (a process of another user; as root, fuser -v " + device + " names it)";
        return text;
    }
    return "the kernel driver " + name + " holds the port (free it with: rmmod " + name + ")";
}

// The kernel grants exclusive use only while no other driver or program is
// registered on the port; it names them in /proc.
std::string HeldByOther(const std::string& device, int error, PpdevSystem& system) {
    std::string text = device + ": " + std::strerror(error) + ": ";
    const int port = system.PortNumber(device);
    std::vector<std::string> holders;
    // A device whose port number is unknown skips the lookup and gets the general text below.
    if (port >= 0) {
        // The one that has it claimed first.
        const std::string active = system.ActiveDevice(port);
        // The active driver is taken out of the second list so that it is not named twice: with lp
        // active and lp and ppdev0 registered, the text names lp and then ppdev0.
        if (!active.empty()) holders.push_back(active);
        for (const std::string& name : system.PortDevices(port))
            if (name != active) holders.push_back(name);
    }
    if (holders.empty())
        return text + "another driver or program holds the port (the kernel does not say which)";
    for (std::size_t i = 0; i < holders.size(); ++i)
        text += (i ? "; and " : "") + HolderText(holders[i], device, system);
    return text;
}

// What the device is, when it takes none of the port's requests.
std::string NotAParallelPort(const std::string& device, int error, PpdevSystem& system) {
    return device + ": not a parallel port device (" + std::strerror(error) +
           "): a USB printer adapter (/dev/usb/lp*) cannot drive single pins; a PCI or PCIe "
           "parallel card, or the board's own port, can (" +
           DevicesHere(system) + ")";
}

} // namespace

PpdevSystem& PpdevHostSystem() {
    static HostSystem host;
    return host;
}

// Takes over fd, which must already be claimed: Close writes to the port and releases the claim
// before it closes the descriptor.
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
    // For failures before a PpdevPort owns fd; after that port->Close() does the closing, and
    // using both would close the descriptor twice. The message is an argument, so it is complete
    // before fd is closed.
    auto fail = [&](std::string text) {
        system.Close(fd);
        *reason = std::move(text);
        return nullptr;
    };

    // Exclusive use is only granted before the first claim.
    int rc = system.Ioctl(fd, PPEXCL, nullptr);
    if (rc == -EBUSY) return fail(HeldByOther(device, EBUSY, system));
    // A terminal, a USB printer or /dev/null answers no port request.
    if (rc == -ENOTTY) return fail(NotAParallelPort(device, -rc, system));
    if (rc < 0) return fail(device + ": exclusive use refused: " + std::strerror(-rc));

    // The register requests below are accepted only from the holder of the claim, so it has to
    // come before the data direction and the first control write.
    rc = system.Ioctl(fd, PPCLAIM, nullptr);
    // The exclusive registration happens at the claim; the kernel refuses it
    // while another driver or program is registered on the port.
    if (rc == -EBUSY || rc == -ENXIO) return fail(HeldByOther(device, -rc, system));
    if (rc < 0) return fail(device + ": cannot claim the port: " + std::strerror(-rc));

    auto port = std::unique_ptr<PpdevPort>(new PpdevPort(device, system, fd));
    // Zero means output, the direction in which the PC drives the data lines.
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
        // Taken before Close, which writes the control register again and could replace the error
        // with its own.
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
    // A later success does not clear the error, so LastError gives the most recent failure, not
    // the state of the last access.
    if (rc < 0) last_error_ = -rc;
}

uint8_t PpdevPort::ReadStatus() {
    // A closed port reads as the empty bus does in PortIn, unlike the failed read below, which
    // gives 0.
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
    // fd_ below zero marks a closed port, which makes a second Close, or the destructor after one,
    // do nothing.
    if (fd_ < 0) return;
    // The rest value must go out while the port is still claimed. Results are not looked at, so a
    // failed step does not keep the descriptor from being closed.
    WriteControl(kControlRest);
    system_.Ioctl(fd_, PPRELEASE, nullptr);
    system_.Close(fd_);
    fd_ = -1;
}
