/*
 * Writes characters and colours into a line of cells, clipping at both ends of the buffer. The
 * Move methods also count positions left of column 0 in their result, so a caller can add it to
 * indent to continue.
 */
#include "platform/ui/draw_buffer.h"

#include <algorithm>

int TDrawBuffer::MoveChar(int indent, uint8_t ch, uint8_t attr, int count) {
    int n = 0;
    for (int i = indent; i < indent + count && i < MaxViewWidth; ++i, ++n) {
        if (i < 0) continue;
        // A zero character or zero attribute leaves that half of the cell as it was, so text and
        // colour can be set separately.
        if (ch) Data[i].Char = ch;
        if (attr) Data[i].Attr = attr;
    }
    return n;
}

int TDrawBuffer::MoveStr(int indent, std::string_view str, uint8_t attr) {
    int n = 0;
    // At indent -2 "abcd" puts c and d in cells 0 and 1 and returns 4.
    for (std::size_t k = 0; k < str.size() && indent + static_cast<int>(k) < MaxViewWidth;
         ++k, ++n) {
        int i = indent + static_cast<int>(k);
        if (i < 0) continue;
        Data[i].Char = static_cast<uint8_t>(str[k]);
        if (attr) Data[i].Attr = attr;
    }
    return n;
}

int TDrawBuffer::MoveCStr(int indent, std::string_view str, uint16_t attrs) {
    int i = indent;
    bool hot = false;
    for (char c : str) {
        if (c == '~') {
            hot = !hot;
            continue;
        }
        if (i >= MaxViewWidth) break;
        if (i >= 0) {
            Data[i].Char = static_cast<uint8_t>(c);
            // Unlike in MoveStr, a zero colour is written too. With attrs 0x1E07, "~F~ile" draws F
            // in 0x1E, the rest in 0x07, and returns 4.
            Data[i].Attr = hot ? static_cast<uint8_t>(attrs >> 8) : static_cast<uint8_t>(attrs);
        }
        ++i;
    }
    return i - indent;
}

int TDrawBuffer::MoveBuf(int indent, const uint8_t* source, uint8_t attr, int count) {
    int n = 0;
    for (int k = 0; k < count && indent + k < MaxViewWidth; ++k, ++n) {
        int i = indent + k;
        if (i < 0) continue;
        Data[i].Char = source[k];
        if (attr) Data[i].Attr = attr;
    }
    return n;
}

void TDrawBuffer::PutAttribute(int indent, uint8_t attr) {
    if (indent >= 0 && indent < MaxViewWidth) Data[indent].Attr = attr;
}

void TDrawBuffer::PutChar(int indent, uint8_t ch) {
    if (indent >= 0 && indent < MaxViewWidth) Data[indent].Char = ch;
}

int CStrLen(std::string_view s) {
    return static_cast<int>(s.size() - std::count(s.begin(), s.end(), '~'));
}
