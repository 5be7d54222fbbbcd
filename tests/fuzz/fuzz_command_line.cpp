// The command line and the escaping of outside values on made-up bytes.
// PrintableText lets through only what cannot steer a terminal (printable
// ASCII, line ends, well-formed UTF-8 above the C1 controls) and keeps such
// text as it stands; ParseCommandLine reads any words into one of its kinds,
// a send or check always with its file, a refusal always with its reason.
//
// Input: the first bytes are one text; the rest, split at NUL, the words of
// a command line.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

// The length of a well-formed UTF-8 sequence at s[i] for a code point of
// U+00A0 or above, or 0.
size_t Harmless(const std::string& s, size_t i) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    size_t n = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 && c < 0xF0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
    if (n == 0 || i + n > s.size()) return 0;
    uint32_t cp = c & (0xFF >> (n + 1));
    for (size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        cp = cp << 6 | (b(i + k) & 0x3F);
    }
    const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000) || cp < 0xA0) return 0;
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string all(reinterpret_cast<const char*>(data), size);
    const size_t cut = all.find('\0');
    const std::string text = all.substr(0, cut);

    const std::string shown = PrintableText(text);
    bool plain = true;
    for (size_t i = 0; i < shown.size();) {
        const auto c = static_cast<unsigned char>(shown[i]);
        if (c == '\n' || (c >= 0x20 && c < 0x7F)) {
            ++i;
            continue;
        }
        const size_t n = Harmless(shown, i);
        FUZZ_CHECK(n > 0, FuzzShow(text) + " shows a control byte at " + std::to_string(i) +
                              ": " + FuzzShow(shown));
        i += n;
    }
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\\' || c == '\n' || (c >= 0x20 && c < 0x7F)) {
            ++i;
            continue;
        }
        const size_t n = Harmless(text, i);
        if (n == 0) {
            plain = false;
            break;
        }
        i += n;
    }
    if (plain) FUZZ_CHECK(shown == text, FuzzShow(text) + " changed to " + FuzzShow(shown));

    std::vector<std::string> words = {"vardlink"};
    if (cut != std::string::npos) {
        size_t at = cut + 1;
        while (at <= all.size() && words.size() < 8) {
            const size_t end = std::min(all.find('\0', at), all.size());
            words.push_back(all.substr(at, end - at));
            at = end + 1;
        }
    }
    std::vector<const char*> argv;
    for (const std::string& w : words) argv.push_back(w.c_str());
    const CommandLine c = ParseCommandLine(static_cast<int>(argv.size()), argv.data());
    std::string line;
    for (const std::string& w : words) line += FuzzShow(w) + " ";
    switch (c.What) {
    case CommandLine::Kind::Bad:
        FUZZ_CHECK(!c.Error.empty(), line + ": refused without a reason");
        break;
    case CommandLine::Kind::Send:
    case CommandLine::Kind::Check:
        FUZZ_CHECK(!c.File.empty() || words.size() > 2, line + ": no file");
        FUZZ_CHECK(words[1] == (c.What == CommandLine::Kind::Send ? "send" : "check"),
                   line + ": read as another command");
        break;
    case CommandLine::Kind::Desktop:
        FUZZ_CHECK(words.size() == 1, line + ": words taken for the desktop");
        break;
    default:
        FUZZ_CHECK(words.size() == 2, line + ": more than one word for --help or --version");
        break;
    }
    return 0;
}
