#pragma once
// Which host entry a listed DOS name stood for when it was shown. An
// operation on a listed entry acts on that entry or on nothing: a name that
// has since come to mean another file must never lead to it.

#include <cstdint>
#include <string>

struct HostIdentity {
    std::string Name; // the host name in its folder
    uint64_t Dev = 0; // of the entry, or of the file a link leads to
    uint64_t Ino = 0;
    bool Known() const { return !Name.empty(); }
    bool SameFile(uint64_t dev, uint64_t ino) const { return Dev == dev && Ino == ino; }
};
