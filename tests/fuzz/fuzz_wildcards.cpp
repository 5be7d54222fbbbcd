// DOS wildcard matching on any pattern and name. Matching ignores case, a
// name matches itself, `*.*` matches every 8.3 name, and making a pattern
// looser (a character turned into `?`, a part turned into `*`) never loses
// a name it matched.
//
// Input: pattern, a NUL byte, name.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/dos/names.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t nul = input.find('\0');
    if (nul == std::string::npos) return 0;
    const std::string pattern = input.substr(0, nul);
    const std::string name = input.substr(nul + 1);
    if (name.find('\0') != std::string::npos) return 0;
    const std::string what = "pattern " + FuzzShow(pattern) + " name " + FuzzShow(name);

    const bool match = MatchDosPattern(pattern, name);
    FUZZ_CHECK(MatchDosPattern(DosUpper(pattern), Lower(name)) == match, what + ": case matters");
    FUZZ_CHECK(MatchDosPattern(Lower(pattern), DosUpper(name)) == match, what + ": case matters");

    if (IsValid83(name)) {
        FUZZ_CHECK(MatchDosPattern("*.*", name), what + ": *.* misses it");
        FUZZ_CHECK(MatchDosPattern(name, name), what + ": the name does not match itself");
        FUZZ_CHECK(MatchDosPattern(Lower(name), DosUpper(name)), what + ": itself in other case");
        const size_t dot = name.find('.');
        const std::string base = name.substr(0, dot);
        FUZZ_CHECK(MatchDosPattern(base + ".*", name), what + ": BASE.* misses it");
        if (dot != std::string::npos)
            FUZZ_CHECK(MatchDosPattern("*" + name.substr(dot), name), what + ": *.EXT misses it");
    }

    // Names as listings show them ("." and ".." are names of their own), and
    // a pattern of one dot at most, so that its two parts are plain to see.
    if (match && IsValid83(name) && pattern.find('.') == pattern.rfind('.')) {
        for (size_t i = 0; i < pattern.size(); ++i) {
            if (pattern[i] == '.' || pattern[i] == '*') continue;
            std::string looser = pattern;
            looser[i] = '?';
            FUZZ_CHECK(MatchDosPattern(looser, name),
                       what + ": lost by the looser pattern " + FuzzShow(looser));
        }
        const size_t dot = pattern.find('.');
        const std::string anyExt = pattern.substr(0, dot) + ".*";
        FUZZ_CHECK(MatchDosPattern(anyExt, name), what + ": lost by " + FuzzShow(anyExt));
        if (dot != std::string::npos) {
            const std::string anyBase = "*" + pattern.substr(dot);
            FUZZ_CHECK(MatchDosPattern(anyBase, name), what + ": lost by " + FuzzShow(anyBase));
        }
    }
    return 0;
}
