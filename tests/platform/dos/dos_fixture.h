#pragma once
#include "platform/dos/folder_names.h"
// Real temporary folders mapped as drives C and D, and host-side helpers to
// lay out and inspect what the DOS services did.

#include "platform/dos/drives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <ftw.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

class DosTempTest : public ::testing::Test {
protected:
    std::string Base, C, D;

    void SetUp() override {
        char cwd[PATH_MAX];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        SavedCwd = cwd;
        char tmpl[] = "/tmp/vardlink-dos-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        Base = tmpl;
        C = Base + "/c";
        D = Base + "/d";
        ASSERT_EQ(mkdir(C.c_str(), 0755), 0);
        ASSERT_EQ(mkdir(D.c_str(), 0755), 0);
        SetDriveTable({{'C', C}, {'D', D}});
        // A new temporary folder may reuse an inode an earlier test's had.
        ForgetAliasBooks();
    }

    void TearDown() override {
        // The services move the working folder; later tests must not be inside ours.
        if (chdir(SavedCwd.c_str()) != 0) ADD_FAILURE() << "cannot go back to " << SavedCwd;
        RemoveTree(Base);
        InitDrives();
    }

    static void RemoveTree(const std::string& path) {
        nftw(
            path.c_str(),
            [](const char* p, const struct stat*, int type, struct FTW*) {
                if (type == FTW_DP) return rmdir(p) == 0 ? 0 : 0;
                return unlink(p) == 0 ? 0 : 0;
            },
            16, FTW_DEPTH | FTW_PHYS);
    }

    static void WriteHost(const std::string& path, const std::string& content) {
        std::ofstream out(path, std::ios::binary);
        out << content;
        ASSERT_TRUE(out.good()) << path;
    }

    static std::string ReadHost(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    static bool HostExists(const std::string& path) {
        struct stat st {};
        return lstat(path.c_str(), &st) == 0;
    }

    // The names in a host folder, sorted, without "." and "..".
    static std::vector<std::string> Entries(const std::string& dir) {
        std::vector<std::string> names;
        if (DIR* d = opendir(dir.c_str())) {
            while (struct dirent* e = readdir(d))
                if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                    names.push_back(e->d_name);
            closedir(d);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    static std::string Cwd() {
        char cwd[PATH_MAX];
        return getcwd(cwd, sizeof cwd) ? std::string(cwd) : std::string();
    }

private:
    std::string SavedCwd;
};
