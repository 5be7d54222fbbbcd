/*
 * Ends the process on a fatal error: the hook runs first, then buffered stdout is flushed, and the
 * line goes to stderr last.
 */
#include "platform/dos/run_error.h"

#include <cstdio>
#include <unistd.h>

namespace {
std::function<void()> Hook;
bool Exiting = false;
} // namespace

void SetRunErrorHook(std::function<void()> hook) {
    Hook = std::move(hook);
}

std::string RunErrorLine(int code, const std::string& file, const std::string& cause) {
    std::string line = "Runtime error " + std::to_string(code);
    if (!file.empty()) line += ": " + file;
    if (!cause.empty()) line += ": " + cause;
    return line;
}

void RunError(int code, const std::string& file, const std::string& cause) {
    if (!Exiting) {
        // Set before the call, so a hook that itself ends in RunError skips this block and goes on
        // to print and exit instead of recursing.
        Exiting = true;
        if (Hook) Hook();
    }
    std::fflush(stdout);
    std::string line = RunErrorLine(code, file, cause) + "\n";
    size_t done = 0;
    while (done < line.size()) {
        ssize_t n = write(STDERR_FILENO, line.data() + done, line.size() - done);
        if (n <= 0) break;
        done += size_t(n);
    }
    // Nothing of the program runs after this: its state is what failed.
    _exit(code);
}
