// How closely a transfer keeps to its pacing rule with the real delay: a
// part program of 40-byte lines goes to the simulated controller with the
// default delays, stepped the way the transfer dialog's modal loop steps it.
// Prints the time the rule asks for, the time it took, their ratio and the
// CPU it cost.
//
//   bench_transfer_pace            7,500 bytes (about a minute and a half)
//   bench_transfer_pace --quick    200 bytes
//   bench_transfer_pace --busy=US  the controller keeps its ready line low
//                                  US microseconds after each byte
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/program_state.h"
#include "cnclink/transfer_dialog.h"
#include "cnclink/transmitter.h"
#include "platform/lpt/delay.h"
#include "platform/lpt/port.h"
#include "platform/lpt/sim_controller.h"

namespace {

constexpr int LineBytes = 40;
constexpr unsigned PollMicros = ReadyPollMicros; // as the transfer dialog polls the ready line

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

std::string Program(std::size_t size) {
    std::string s;
    for (int n = 1; s.size() < size; ++n) {
        char line[80];
        std::snprintf(line, sizeof line, "N%05d G01 X%07d Y%07d F1500   ", n, n * 13, n * 7);
        std::string l(line);
        l.resize(LineBytes - 2, ' ');
        s += l + "\r\n";
    }
    s.resize(size);
    return s;
}

// The pacing rule on its own, byte by byte: strobe time plus the wait after
// the byte, and never faster than the controller's busy time per byte.
double IdealSeconds(const std::vector<uint8_t>& sent, const TTransferSettings& s, unsigned busyUs) {
    double total_us = 0;
    uint8_t lineLength = 0;
    for (uint8_t b : sent) {
        double us = s.StrobeDelay * 1000.0;
        if (b == 0x0A) {
            us += static_cast<uint16_t>((lineLength / 20 + 1) * s.IsLFDelay) * 1000.0;
            lineLength = 0;
        } else {
            us += s.NotLFDelay * 1000.0;
            ++lineLength;
        }
        total_us += us > busyUs ? us : busyUs;
    }
    return total_us / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    std::size_t size = 7500;
    unsigned busy = 0;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--quick"))
            size = 200;
        else if (!std::strncmp(argv[i], "--busy=", 7))
            busy = static_cast<unsigned>(std::strtoul(argv[i] + 7, nullptr, 10));
        else if (!std::strncmp(argv[i], "busy=", 5))
            busy = static_cast<unsigned>(std::strtoul(argv[i] + 5, nullptr, 10));
    }
    const DelayRealtimeResult rt = DelayInitRealtime();

    TransferBufferSize = TransferBufferBytes;
    TransferBuffer = new uint8_t[TransferBufferBytes]();
    const std::string prog = Program(size);
    std::memcpy(TransferBuffer, prog.data(), prog.size());
    FileSize = static_cast<int32_t>(prog.size());
    FileName = "C:\\BENCH.NC";
    Settings = DefaultSettings;

    SimOptions options;
    options.busy_us = busy;
    auto owned = std::make_unique<SimController>(options);
    SimController* sim = owned.get();
    LptInstall(std::move(owned));
    PortBase = BiosLpt1Base();

    // What goes out: 16 lead-in NULs, the file, and the buffer byte after it.
    std::vector<uint8_t> sent(16, 0);
    sent.insert(sent.end(), TransferBuffer, TransferBuffer + FileSize + 1);
    const double ideal = IdealSeconds(sent, Settings, busy);

    const double cpu0 = CpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    uint64_t steps = 0, polls = 0;
    StartTransfer();
    while (TransferState != tsIdle) {
        TransferStep();
        ++steps;
        // Left in tsSendByte: the controller was not ready.
        if (TransferState == tsSendByte) {
            ++polls;
            DelayIdleMicros(PollMicros);
        }
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const double cpu = CpuSeconds() - cpu0;

    std::printf("transfer pace: %zu bytes of %d-byte lines, delays %u/%u/%u ms, busy %u us%s%s\n",
                prog.size(), LineBytes, Settings.StrobeDelay, Settings.NotLFDelay,
                Settings.IsLFDelay, busy, rt.realtime ? ", real-time" : "",
                rt.locked ? ", locked" : "");
    std::printf("  bytes sent        %llu (%llu parity errors, %llu strobes while not ready)\n",
                static_cast<unsigned long long>(sim->Strobes()),
                static_cast<unsigned long long>(sim->ParityErrors()),
                static_cast<unsigned long long>(sim->StrobesWhileNotReady()));
    std::printf("  steps, polls      %llu, %llu\n", static_cast<unsigned long long>(steps),
                static_cast<unsigned long long>(polls));
    std::printf("  ideal seconds     %.3f\n", ideal);
    std::printf("  measured seconds  %.3f\n", wall);
    std::printf("  ratio             %.4f\n", wall / ideal);
    std::printf("  CPU seconds       %.3f (%.2f%% of the wall time)\n", cpu, 100.0 * cpu / wall);

    LptClose();
    delete[] TransferBuffer;
    TransferBuffer = nullptr;
    return 0;
}
