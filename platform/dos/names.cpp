#include "platform/dos/names.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

bool IsDosNameChar(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return true;
    if (c >= 'a' && c <= 'z') return true;
    if (c >= '0' && c <= '9') return true;
    return c != 0 && std::strchr("!#$%&'()-@^_`{}~", c) != nullptr;
}

bool IsValid83(const std::string& name) {
    size_t dot = name.find('.');
    std::string base = name.substr(0, dot);
    std::string ext = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    if (base.empty() || base.size() > 8) return false;
    if (dot != std::string::npos && (ext.empty() || ext.size() > 3)) return false;
    for (unsigned char c : base)
        if (!IsDosNameChar(c)) return false;
    for (unsigned char c : ext)
        if (!IsDosNameChar(c)) return false;
    return true;
}

std::string DosUpper(const std::string& s) {
    std::string r = s;
    for (char& c : r)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return r;
}

bool DosEqualNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = char(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = char(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

namespace {

// Upper-cased DOS characters of s; spaces and dots vanish, anything else DOS
// would refuse becomes `_`.
std::string AliasChars(const std::string& s, size_t limit) {
    std::string r;
    for (unsigned char c : s) {
        if (r.size() >= limit) break;
        if (c == ' ' || c == '.') continue;
        if (!IsDosNameChar(c)) c = '_';
        if (c >= 'a' && c <= 'z') c = (unsigned char)(c - 'a' + 'A');
        r += char(c);
    }
    return r;
}

void AliasParts(const std::string& host, std::string& base, std::string& ext) {
    // Leading dots make a name hidden on the host; they are no extension.
    size_t start = host.find_first_not_of('.');
    std::string rest = start == std::string::npos ? std::string() : host.substr(start);
    size_t dot = rest.rfind('.');
    if (dot == std::string::npos) {
        base = AliasChars(rest, 6);
        ext.clear();
    } else {
        base = AliasChars(rest.substr(0, dot), 6);
        ext = AliasChars(rest.substr(dot + 1), 3);
    }
    if (base.empty()) base.push_back('_');
}

std::string AliasOf(const std::string& base, const std::string& ext, unsigned n) {
    std::string num = std::to_string(n);
    std::string cand(base, 0, num.size() < 7 ? 7 - num.size() : 1);
    cand += '~';
    cand += num;
    if (!ext.empty()) {
        cand += '.';
        cand += ext;
    }
    return cand;
}

} // namespace

std::string AliasWithNumber(const std::string& hostName, unsigned n) {
    std::string base, ext;
    AliasParts(hostName, base, ext);
    return AliasOf(base, ext, n);
}

std::vector<std::string> AssignDosNames(const std::vector<std::string>& hosts) {
    const size_t n = hosts.size();
    std::vector<std::string> dos(n);
    std::vector<bool> plain(n, false);
    // Upper-case names are kept as their hashes: tables of the strings
    // would hold twice a big folder's names for a moment. Two names of one
    // hash by chance only cost a name its alias or an alias its number; no
    // two entries ever get the same name.
    auto upperKey = [](const std::string& s) {
        return uint64_t(std::hash<std::string>{}(DosUpper(s)));
    };
    std::vector<uint64_t> valid, hostKeys(n);
    for (size_t i = 0; i < n; ++i) {
        hostKeys[i] = upperKey(hosts[i]);
        if (IsValid83(hosts[i])) {
            plain[i] = true;
            valid.push_back(hostKeys[i]);
        }
    }
    std::sort(valid.begin(), valid.end());
    // Two names equal but for case would be one name to DOS: both get an
    // alias, so that each stays reachable by a name of its own. No alias is
    // spelled like a host name of the folder either: typed back, the host
    // name would win and lead to that other entry.
    std::vector<uint64_t> used = hostKeys;
    std::sort(used.begin(), used.end());
    std::unordered_set<uint64_t> given;
    for (size_t i = 0; i < n; ++i) {
        if (!plain[i]) continue;
        auto [from, to] = std::equal_range(valid.begin(), valid.end(), hostKeys[i]);
        if (to - from == 1)
            dos[i] = hosts[i];
        else
            plain[i] = false;
    }
    std::unordered_map<std::string, unsigned> nextNumber;
    for (size_t i = 0; i < n; ++i) {
        if (plain[i]) continue;
        std::string base, ext;
        AliasParts(hosts[i], base, ext);
        std::string key = base + '.' + ext;
        unsigned& next = nextNumber[key];
        if (next == 0) next = 1;
        for (;; ++next) {
            std::string cand = AliasOf(base, ext, next);
            const uint64_t k = upperKey(cand);
            if (!std::binary_search(used.begin(), used.end(), k) && given.insert(k).second) {
                dos[i] = cand;
                ++next;
                break;
            }
        }
    }
    return dos;
}

bool HasWildcards(const std::string& s) {
    return s.find_first_of("*?") != std::string::npos;
}

bool IsCreatableName(const std::string& name) {
    // A leading dot hides a name from every listing: made, it would vanish.
    if (name.empty() || name[0] == '.') return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F || std::strchr("*?:\"<>|", c)) return false;
    return true;
}

namespace {

// The 11-character form DOS compares: name in 8, extension in 3, blanks
// filling; `*` turns the rest of its part into `?`.
void FcbForm(const std::string& s, char out[11], bool pattern) {
    std::memset(out, ' ', 11);
    // "." and ".." are names of their own, not an empty name with an extension.
    if (s == "." || s == "..") {
        std::memcpy(out, s.data(), s.size());
        return;
    }
    size_t dot = s.rfind('.');
    std::string base = dot == std::string::npos ? s : s.substr(0, dot);
    std::string ext = dot == std::string::npos ? std::string() : s.substr(dot + 1);
    auto fill = [pattern](const std::string& part, char* dst, size_t width) {
        for (size_t i = 0; i < part.size() && i < width; ++i) {
            char c = part[i];
            if (pattern && c == '*') {
                for (size_t j = i; j < width; ++j) dst[j] = '?';
                return;
            }
            if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
            dst[i] = c;
        }
    };
    fill(base, out, 8);
    fill(ext, out + 8, 3);
}

} // namespace

bool MatchDosPattern(const std::string& pattern, const std::string& name) {
    char p[11], n[11];
    FcbForm(pattern, p, true);
    FcbForm(name, n, false);
    for (int i = 0; i < 11; ++i)
        if (p[i] != '?' && p[i] != n[i]) return false;
    return true;
}
