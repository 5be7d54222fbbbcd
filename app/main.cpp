// The program's entry: the start-up checks, then the desktop until the
// operator quits.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "app/cnc_app.h"
#include "app/command_line.h"
#include "app/send_command.h"
#include "program/program_state.h"
#include "app/startup.h"
#include "calc/real_functions.h"
#include "cnclink/transfer_end.h"
#include "cnclink/transfer_log.h"
#include "platform/dos/clock.h"
#include "platform/dos/drives.h"
#include "platform/dos/program_path.h"
#include "platform/dos/run_error.h"
#include "platform/lpt/port.h"
#include "platform/signals/end_signals.h"
#include "platform/terminal/ncurses_terminal.h"
#include "platform/terminal/terminal_guard.h"

namespace {

void Say(const std::string& text) {
    if (fwrite(text.data(), 1, text.size(), stdout) != text.size()) {
    }
    fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    const CommandLine command = ParseCommandLine(argc, argv);
    switch (command.What) {
    case CommandLine::Kind::Help:
        Say(UsageText());
        return exOk;
    case CommandLine::Kind::Version:
        Say(VersionText());
        return exOk;
    case CommandLine::Kind::Bad:
        fprintf(stderr, "vardlink: %s\n%s", PrintableText(command.Error).c_str(),
                UsageText().c_str());
        return exUsage;
    default:
        break;
    }
    std::string badDrives;
    if (!InitDrives(&badDrives)) {
        // Running on a guess of what the operator meant could put files
        // where nobody looks for them.
        fprintf(stderr, "%s\n", PrintableText(badDrives).c_str());
        return 1;
    }
    InitClock();
    if (command.What == CommandLine::Kind::Check) return RunCheckCommand(command);
    InitRealFunctions();
    SetRunErrorHook([] { RestoreTerminalNow(); });

    // From the first moment the port may be claimed, every way out leaves
    // it at rest.
    EndSignalsInstall();
    EndSignalsSetCleanup(esPortRest, {nullptr, [](const EndCause&) { LptRestNow(); }});
    InstallTransferEnd();
    if (command.What == CommandLine::Kind::Send) return RunSendCommand(command);
    LptOpenFromEnvironment();
    TerminalGuardSetExitHook(&LptRestNow);
    std::string out;
    StartupResult r = StartUpChecks(ProgramPath(), out);
    if (r != StartupResult::Run) {
        // A refusal stands alone on a cleared screen.
        if (isatty(STDOUT_FILENO)) Say("\x1b[H\x1b[2J");
        Say(PrintableText(out));
        LptClose();
        return 0;
    }

    std::string error;
    auto term = NcursesTerminal::Open(error);
    if (!term) {
        fprintf(stderr, "%s\n", PrintableText(error).c_str());
        LptClose();
        return 1;
    }
    {
        TCncApp app(*term);
        app.Run();
        // A transfer still going when the operator quits is logged.
        LogUnfinishedTransfer();
    }
    term.reset();
    delete[] TransferBuffer;
    TransferBuffer = nullptr;
    LptClose();
    return 0;
}
