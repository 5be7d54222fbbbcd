#pragma once
// A temporary folder mapped as drive C: for the targets that go through the
// DOS services, removed when the fuzzer ends.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/dos/drives.h"

class FuzzDrive {
public:
    FuzzDrive() {
        // Not named like the end-to-end folders: a name that shares their alias
        // family would renumber the aliases of test runs going on beside.
        char pattern[] = "/tmp/fz-vardlink-XXXXXX";
        if (!mkdtemp(pattern)) std::abort();
        Root = std::filesystem::canonical(pattern).string();
        SetDriveTable({{'C', Root}});
    }
    ~FuzzDrive() {
        std::error_code ec;
        std::filesystem::remove_all(Root, ec);
    }
    FuzzDrive(const FuzzDrive&) = delete;
    FuzzDrive& operator=(const FuzzDrive&) = delete;

    std::string Root; // canonical host folder of C:
};
