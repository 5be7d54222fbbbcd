// 8.3 names and aliases on any set of host names of one folder. Every entry
// must be reachable by the name the folder shows for it, that name must be
// a DOS name no other entry shows (ignoring case), and a host name that
// already is a valid 8.3 name nobody else spells the same keeps its
// spelling.
//
// Input: host names separated by '/' (the one byte no host name holds).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/dos/folder_names.h"
#include "platform/dos/names.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> hosts;
    std::string cur;
    for (size_t i = 0; i <= size; ++i) {
        if (i == size || data[i] == '/') {
            if (!cur.empty() && cur != "." && cur != ".." && cur.find('\0') == std::string::npos)
                hosts.push_back(cur);
            cur.clear();
        } else {
            cur += char(data[i]);
        }
    }
    std::sort(hosts.begin(), hosts.end());
    hosts.erase(std::unique(hosts.begin(), hosts.end()), hosts.end());

    auto folder = MakeFolderNames(hosts);
    const std::vector<std::string>& dos = folder->Dos;
    FUZZ_CHECK(dos.size() == hosts.size(), "one DOS name per host name");

    std::set<std::string> shown;
    for (size_t i = 0; i < hosts.size(); ++i) {
        const std::string what = "host " + FuzzShow(hosts[i]) + " shown as " + FuzzShow(dos[i]);
        FUZZ_CHECK(IsValid83(dos[i]), what + ": not a valid 8.3 name");
        FUZZ_CHECK(shown.insert(DosUpper(dos[i])).second, what + ": shown twice, ignoring case");

        size_t sameSpelling = 0;
        for (const std::string& h : hosts) sameSpelling += DosEqualNoCase(h, hosts[i]);
        if (IsValid83(hosts[i]) && sameSpelling == 1)
            FUZZ_CHECK(dos[i] == hosts[i], what + ": a valid 8.3 name lost its spelling");

        // The name on the screen, typed back, means this entry: an entry of
        // exactly that host name comes first, as the resolver takes it.
        long found = -1;
        auto exact = std::lower_bound(hosts.begin(), hosts.end(), dos[i]);
        if (exact != hosts.end() && *exact == dos[i])
            found = long(exact - hosts.begin());
        else
            found = folder->Lookup(dos[i]);
        FUZZ_CHECK(found == long(i), what + ": looks up to entry " + std::to_string(found) +
                                         (found >= 0 ? " " + FuzzShow(hosts[size_t(found)]) : ""));
        // Typed in other case it still means the same entry, unless another
        // host name is spelled exactly that way.
        const std::string lower = [&] {
            std::string s = dos[i];
            for (char& c : s)
                if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
            return s;
        }();
        if (!std::binary_search(hosts.begin(), hosts.end(), lower))
            FUZZ_CHECK(folder->Lookup(lower) == long(i),
                       what + ": in lower case it looks up to entry " +
                           std::to_string(folder->Lookup(lower)));
    }
    // The same folder read again shows the same names.
    FUZZ_CHECK(AssignDosNames(hosts) == dos, "aliases changed between two readings");
    return 0;
}
