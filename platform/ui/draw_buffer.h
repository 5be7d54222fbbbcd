#pragma once
// A line of cells that a view fills before writing it with WriteLine or
// WriteBuf. Texts may mark a hot letter between tildes (MoveCStr): the text
// outside is drawn in the low byte of the colour pair, the text inside in the
// high byte.
#include <cstdint>
#include <string_view>

#include "platform/terminal/terminal.h"

constexpr int MaxViewWidth = 256;

class TDrawBuffer {
public:
    TCell Data[MaxViewWidth];

    // Each returns the number of cells written; writes stop at the end of
    // the buffer.
    int MoveChar(int indent, uint8_t ch, uint8_t attr, int count);
    int MoveStr(int indent, std::string_view str, uint8_t attr);
    int MoveCStr(int indent, std::string_view str, uint16_t attrs);
    int MoveBuf(int indent, const uint8_t* source, uint8_t attr, int count);
    void PutAttribute(int indent, uint8_t attr);
    void PutChar(int indent, uint8_t ch);
};

// Length of a text as drawn, tildes not counted.
int CStrLen(std::string_view s);
