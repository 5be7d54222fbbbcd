/*
 * Checks how the program's arguments are read and what it prints about them. Tables of argument
 * lists go through ParseCommandLine, and the resulting kind, file, options or error text are
 * compared with the expected ones. The usage and version texts are checked for the parts a user
 * relies on. The last test covers PrintableText, which turns control characters and broken UTF-8
 * into visible escapes.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Puts the program name in front, as argv has it, so the tables list only what the user types. The
// array ends without argv's closing null pointer; the count alone marks its end.
CommandLine Parse(std::vector<const char*> args) {
    args.insert(args.begin(), "vardlink");
    return ParseCommandLine(static_cast<int>(args.size()), args.data());
}

using K = CommandLine::Kind;

// The defaults are what the parser must report for anything not given, so a row spells out only
// what differs.
struct ParseCase {
    std::vector<const char*> args;
    K what;
    const char* file = "";
    bool anyway = false;
    unsigned timeout = 0;
};

TEST(CommandLineTest, ReadsEveryFormItOffers) {
    const ParseCase cases[] = {
        {{}, K::Desktop},
        {{"--help"}, K::Help},
        {{"-h"}, K::Help},
        {{"--version"}, K::Version},
        {{"send", "P.NC"}, K::Send, "P.NC"},
        {{"send", "--anyway", "P.NC"}, K::Send, "P.NC", true},
        {{"send", "--timeout", "30", "P.NC"}, K::Send, "P.NC", false, 30},
        {{"send", "P.NC", "--timeout=5", "--anyway"}, K::Send, "P.NC", true, 5},
        // After "--" a name that looks like an option is a file.
        {{"send", "--", "--anyway"}, K::Send, "--anyway"},
        {{"send", "-"}, K::Send, "-"},
        {{"check", "dir/P.NC"}, K::Check, "dir/P.NC"},
    };
    for (const ParseCase& c : cases) {
        const CommandLine got = Parse(c.args);
        // Labels a failure with the first argument only; the empty list has none to read.
        const std::string shown = c.args.empty() ? "(none)" : c.args[0];
        EXPECT_EQ(got.What, c.what) << shown << " " << got.Error;
        EXPECT_EQ(got.File, c.file) << shown;
        EXPECT_EQ(got.Anyway, c.anyway) << shown;
        EXPECT_EQ(got.TimeoutSeconds, c.timeout) << shown;
    }
}

TEST(CommandLineTest, RefusesWhatItCannotReadAndSaysWhat) {
    const std::pair<std::vector<const char*>, const char*> cases[] = {
        {{"PROG.NC"}, "unknown argument 'PROG.NC'"},
        {{"--bogus"}, "unknown argument '--bogus'"},
        {{"--help", "more"}, "unexpected argument 'more'"},
        {{"send"}, "send needs a file"},
        {{"check"}, "check needs a file"},
        {{"send", "A.NC", "B.NC"}, "one file only, not also 'B.NC'"},
        {{"send", "--timeout"}, "--timeout needs a number of seconds"},
        {{"send", "--timeout", "10s", "A.NC"}, "not '10s'"},
        {{"send", "--timeout", "-1", "A.NC"}, "not '-1'"},
        {{"send", "--timeout=0", "A.NC"}, "not '0'"},
        {{"send", "--timeout", "9999999", "A.NC"}, "not '9999999'"},
        {{"send", "--fast", "A.NC"}, "unknown option '--fast'"},
        // The check has nothing to send anyway.
        {{"check", "--anyway", "A.NC"}, "unknown option '--anyway'"},
    };
    // The expected texts are fragments, so the wording around them may change as long as the
    // offending argument is still named.
    for (const auto& [args, says] : cases) {
        const CommandLine got = Parse(args);
        EXPECT_EQ(got.What, K::Bad) << args[0];
        EXPECT_NE(got.Error.find(says), std::string::npos) << got.Error;
    }
}

TEST(CommandLineTest, UsageNamesEveryCommandAndTheExitStatuses) {
    const std::string usage = UsageText();
    for (const char* part : {"vardlink send [--anyway] [--timeout S] FILE", "vardlink check FILE",
                             "--help", "--version", "3 port not available", "128+N"})
        EXPECT_NE(usage.find(part), std::string::npos) << part;
    EXPECT_EQ(usage.back(), '\n');
    // rfind from position 0 can match only at the very start, so this tests for a prefix.
    EXPECT_EQ(VersionText().rfind("vardlink ", 0), 0u);
}

TEST(PrintableTextTest, ControlCharactersReachNoTerminal) {
    // The NUL case passes its length, since a plain literal would end at the NUL. Some literals
    // are split because a hex escape takes in every hex digit after it: "\xa8" followed by "ce"
    // would be read as one number.
    const std::pair<std::string, std::string> cases[] = {
        {"x\x1b]0;PWNED\a", "x\\e]0;PWNED\\a"},
        {"a\tb\rc", "a\\tb\\rc"},
        {std::string("n\0l", 3), "n\\x00l"},
        {"del\x7f", "del\\x7F"},
        {"two\nlines\n", "two\nlines\n"},
        // UTF-8 stays; its C1 controls and broken sequences do not.
        {"pi\xc3\xa8"
         "ce",
         "pi\xc3\xa8"
         "ce"},
        {"csi\xc2\x9b"
         "2J",
         "csi\\xC2\\x9B2J"},
        {"raw\x9b", "raw\\x9B"},
        // An overlong ESC and a surrogate are no characters.
        {"over\xe0\x80\x9b", "over\\xE0\\x80\\x9B"},
        {"sur\xed\xa0\x80", "sur\\xED\\xA0\\x80"},
        {"four\xf0\x9f\x98\x80", "four\xf0\x9f\x98\x80"},
        {"cut\xe2\x82", "cut\\xE2\\x82"},
        {"C:\\CNC\\P.NC", "C:\\CNC\\P.NC"},
    };
    // A line feed and a lone backslash pass unchanged, so the result is for reading only: an ESC
    // and a typed "\e" look alike in it.
    for (const auto& [in, out] : cases) EXPECT_EQ(PrintableText(in), out);
}

} // namespace
