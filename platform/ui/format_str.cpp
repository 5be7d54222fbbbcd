/*
 * Builds a text in one pass over the format, copying plain characters and giving each complete
 * directive the next argument. An argument knows whether it is a number, so a mismatch does no
 * harm: a number under %s comes out in decimal, a string under %d or %x as its text. Widths count
 * bytes. KeepEnd stands apart from this and shortens a text from the front.
 */
#include "platform/ui/format_str.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr std::size_t MaxFieldWidth = 255;

std::string Decimal(long n) {
    // Through unsigned, so the most negative number does not overflow.
    unsigned long m = n < 0 ? 0UL - static_cast<unsigned long>(n) : static_cast<unsigned long>(n);
    std::string s;
    // Runs at least once, so that 0 gives "0" and not an empty string.
    do {
        s.insert(s.begin(), static_cast<char>('0' + m % 10));
        m /= 10;
    } while (m);
    return n < 0 ? "-" + s : s;
}

// Hexadecimal of the low 32 bits: the program's addresses and sizes are
// 32-bit values and a negative one must not come out as 16 digits.
std::string Hex(long n) {
    static const char digits[] = "0123456789ABCDEF";
    // The cast drops the upper half of a 64-bit long: -1 gives FFFFFFFF.
    uint32_t m = static_cast<uint32_t>(n);
    std::string s;
    do {
        s.insert(s.begin(), digits[m & 15]);
        m >>= 4;
    } while (m);
    return s;
}

} // namespace

std::string FormatStr(std::string_view format, std::initializer_list<TFormatArg> args) {
    std::string out;
    auto next = args.begin();
    std::size_t i = 0;
    while (i < format.size()) {
        char c = format[i];
        if (c != '%') {
            out += c;
            ++i;
            continue;
        }
        // Remembers the place of the "%", so that an unknown directive can be copied from there.
        std::size_t start = i++;
        if (i < format.size() && format[i] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // The flags may come in any order and repeat; with both, "-" wins and the padding is
        // spaces.
        bool left = false, zero = false;
        for (; i < format.size() && (format[i] == '-' || format[i] == '0'); ++i) {
            if (format[i] == '-')
                left = true;
            else
                zero = true;
        }
        // A field is at most a string long; a wider one pads to that.
        std::size_t width = 0;
        // Limited after each digit, so a long row of digits cannot overflow: 99999 ends as 255.
        for (; i < format.size() && format[i] >= '0' && format[i] <= '9'; ++i)
            width = std::min<std::size_t>(width * 10 + static_cast<std::size_t>(format[i] - '0'),
                                          MaxFieldWidth);
        if (i >= format.size() || (format[i] != 's' && format[i] != 'd' && format[i] != 'x')) {
            // The character that stopped the scan is left for the main loop: "%5q" copies "%5"
            // here and "q" on the next round. A format that ends inside a directive is copied the
            // same way.
            out.append(format.substr(start, i - start));
            continue;
        }
        char kind = format[i++];
        // Nothing is written, not even the padding of the width.
        if (next == args.end()) continue;
        const TFormatArg& a = *next++;
        std::string body;
        if (kind == 's')
            body = a.IsNumber ? Decimal(a.Number) : a.Text;
        else if (!a.IsNumber)
            body = a.Text;
        else
            body = kind == 'd' ? Decimal(a.Number) : Hex(a.Number);
        // The width is a minimum; a longer body is never cut.
        if (body.size() >= width) {
            out += body;
        } else if (left) {
            out += body;
            out.append(width - body.size(), ' ');
        } else if (zero && kind != 's' && a.IsNumber) {
            // Zeros go after the sign.
            std::size_t sign = (!body.empty() && body[0] == '-') ? 1 : 0;
            // For "%05d" and -42 this writes "-", then two zeros, then "42", which makes "-0042".
            out.append(body, 0, sign);
            out.append(width - body.size(), '0');
            out.append(body, sign, std::string::npos);
        } else {
            out.append(width - body.size(), ' ');
            out += body;
        }
    }
    return out;
}

std::string KeepEnd(const std::string& text, std::size_t width) {
    if (text.size() <= width) return text;
    // No room for dots and text together: "ABCDEFGHIJ" in 3 cells gives "HIJ", in 6 cells
    // "...HIJ".
    if (width <= 3) return text.substr(text.size() - width);
    return "..." + text.substr(text.size() - (width - 3));
}
