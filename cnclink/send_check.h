#pragma once
// What would not arrive as the file says: looked for in every program
// loaded for sending, before the first byte goes out. The file itself is
// never changed.
//   - bytes with bit 7 set: the parity bit takes bit 7 on the wire;
//   - NUL bytes: the controller drops them as tape leader;
//   - line ends of more than one kind (CR LF, LF, CR);
//   - lines longer than 255 bytes: longer than the controller's line
//     buffer, or than the transmitter's 8-bit count of a line (a CR and,
//     with the first line, the lead-in included), whose wait after the LF
//     would then come out short.
#include <cstddef>
#include <cstdint>
#include <string>

struct SendFinding {
    unsigned Count = 0;            // how many
    unsigned Line = 0, Column = 0; // where the first one is, from 1
};

struct SendCheck {
    SendFinding HighBit, Nul, MixedEnds, LongLines;
    bool Clean() const {
        return !HighBit.Count && !Nul.Count && !MixedEnds.Count && !LongLines.Count;
    }
};

// The longest line a controller's line buffer takes.
constexpr unsigned MaxSendLine = 255;

// The largest part program the controller's memory takes.
constexpr int32_t MaxProgramSize = 7500;

// The limits a program loaded into the buffer must pass before it is sent:
// the refusal's text ("File too long!"), or empty when it may be sent.
// An accepted buffer gets a NUL after the file: that byte goes out too.
std::string AcceptForSending(uint8_t* buffer, int32_t size);

SendCheck CheckForSending(const uint8_t* data, std::size_t size);

// The findings, one line each ("Bit 7 set: 3, first at line 2 column 5"),
// each line ended by \r; empty for a clean file.
std::string SendCheckFindings(const SendCheck& check);
// The findings, one line each ("Bit 7 set: 3, first at line 2 column 5"),
// followed by the question; empty for a clean file.
std::string SendCheckText(const SendCheck& check);
