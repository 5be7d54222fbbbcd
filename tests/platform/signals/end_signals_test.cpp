#include "platform/signals/end_signals.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The clean-ups write what ran into this pipe: a stage's digit, then 'o'
// for the orderly half or 'a' for the handler-safe one.
int g_out = -1;

void Mark(int stage, char how) {
    const char b[2] = {static_cast<char>('0' + stage), how};
    [[maybe_unused]] ssize_t w = write(g_out, b, 2);
}

template <int S> void Orderly(const EndCause& c) {
    Mark(S, c.AtOnce ? '?' : 'o');
}
template <int S> void AtOnce(const EndCause& c) {
    Mark(S, c.AtOnce ? 'a' : 'A');
}

void RegisterAll() {
    EndSignalsSetCleanup(esEditorRecovery, {Orderly<0>, nullptr});
    EndSignalsSetCleanup(esTransferEnd, {Orderly<1>, AtOnce<1>});
    EndSignalsSetCleanup(esPortRest, {nullptr, AtOnce<2>});
    EndSignalsSetCleanup(esTemporaries, {nullptr, AtOnce<3>});
    EndSignalsSetCleanup(esTerminal, {Orderly<4>, AtOnce<4>});
}

struct Ended {
    std::string Marks;
    int Status = 0;
};

// Runs `body` in a child with the handlers installed and every stage
// registered; the child must end by itself.
Ended RunChild(const std::function<void()>& body) {
    int p[2];
    EXPECT_EQ(pipe(p), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        close(p[0]);
        g_out = p[1];
        EndSignalsInstall();
        RegisterAll();
        body();
        _exit(99); // the body was to end the program
    }
    close(p[1]);
    Ended e;
    char buf[256];
    ssize_t n;
    while ((n = read(p[0], buf, sizeof buf)) > 0) e.Marks.append(buf, static_cast<size_t>(n));
    close(p[0]);
    waitpid(pid, &e.Status, 0);
    return e;
}

bool DiedBy(int status, int sig) {
    return WIFSIGNALED(status) && WTERMSIG(status) == sig;
}

TEST(EndSignals, AFirstSignalWaitsForTheLoopThenEveryStageRunsInOrder) {
    const Ended e = RunChild([] {
        EndSignalsDefer(true);
        raise(SIGTERM);
        // Only recorded: the program goes on until its loop looks.
        pollfd wake{EndSignalWakeFd(), POLLIN, 0};
        if (EndSignalPending() != SIGTERM || poll(&wake, 1, 1000) != 1) _exit(98);
        Mark(9, 'l');
        EndProgramIfPending();
    });
    EXPECT_EQ(e.Marks, "9l0o1o2A3A4o");
    EXPECT_TRUE(DiedBy(e.Status, SIGTERM)) << e.Status;
}

TEST(EndSignals, WithoutALoopThatLooksTheHandlerEndsAtOnceWithTheSafeHalves) {
    for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGPIPE}) {
        SCOPED_TRACE(EndSignalName(sig));
        const Ended e = RunChild([sig] { raise(sig); });
        EXPECT_EQ(e.Marks, "1a2a3a4a");
        EXPECT_TRUE(DiedBy(e.Status, sig)) << e.Status;
    }
}

// A reader of the program's output that went away (`vardlink send F |
// head -1`) is an end like any other: the byte in progress and the log line
// are not lost to the default action.
TEST(EndSignals, ABrokenPipeEndsInOrderToo) {
    const Ended e = RunChild([] {
        EndSignalsDefer(true);
        int p[2];
        if (pipe(p) != 0) _exit(97);
        close(p[0]);
        [[maybe_unused]] ssize_t w = write(p[1], "x", 1); // raises SIGPIPE
        if (EndSignalPending() != SIGPIPE) _exit(98);
        EndProgramIfPending();
    });
    EXPECT_EQ(e.Marks, "0o1o2A3A4o");
    EXPECT_TRUE(DiedBy(e.Status, SIGPIPE)) << e.Status;
}

TEST(EndSignals, ASecondSignalFinishesAtOnceFromTheStageItCut) {
    const Ended e = RunChild([] {
        EndSignalsSetCleanup(esTransferEnd, {[](const EndCause&) {
                                                 Mark(1, 'o');
                                                 raise(SIGINT); // the operator presses again
                                                 Mark(1, 'x'); // never reached
                                             },
                                             AtOnce<1>});
        EndSignalsDefer(true);
        raise(SIGTERM);
        EndProgramIfPending();
    });
    EXPECT_EQ(e.Marks, "0o1o1a2a3a4a");
    EXPECT_TRUE(DiedBy(e.Status, SIGINT)) << e.Status;
}

TEST(EndSignals, ACrashRunsTheSafeHalvesAndEndsByTheCrash) {
    const Ended e = RunChild([] {
        EndSignalsDefer(true); // a crash never waits
        raise(SIGABRT);
    });
    EXPECT_EQ(e.Marks, "1a2a3a4a");
    EXPECT_TRUE(DiedBy(e.Status, SIGABRT)) << e.Status;
}

TEST(EndSignals, TheKeyboardsSignalsBelongToAChildWhileHeld) {
    const Ended e = RunChild([] {
        EndSignalsHoldKeyboard(true);
        raise(SIGINT);
        raise(SIGQUIT);
        Mark(9, 'h');
        EndSignalsHoldKeyboard(false);
        raise(SIGTERM);
    });
    EXPECT_EQ(e.Marks, "9h1a2a3a4a");
    EXPECT_TRUE(DiedBy(e.Status, SIGTERM)) << e.Status;
}

TEST(EndSignals, AnIgnoredSignalStaysIgnoredButALostTerminalStillEnds) {
    int p[2];
    ASSERT_EQ(pipe(p), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        close(p[0]);
        g_out = p[1];
        signal(SIGHUP, SIG_IGN); // as nohup starts it
        EndSignalsInstall();
        RegisterAll();
        raise(SIGHUP);
        Mark(9, 'i');
        EndCause lost;
        lost.Signal = SIGHUP;
        lost.TerminalLost = true;
        EndProgram(lost);
    }
    close(p[1]);
    std::string marks;
    char buf[64];
    ssize_t n;
    while ((n = read(p[0], buf, sizeof buf)) > 0) marks.append(buf, static_cast<size_t>(n));
    close(p[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_EQ(marks, "9i0o1o2A3A4o");
    EXPECT_TRUE(DiedBy(status, SIGHUP)) << status;
}

} // namespace
