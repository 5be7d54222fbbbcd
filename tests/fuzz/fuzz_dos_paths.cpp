// DOS path resolution on any typed path, against a temporary drive that has
// long names, names equal but for case, and symbolic links that stay inside
// the drive and that lead out of it. Whatever is typed, the host path the
// services would act on, its real path and the folder it lies in stay under
// the drive's folder; so does the working folder after a change of
// directory.
//
// Input: the typed path.

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos/directories.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/drives.h"
#include "platform/dos/files.h"
#include "platform/dos/find.h"
#include "platform/dos/host_path.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/fuzz_drive.h"

namespace {

void MakeFile(const std::string& path) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) std::abort();
    close(fd);
}

void MakeLink(const std::string& target, const std::string& path) {
    if (symlink(target.c_str(), path.c_str()) != 0) std::abort();
}

const FuzzDrive& Drive() {
    static FuzzDrive drive;
    static bool made = [] {
        const std::string& r = drive.Root;
        MakeFile(r + "/PROG1.NC");
        MakeFile(r + "/Long Program Name.nc");
        MakeFile(r + "/UPPER.TXT");
        MakeFile(r + "/upper.txt");
        MakeFile(r + "/.hidden");
        mkdir((r + "/sub").c_str(), 0755);
        mkdir((r + "/sub/deeper").c_str(), 0755);
        MakeFile(r + "/sub/inner.txt");
        MakeLink("/", r + "/out");
        MakeLink("..", r + "/parent");
        MakeLink("../..", r + "/sub/up");
        MakeLink("sub", r + "/inside");
        MakeLink("loop", r + "/loop");
        MakeLink("/etc/passwd", r + "/passwd");
        return true;
    }();
    (void)made;
    return drive;
}

bool Inside(const std::string& path, const std::string& root) {
    return path == root || path.compare(0, root.size() + 1, root + "/") == 0;
}

// Another entry of the same folder whose name differs only in case.
bool HasCaseTwin(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string dir = path.substr(0, slash), leaf = path.substr(slash + 1);
    DIR* d = opendir(dir.c_str());
    if (!d) return false;
    bool twin = false;
    while (dirent* e = readdir(d))
        if (leaf != e->d_name && strcasecmp(leaf.c_str(), e->d_name) == 0) twin = true;
    closedir(d);
    return twin;
}

// The real path of what a host path names, or of the folder it would be
// created in when it is not there.
std::string RealPathOf(const std::string& path) {
    char buf[PATH_MAX];
    if (realpath(path.c_str(), buf)) return buf;
    return "";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& root = Drive().Root;
    const std::string typed(reinterpret_cast<const char*>(data), size);
    const std::string what = "typed " + FuzzShow(typed);

    ResolvedPath r;
    if (ResolveDosPath(typed, r) == 0) {
        const std::string detail = what + " resolved to " + FuzzShow(r.HostPath);
        FUZZ_CHECK(r.Drive == 2, detail + ": not drive C");
        FUZZ_CHECK(Inside(r.HostPath, root), detail + ": host path outside the drive");
        FUZZ_CHECK(Inside(r.HostDir, root), detail + ": its folder outside the drive");
        const std::string dirReal = RealPathOf(r.HostDir);
        FUZZ_CHECK(Inside(dirReal, root), detail + ": its folder is really " + dirReal);
        if (r.LeafExists) {
            const std::string real = RealPathOf(r.HostPath);
            FUZZ_CHECK(real.empty() || Inside(real, root), detail + ": really " + real);
        } else {
            // Not there as far as the program is concerned. Where the host
            // still has an entry of that name, it is a link out of the drive
            // or one of two names equal but for case (each listed under an
            // alias of its own, so the typed DOS name is neither's), and a
            // create through the name must be refused: it would land
            // wherever the link points, or make a third twin.
            struct stat st {};
            if (lstat(r.HostPath.c_str(), &st) == 0) {
                FUZZ_CHECK(S_ISLNK(st.st_mode) || HasCaseTwin(r.HostPath),
                           detail + ": said missing, but it is there");
                DosFile f;
                FUZZ_CHECK(f.Create(typed) != 0,
                           detail + ": a create went through a link out of the drive");
            }
        }
    }

    std::string host;
    if (DosToHostPath(typed, host) == 0) FUZZ_CHECK(Inside(host, root), what + " -> " + host);

    if (ChDir(typed) == 0) {
        char cwd[PATH_MAX];
        FUZZ_CHECK(getcwd(cwd, sizeof cwd) && Inside(RealPathOf(cwd), root),
                   what + ": the working folder left the drive");
        std::string dir;
        FUZZ_CHECK(GetDir(0, dir) == 0 && dir.compare(0, 3, "C:\\") == 0,
                   what + ": current directory " + FuzzShow(dir));
        ChDir("C:\\");
    }

    SearchRec rec;
    int found = FindFirst(typed, 0x37, rec);
    for (int n = 0; found == 0 && n < 64; ++n) found = FindNext(rec);
    FindClose(rec);
    return 0;
}
