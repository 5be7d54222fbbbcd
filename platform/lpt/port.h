#pragma once

#include "platform/lpt/port_backend.h"

#include <cstdint>
#include <memory>
#include <string>

// The PC's first parallel port as the program uses it: three registers at
// the base the BIOS reports, the BIOS equipment and LPT1 base words, and
// the BIOS printer initialisation, over whichever backend is installed.

// Register access by I/O address. Base + 0 (data) and base + 2 (control)
// are written, base + 1 (status) is read. Other addresses, and every
// address while no port is installed, behave as an empty bus: writes are
// dropped and reads give FFh.
void PortOut(uint16_t address, uint8_t value);
uint8_t PortIn(uint16_t address);
// When the last PortOut took effect (see PortBackend::WrittenAtMicros).
uint64_t PortWrittenAtMicros();

// The BIOS equipment word: bits 14-15 count the parallel ports (4000h with
// a port installed, 0 without).
uint16_t BiosEquipmentWord();
// The BIOS word of LPT1's base address; 0 without a port.
uint16_t BiosLpt1Base();

// The BIOS printer initialisation: the nInit pulse, control 08h for at least
// 50 us, then 0Ch. Only port 0 exists; others are ignored.
void PrinterInit(int port);

// Opens the port that VARDLINK_PORT names (see port_choice.h). On failure no
// port is installed and LptAbsentReason() names the device and the
// system's reason.
bool LptOpenFromEnvironment();
// The same for a value given directly (nullptr counts as unset).
bool LptOpen(const char* choice);
std::string LptAbsentReason();

// Leaves the port at rest and releases it; afterwards no port is installed.
void LptClose();
// Writes the rest value 0Eh to the control register of the open port, so
// the strobe is inactive whatever the program was doing; for the ways out
// of the program, signals included.
void LptRestNow();

// Installs `backend` as the port (tests; null uninstalls). A port installed
// before is closed.
void LptInstall(std::unique_ptr<PortBackend> backend);
// The installed port, or null.
PortBackend* LptBackend();
// Closes the port and forgets the absence reason (test set-up).
void LptReset();
