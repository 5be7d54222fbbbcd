// The commander's tree copy onto a drive on a file server: an sshd of its
// own on the loopback address and an sshfs mount as drive D:, mounted as the
// sshfs drive test mounts it (no cache of sshfs's own, so that every check
// at the moment of use asks the server). 2,000 files in 221 folders copied
// from the local disk onto D: by the release binary in a pty, against
// cp -r of the same tree onto the same mount right after it, medians of the
// rounds (goal: at most 1.5 x), each round's ratio of ours against its
// cp -r. `--quick` copies 200 files in 21 folders, one round, for CTest (a
// few seconds); skipped, with the reason, where sshd, sshfs or FUSE cannot
// be had.
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/tree_copy.h"

extern char** environ;

namespace {

constexpr int SkipCode = 77;

// The file server of tests/sshfs, held while this runs: it takes its mount
// down when our end of its input closes, also when we are killed.
class FileServer {
public:
    // 0 when mounted, SkipCode (its reason printed) or 1.
    int Start(const std::string& dir) {
        std::string script = __FILE__;
        script = script.substr(0, script.rfind('/')) + "/../tests/sshfs/serve.sh";
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return 1;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, in[0], 0);
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        posix_spawn_file_actions_addclose(&fa, in[1]);
        posix_spawn_file_actions_addclose(&fa, out[0]);
        std::vector<std::string> args{"sh", script, dir, "bench_tree_copy_sshfs"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const int rc = posix_spawnp(&pid_, "sh", &fa, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&fa);
        close(in[0]);
        close(out[1]);
        hold_ = in[1];
        if (rc != 0) return 1;
        std::string said;
        char buf[512];
        for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) {
            said.append(buf, static_cast<size_t>(n));
            if (said.find("mounted\n") != std::string::npos) break;
        }
        close(out[0]);
        if (said.find("mounted\n") != std::string::npos) return 0;
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        std::fputs(said.c_str(), stdout);
        return WIFEXITED(status) && WEXITSTATUS(status) == SkipCode ? SkipCode : 1;
    }
    ~FileServer() {
        if (hold_ >= 0) close(hold_);
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
    }

private:
    pid_t pid_ = -1;
    int hold_ = -1;
};

} // namespace

int main(int argc, char** argv) {
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const int treeFiles = quick ? 200 : 2000, treeTop = quick ? 4 : 20, treeSub = quick ? 4 : 10;
    const int rounds = quick ? 1 : 5;
    const std::string bin = std::string(VARDLINK_BINARY_DIR) + "/vardlink";
    const std::string base = MakeScratchFolder();
    if (base.empty()) return 1;
    const std::string local = base + "/c", server = base + "/server", mnt = base + "/mnt";
    mkdir(local.c_str(), 0755);
    int result = 0;
    {
        FileServer files;
        result = files.Start(base);
        if (result == 0) {
            const std::string src = local + "/SRC";
            BenchTree tree;
            if (!tree.Make(src, treeFiles, treeTop, treeSub)) {
                std::perror("tree");
                result = 1;
            }
            std::printf("tree_copy_sshfs%s: tree of %d files in %zu folders onto sshfs, %d rounds\n",
                        quick ? " --quick" : "", treeFiles, tree.Folders(), rounds);
            // Both panels start on D: (the current folder); the left one goes to C:.
            PtySession s;
            if (result == 0 && (!s.Start(bin, mnt,
                                         {{"VARDLINK_PORT", "sim"},
                                          {"VARDLINK_CLOCK", "virtual"},
                                          {"VARDLINK_DRIVES", "C=" + local + ";D=" + mnt}}) ||
                                !Expect(s, "Menu")))
                result = 1;
            if (result == 0) {
                s.Drain(0.3);
                s.Send("\x1bt");
                s.Drain(0.3);
                s.Send("n");
                if (!Expect(s, "Commander")) result = 1;
            }
            std::vector<double> copy, cp, ratios, walks, cpus;
            bool all = result == 0;
            if (result == 0) {
                s.Drain(0.3);
                s.Send("l");
                if (!Expect(s, "LOpts")) all = false;
                s.Send("\x1b[A");
                s.Drain(0.2);
                s.Send("\x1bo");
                s.Drain(0.5);
                for (int r = 0; r < rounds && all; ++r) {
                    RemoveTree(server + "/SRC");
                    s.Send("\x1b[1~"); // Home: SRC, the one folder of C:
                    s.Drain(0.2);
                    const TreeCopyRound round = TimedTreeCopy(s, tree, server + "/SRC");
                    walks.push_back(round.Walk);
                    cpus.push_back(round.Cpu);
                    copy.push_back(round.Whole);
                    RemoveTree(server + "/CP");
                    sync();
                    cp.push_back(RunTool({"cp", "-r", src, mnt + "/CP"}));
                    if (copy.back() > 0 && cp.back() > 0) ratios.push_back(copy.back() / cp.back());
                    all = all && copy.back() >= 0 && cp.back() >= 0;
                }
                s.Send("\x1bx");
                s.Drain(0.5);
            }
            s.Stop();
            if (!copy.empty()) {
                std::printf("%-40s %8.1f ms, cp -r %8.1f ms: %5.2f x (goal <= 1.5 x)\n",
                            "copy of the tree onto sshfs (median)", Median(copy) * 1000,
                            Median(cp) * 1000, Median(ratios));
                std::printf("%-40s %8.1f ms before the question, %.1f ms of CPU in all\n",
                            "  of which the walk", Median(walks) * 1000, Median(cpus) * 1000);
            }
            if (!ratios.empty())
                std::printf("%-40s %.2f-%.2f x\n", "  round by round",
                            *std::min_element(ratios.begin(), ratios.end()),
                            *std::max_element(ratios.begin(), ratios.end()));
            if (result == 0 && !all) {
                std::printf("some steps did not reach their screen\n");
                result = 1;
            }
        }
    }
    RemoveTree(base);
    return result;
}
