#pragma once

#include "platform/lpt/sim_controller.h"

#include <cstdint>
#include <string>

// Which port the program drives, as VARDLINK_PORT names it:
//   unset or empty         the kernel device /dev/parport0
//   /dev/parportN          that kernel device (any absolute path)
//   io:0x378               direct register access at that base
//   sim                    the simulated controller
//   sim:capture=FILE,log=FILE,busy=US,stuck
struct PortChoice {
    enum class Kind { kDevice, kDirectIo, kSim };
    Kind kind = Kind::kDevice;
    std::string device = "/dev/parport0";
    uint16_t base = 0x378;
    SimOptions sim;
};

inline constexpr const char* kPortVariable = "VARDLINK_PORT";

// Reads `text` (nullptr counts as unset). On a value that names no port,
// returns false and says why in `error`.
bool ParsePortChoice(const char* text, PortChoice* choice, std::string* error);
