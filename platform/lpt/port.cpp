/*
 * Turns register access by I/O address into calls on the one backend held in installed, which this
 * code owns. LptOpen parses the choice, opens the matching backend and installs it, or leaves none
 * and keeps the reason in absent_reason. The port and BIOS functions look at installed on each
 * call, so before an open and after LptClose they answer as a machine without a port.
 */
#include "platform/lpt/port.h"

#include "platform/lpt/delay.h"
#include "platform/lpt/io_port.h"
#include "platform/lpt/port_choice.h"
#include "platform/lpt/ppdev_port.h"

#include <cstdlib>

namespace {

std::unique_ptr<PortBackend> installed;
std::string absent_reason;

constexpr uint8_t kEmptyBus = 0xFF;
constexpr uint8_t kControlInit = 0x08;     // nInit active
constexpr uint8_t kControlInitDone = 0x0C; // nInit released
constexpr unsigned kInitPulseMicros = 50;

} // namespace

void PortOut(uint16_t address, uint8_t value) {
    if (!installed) return;
    // The cast wraps an address below the base to a large offset that matches no register: with
    // base 378h, 377h gives FFFFh and is dropped, while 37Ah gives 2 and reaches control.
    const unsigned offset = static_cast<uint16_t>(address - installed->Base());
    if (offset == 0)
        installed->WriteData(value);
    else if (offset == 2)
        installed->WriteControl(value);
}

uint8_t PortIn(uint16_t address) {
    if (!installed) return kEmptyBus;
    if (static_cast<uint16_t>(address - installed->Base()) == 1) return installed->ReadStatus();
    return kEmptyBus;
}

uint16_t BiosEquipmentWord() {
    return installed ? 0x4000 : 0;
}

uint16_t BiosLpt1Base() {
    return installed ? installed->Base() : 0;
}

void PrinterInit(int port) {
    if (port != 0 || !installed) return;
    installed->WriteControl(kControlInit);
    DelayMicros(kInitPulseMicros);
    installed->WriteControl(kControlInitDone);
}

bool LptOpen(const char* text) {
    // The old port goes first: were it still open, its exclusive claim could make the kernel
    // refuse the same device. A failed open therefore leaves no port, not the previous one.
    LptClose();
    absent_reason.clear();

    PortChoice choice;
    std::string reason;
    if (!ParsePortChoice(text, &choice, &reason)) {
        absent_reason = reason;
        return false;
    }
    std::unique_ptr<PortBackend> backend;
    switch (choice.kind) {
    case PortChoice::Kind::kDevice:
        backend = PpdevPort::Open(choice.device, PpdevHostSystem(), &reason);
        break;
    case PortChoice::Kind::kDirectIo:
        backend = IoPort::Open(choice.base, IoHostSystem(), &reason);
        break;
    case PortChoice::Kind::kSim:
        backend = SimController::Open(choice.sim, &reason);
        break;
    }
    if (!backend) {
        absent_reason = reason;
        return false;
    }
    installed = std::move(backend);
    return true;
}

bool LptOpenFromEnvironment() {
    return LptOpen(std::getenv(kPortVariable));
}

std::string LptAbsentReason() {
    return absent_reason;
}

uint64_t PortWrittenAtMicros() {
    return installed ? installed->WrittenAtMicros() : DelayNowMicros();
}

void LptRestNow() {
    if (PortBackend* p = installed.get()) {
        p->WriteControl(kControlRest);
        p->Flush();
    }
}

void LptClose() {
    if (installed) installed->Close();
    installed.reset();
}

void LptInstall(std::unique_ptr<PortBackend> backend) {
    LptClose();
    installed = std::move(backend);
}

PortBackend* LptBackend() {
    return installed.get();
}

void LptReset() {
    LptClose();
    absent_reason.clear();
}
