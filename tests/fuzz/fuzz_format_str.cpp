// FormatStr on made-up formats and arguments. A format formats piece by
// piece (each directive takes the next argument), text without `%` comes
// out as it stands, and every directive's output is its argument padded to
// its width on the side it asks for: the number or text reads back from it.
//
// Input: drives a FuzzedDataProvider that picks pieces and arguments.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/ui/format_str.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

constexpr int kArgs = 4;

struct Piece {
    std::string Format;
    int Arg = -1; // index of the argument the piece takes
    char Kind = 0;
    bool Left = false, Zero = false;
    size_t Width = 0;
};

// Without the padding on either side: blanks both ways, zeros only in front.
std::string Unpadded(const std::string& s) {
    size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
    if (a == std::string::npos) return std::string();
    std::string t = s.substr(a, b - a + 1);
    return t.substr(std::min(t.find_first_not_of('0'), t.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const bool numbers[kArgs] = {in.ConsumeBool(), in.ConsumeBool(), in.ConsumeBool(),
                                 in.ConsumeBool()};
    std::vector<TFormatArg> args;
    for (int i = 0; i < kArgs; ++i) {
        if (numbers[i])
            args.emplace_back(in.ConsumeIntegral<long>());
        else
            args.emplace_back(in.ConsumeRandomLengthString(40));
    }

    std::vector<Piece> pieces;
    int used = 0;
    while (in.remaining_bytes() > 0 && pieces.size() < 12) {
        Piece p;
        switch (in.ConsumeIntegralInRange(0, 3)) {
        case 0: { // text
            p.Format = in.ConsumeRandomLengthString(20);
            std::erase(p.Format, '%');
            break;
        }
        case 1:
            p.Format = "%%";
            break;
        default: {
            if (used == kArgs) continue;
            const char kinds[] = {'s', 'd', 'x'};
            p.Kind = kinds[in.ConsumeIntegralInRange(0, 2)];
            p.Left = in.ConsumeBool();
            p.Zero = in.ConsumeBool();
            p.Width = in.ConsumeIntegralInRange<size_t>(0, 30);
            p.Format = "%";
            if (p.Left) p.Format += '-';
            if (p.Zero) p.Format += '0';
            if (p.Width) p.Format += std::to_string(p.Width);
            p.Format += p.Kind;
            p.Arg = used++;
        }
        }
        pieces.push_back(p);
    }

    std::string format, joined;
    for (const Piece& p : pieces) {
        format += p.Format;
        const TFormatArg none("");
        const TFormatArg& a = p.Arg >= 0 ? args[size_t(p.Arg)] : none;
        const std::string out = FormatStr(p.Format, {a});
        joined += out;
        const std::string what = "piece " + FuzzShow(p.Format) + " gave " + FuzzShow(out);
        if (p.Arg < 0) {
            FUZZ_CHECK(out == (p.Format == "%%" ? "%" : p.Format), what);
            continue;
        }
        const std::string body =
            a.IsNumber ? (p.Kind == 'x' ? std::string() : std::to_string(a.Number)) : a.Text;
        FUZZ_CHECK(out.size() >= p.Width, what + ": narrower than its width");
        if (a.IsNumber && p.Kind == 'x') {
            const std::string digits = Unpadded(out);
            const unsigned long value =
                digits.empty() ? 0 : std::strtoul(digits.c_str(), nullptr, 16);
            FUZZ_CHECK(digits.find_first_not_of("0123456789ABCDEF") == std::string::npos &&
                           value == uint32_t(a.Number),
                       what + ": not the low 32 bits of " + std::to_string(a.Number) + " in hex");
            continue;
        }
        if (out.size() > body.size()) {
            const size_t pad = out.size() - body.size();
            if (p.Left) {
                FUZZ_CHECK(out.compare(0, body.size(), body) == 0 &&
                               out.find_first_not_of(' ', body.size()) == std::string::npos,
                           what + ": not left-aligned");
            } else if (p.Zero && p.Kind != 's' && a.IsNumber) {
                const size_t sign = a.Number < 0 ? 1 : 0;
                FUZZ_CHECK(out.substr(0, sign) + out.substr(sign + pad) == body &&
                               out.find_first_not_of('0', sign) >= sign + pad,
                           what + ": zeros not after the sign");
            } else {
                FUZZ_CHECK(out.substr(pad) == body && out.find_first_not_of(' ') >= pad,
                           what + ": not right-aligned");
            }
        } else {
            FUZZ_CHECK(out == body, what + ": the argument is not all there");
        }
    }
    const std::string whole = FormatStr(format, {args[0], args[1], args[2], args[3]});
    FUZZ_CHECK(whole == joined, "format " + FuzzShow(format) + " gave " + FuzzShow(whole) +
                                    ", piece by piece " + FuzzShow(joined));

    // Whatever is left, taken as a format of its own: widths are the
    // program's constants, so only sane ones are tried.
    const std::string raw = in.ConsumeRemainingBytesAsString();
    size_t digitsRun = 0;
    for (char c : raw) {
        digitsRun = (c >= '0' && c <= '9') ? digitsRun + 1 : 0;
        if (digitsRun > 3) return 0;
    }
    const std::string rawOut = FormatStr(raw, {args[0], args[1]});
    if (raw.find('%') == std::string::npos) FUZZ_CHECK(rawOut == raw, "plain text changed");
    return 0;
}
