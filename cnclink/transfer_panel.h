#pragma once
// The status panel of the transfer dialog, in the free space right of the
// buttons: what the transfer is doing, how far it is and how long it takes.
// Not selectable; it only shows.
#include <array>
#include <cstdint>
#include <string>

#include "platform/ui/static_text.h"

class TTransferPanel : public TStaticText {
public:
    explicit TTransferPanel(const TRect& bounds);

    // Brings the texts up to date; redraws only when one changed. Rings
    // the bell once when a transfer completes while the panel shows. Called
    // for every event of the dialog, so also for every look at the ready
    // line: what does not change between two calls is not worked out again.
    void Refresh();

    // How long until the texts change with the time alone (a second more
    // elapsed or not ready, a second less remaining), in microseconds;
    // UINT64_MAX while nothing counts. The dialog's loop comes back then,
    // however seldom it looks at a silent controller. As of the last
    // Refresh.
    uint64_t MicrosToNextChange() const;

    // The texts as they stand, a line each (for the screen and for tests).
    static std::array<std::string, 6> Lines();

    // What the texts show, in the units they show it.
    struct Figures {
        uint8_t Outcome = 0;
        uint8_t Waiting = 0; // 0 sending, 1 waiting, 2 not ready for long
        uint64_t NotReadySeconds = 0;
        unsigned Line = 0, Lines = 0, BytesOut = 0, Size = 0;
        uint64_t ElapsedSeconds = 0, RemainingSeconds = 0;
        std::string LogError;
        std::string Refusal; // what was refused since the last transfer
        unsigned LeadInLeft = 0;
        unsigned Strobe = 0, NotLF = 0, IsLF = 0; // the delays, as the transmitter waits them
        bool operator==(const Figures&) const = default;
    };
    // What the transfer's figures are computed from, but for the time.
    struct Inputs {
        uint32_t Serial = 0;
        uint8_t Outcome = 0, State = 0, LeadIn = 0, LineLength = 0, LastByte = 0;
        uint16_t ReadPos = 0;
        int32_t FileSize = 0;
        const void* Buffer = nullptr;
        uint32_t BytesOut = 0;
        uint64_t ReadyWaitMicros = 0;
        unsigned Strobe = 0, NotLF = 0, IsLF = 0;
        bool operator==(const Inputs&) const = default;
    };

private:
    // The figures that take a walk over the file.
    struct Walked {
        unsigned Line = 0, Lines = 0;
        uint64_t AfterWaitMicros = 0; // the time remaining after the wait in progress
    };
    static Walked Walk();
    static Figures Measure(const Walked& walked);
    static std::array<std::string, 6> Format(const Figures& f);

    bool sawRunning_ = false;
    bool walked_ = false;
    Inputs walkedFrom_; // what walked_ was found for
    Walked walk_;
    Figures shown_; // what the texts show now
};
