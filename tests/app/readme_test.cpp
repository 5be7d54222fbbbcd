// The README's troubleshooting quotes the program's own texts: each case it
// describes, produced here by the code that prints it on such a machine,
// must stand in the README word for word, as one line of a code block.
#include <gtest/gtest.h>

#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cnclink/transfer_progress.h"
#include "platform/lpt/port_choice.h"
#include "platform/lpt/ppdev_port.h"

namespace {

// The path comes from __FILE__, cut at its last "/tests/", so the source tree must still be there
// when the test runs; without that part, erase would throw. A README that cannot be opened gives
// an empty string, which the heading check in the test catches.
std::string Readme() {
    std::string root = __FILE__;
    root.erase(root.rfind("/tests/"));
    std::ifstream in(root + "/README.md");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A machine as the README describes it.
struct Machine : PpdevSystem {
    // Errors follow the negative errno convention: ENOENT here makes Open return -ENOENT, while 0
    // gives descriptor 3.
    int openErrno = 0;
    std::map<unsigned long, int> failing; // ioctl -> errno
    std::vector<std::string> devices = {"/dev/parport0"};
    std::string group = "lp";
    std::vector<std::string> registered;
    std::string active;
    std::vector<std::string> holders;
    std::vector<std::string> lpAtBoot;
    std::vector<std::string> modules;

    int Open(const char*, int) override { return openErrno ? -openErrno : 3; }
    // A request not listed in failing succeeds with 0 and leaves its argument untouched.
    int Ioctl(int, unsigned long request, void*) override {
        const auto f = failing.find(request);
        return f == failing.end() ? 0 : -f->second;
    }
    int Close(int) override { return 0; }
    std::vector<std::string> ParallelDevices() override { return devices; }
    std::string DeviceGroup(const std::string&) override { return group; }
    int PortNumber(const std::string&) override { return 0; }
    std::vector<std::string> PortDevices(int) override { return registered; }
    std::string ActiveDevice(int) override { return active; }
    std::vector<std::string> ProcessesHolding(const std::string&, bool* hidden) override {
        *hidden = false;
        return holders;
    }
    std::vector<std::string> BootLoadFiles(const std::string& module) override {
        return module == "lp" ? lpAtBoot : std::vector<std::string>{};
    }
    bool ModuleLoaded(const std::string& module) override {
        return std::find(modules.begin(), modules.end(), module) != modules.end();
    }
};

// The machine is taken by value, so a caller can change its own copy and ask again. A port that
// does open fails the test here, but the run goes on.
std::string Refusal(const std::string& device, Machine machine) {
    std::string reason;
    EXPECT_FALSE(PpdevPort::Open(device, machine, &reason));
    return reason;
}

TEST(ReadmeTest, TroubleshootingQuotesTheProgramsTexts) {
    std::vector<std::string> texts;
    {
        // Two refusals from one errno: only the loaded modules differ between the calls.
        Machine m;
        m.openErrno = ENOENT;
        m.devices.clear();
        texts.push_back(Refusal("/dev/parport0", m));
        m.modules = {"parport", "parport_pc", "ppdev"};
        texts.push_back(Refusal("/dev/parport0", m));
    }
    {
        Machine m;
        // The open succeeds and the claim is what fails, with lp registered on the port and a boot
        // file that loads it.
        m.failing[PPCLAIM] = ENXIO;
        m.registered = {"lp"};
        m.lpAtBoot = {"/etc/modules-load.d/cups-filters.conf"};
        texts.push_back(Refusal("/dev/parport0", m));
    }
    {
        Machine m;
        // The same failed claim, but now the registered device is also the active one and a
        // process holds it.
        m.failing[PPCLAIM] = ENXIO;
        m.registered = {"ppdev0"};
        m.active = "ppdev0";
        m.holders = {"vardlink, process 4242"};
        texts.push_back(Refusal("/dev/parport0", m));
    }
    {
        Machine m;
        m.openErrno = EACCES;
        texts.push_back(Refusal("/dev/parport0", m));
    }
    {
        Machine m;
        // ENOTTY is the usual answer of a device that does not know the request: the node opens,
        // yet is no ppdev port.
        m.failing[PPEXCL] = ENOTTY;
        texts.push_back(Refusal("/dev/usb/lp0", m));
    }
    // Joined by one space, because the README must carry both parts on a single line.
    texts.push_back(NotReadyText(12) + " " + NotReadyWhere(40, 3));
    {
        PortChoice choice;
        std::string error;
        EXPECT_FALSE(ParsePortChoice("lpt1", &choice, &error));
        texts.push_back(error);
    }

    const std::string readme = Readme();
    ASSERT_NE(readme.find("## Troubleshooting"), std::string::npos);
    // Cut from the heading to the end of the file, so a quote standing earlier in the README does
    // not count.
    const std::string troubleshooting = readme.substr(readme.find("## Troubleshooting"));
    // The trailing newline makes each text end its line, so a quote with words added after it
    // fails.
    for (const std::string& text : texts)
        EXPECT_NE(troubleshooting.find("      " + text + "\n"), std::string::npos)
            << "the README does not quote:\n"
            << text;
    // These two may stand inside a sentence, so only the words with their quotation marks are
    // looked for.
    for (const char* text : {"\"No LPT Port Founded!\"", "\"Settings not saved to\""})
        EXPECT_NE(troubleshooting.find(text), std::string::npos) << text;
}

} // namespace
