#include "cnclink/send_check.h"

#include <cstdio>

#include "cnclink/transmitter.h"

namespace {

void Note(SendFinding& f, unsigned line, unsigned column) {
    if (f.Count++ == 0) {
        f.Line = line;
        f.Column = column;
    }
}

enum EndKind { kNone, kCrLf, kLf, kCr };

std::string Describe(const char* what, const SendFinding& f) {
    if (!f.Count) return std::string();
    char text[96];
    // Even with three ten-digit numbers, the longest label used here fits in the 96 bytes.
    std::snprintf(text, sizeof text, "%s: %u, first at line %u column %u\r", what, f.Count, f.Line,
                  f.Column);
    return text;
}

} // namespace

SendCheck CheckForSending(const uint8_t* data, std::size_t size) {
    SendCheck check;
    unsigned line = 1, column = 1;
    EndKind first = kNone;
    bool longNoted = false; // the current line was counted as long already
    // The line as the transmitter counts it for the wait after its LF:
    // every byte since the last LF (a CR too), the lead-in with the first
    // line. Past MaxSendLine its 8-bit count wraps and the wait comes out
    // short; where it first went past, to be noted at the LF.
    unsigned sent = TransferLeadInBytes;
    unsigned pastLine = 0, pastColumn = 0;
    auto countSent = [&](uint8_t b) {
        if (b != '\n') {
            if (++sent == MaxSendLine + 1) {
                pastLine = line;
                pastColumn = column;
            }
            return;
        }
        if (sent > MaxSendLine && !longNoted) {
            Note(check.LongLines, pastLine, pastColumn);
            longNoted = true;
        }
        sent = 0;
    };
    for (std::size_t i = 0; i < size; ++i) {
        const uint8_t b = data[i];
        countSent(b);
        if (b & 0x80) Note(check.HighBit, line, column);
        if (b == 0) Note(check.Nul, line, column);
        EndKind end = kNone;
        if (b == '\r')
            end = (i + 1 < size && data[i + 1] == '\n') ? kCrLf : kCr;
        else if (b == '\n')
            end = kLf;
        if (end == kNone) {
            if (column > MaxSendLine && !longNoted) {
                Note(check.LongLines, line, column);
                longNoted = true;
            }
            ++column;
            continue;
        }
        if (first == kNone)
            first = end;
        else if (end != first)
            Note(check.MixedEnds, line, column);
        if (end == kCrLf) countSent(data[++i]);
        ++line;
        column = 1;
        longNoted = false;
    }
    return check;
}

std::string AcceptForSending(uint8_t* buffer, int32_t size) {
    if (size > MaxProgramSize) return "File too long!";
    // The byte after the file goes out too; after an earlier, longer load
    // it would be a real character of that file. A NUL is one the
    // controller drops, so it receives exactly the file.
    buffer[size] = 0;
    return std::string();
}

std::string SendCheckFindings(const SendCheck& check) {
    return Describe("Bit 7 set", check.HighBit) + Describe("NUL bytes", check.Nul) +
           Describe("Other line ends", check.MixedEnds) +
           Describe("Lines over 255", check.LongLines);
}

std::string SendCheckText(const SendCheck& check) {
    if (check.Clean()) return std::string();
    return SendCheckFindings(check) + "Send anyway?";
}
