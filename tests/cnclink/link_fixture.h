#pragma once
// What every CNC link test stands on: a 65,520-byte transfer buffer, a port
// (recording or the simulated controller) at 378h, a virtual clock for the
// waits, and a fresh transmitter with the transfer commands as at start.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "program/commands.h"
#include "program/program_state.h"
#include "cnclink/transmitter.h"
#include "platform/lpt/port.h"
#include "platform/lpt/recording_port.h"
#include "platform/lpt/sim_controller.h"
#include "platform/lpt/virtual_clock.h"
#include "platform/terminal/headless_terminal.h"
#include "platform/ui/view.h"

// A part program of 40-byte lines (CR LF included), cut to size bytes.
inline std::string PartProgram(std::size_t size) {
    std::string s;
    for (int n = 1; s.size() < size; ++n) {
        char line[80];
        std::snprintf(line, sizeof line, "N%04d G01 X%06d Y%06d F1200     \r\n", n, n * 7, n * 3);
        s += line;
    }
    s.resize(size);
    return s;
}

struct LinkFixture {
    VirtualClock clock;
    RecordingPort* port = nullptr; // when the recording port is installed
    SimController* sim = nullptr;  // when the simulated controller is
    TCommandSet savedCommands;

    LinkFixture() {
        TView::GetCommands(savedCommands);
        ResetProgramState();
        ResetTransmitter();
        TransferBufferSize = TransferBufferBytes;
        TransferBuffer = new uint8_t[TransferBufferBytes]();
        DelayInstall(&clock);
        UseRecordingPort();
        TView::EnableCommands({cmLoadFile, cmInitTransfer, cmStopTransfer});
    }
    ~LinkFixture() {
        DelayInstall(nullptr);
        LptReset();
        ResetTransmitter();
        ResetProgramState();
        TView::SetCommands(savedCommands);
        TView::CommandSetChanged = false;
    }

    void UseRecordingPort() {
        auto p = std::make_unique<RecordingPort>(0x378);
        port = p.get();
        sim = nullptr;
        LptInstall(std::move(p));
        PortBase = BiosLpt1Base();
    }
    void UseSimController(SimOptions options = {}) {
        auto s = std::make_unique<SimController>(options);
        sim = s.get();
        port = nullptr;
        LptInstall(std::move(s));
        PortBase = BiosLpt1Base();
    }

    // The file as the loader would leave it: its bytes at the start of the
    // buffer, then `after` as the buffer byte that follows it.
    void LoadBytes(const std::vector<uint8_t>& bytes, uint8_t after = 0x43) {
        if (!bytes.empty()) std::memcpy(TransferBuffer, bytes.data(), bytes.size());
        TransferBuffer[bytes.size()] = after;
        FileSize = static_cast<int32_t>(bytes.size());
        FileName = "C:\\CNC\\PROG.NC";
    }

    // The event loop's waits for input pass on the virtual clock as well:
    // without input, a wait to a deadline lasts until the deadline.
    void FollowLoopWaits(HeadlessTerminal& t) {
        t.SetTimePasses([this](int64_t us) { clock.Advance(static_cast<uint64_t>(us)); });
    }

    // Steps until the machine is idle; the number of steps taken.
    int RunToEnd(int limit = 1000000) {
        int steps = 0;
        while (TransferState != tsIdle && steps < limit) {
            TransferStep();
            ++steps;
        }
        return steps;
    }
};
