#pragma once
// Real temporary folders mapped as drives C and D, and host-side helpers to
// lay out and inspect what the DOS services did.

#include "platform/dos/drives.h"
#include "platform/dos/folder_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <ftw.h>
#include <sstream>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// A small file system of its own at a new folder, for a full disk or a
// read-only medium; taken away again when it goes. Mounted() is false where
// nothing can be mounted (the test then skips).
class ScopedTmpfs {
public:
    ScopedTmpfs(const std::string& point, const char* size) : Point(point) {
        Ok = mkdir(point.c_str(), 0755) == 0 && mount("vardlink", point.c_str(), "tmpfs", 0,
                                                      (std::string("size=") + size).c_str()) == 0;
    }
    ~ScopedTmpfs() {
        if (Ok) umount2(Point.c_str(), MNT_DETACH);
    }
    ScopedTmpfs(const ScopedTmpfs&) = delete;
    ScopedTmpfs& operator=(const ScopedTmpfs&) = delete;
    bool Mounted() const { return Ok; }
    // Files of 4 KiB in dir until the disk is full.
    static void Fill(const std::string& dir) {
        const std::string block(4096, 'f');
        for (int i = 0;; ++i) {
            FILE* f = fopen((dir + "/fill" + std::to_string(i)).c_str(), "wb");
            if (!f) break;
            const bool full = fwrite(block.data(), 1, block.size(), f) != block.size();
            if (fclose(f) != 0 || full) break;
        }
    }
    bool MakeReadOnly() {
        return mount(nullptr, Point.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    std::string Point;
    bool Ok = false;
};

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
