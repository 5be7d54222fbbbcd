#pragma once
// Formats a text with numbered-by-position arguments: %s (a string), %d (a
// signed number), %x (upper-case hexadecimal), each with an optional width,
// "-" to align left and "0" to pad numbers with zeros; %% gives %. A
// directive without an argument left gives nothing; an unknown one is
// copied as it stands.
#include <initializer_list>
#include <string>
#include <string_view>

class TFormatArg {
public:
    TFormatArg(long n) : IsNumber(true), Number(n) {}
    TFormatArg(int n) : IsNumber(true), Number(n) {}
    TFormatArg(unsigned n) : IsNumber(true), Number(static_cast<long>(n)) {}
    TFormatArg(unsigned long n) : IsNumber(true), Number(static_cast<long>(n)) {}
    TFormatArg(std::string_view s) : Text(s) {}
    TFormatArg(const std::string& s) : Text(s) {}
    TFormatArg(const char* s) : Text(s ? s : "") {}

    bool IsNumber = false;
    long Number = 0;
    std::string Text;
};

std::string FormatStr(std::string_view format, std::initializer_list<TFormatArg> args);

// Text that fits width cells: the text itself, or "..." and as much of its
// end as fits (a path's or a share's last part is the part that tells).
std::string KeepEnd(const std::string& text, std::size_t width);
