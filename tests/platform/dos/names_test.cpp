#include "platform/dos/folder_names.h"
#include "platform/dos/names.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(Names, Valid83) {
    struct Case {
        const char* name;
        bool valid;
    } cases[] = {
        {"PROG.NC", true},  {"readme.txt", true},   {"A", true},           {"12345678.123", true},
        {"CNC~1", true},    {"123456789", false},   {"NAME.1234", false},  {"A.B.C", false},
        {".BAK", false},    {"FILE.", false},       {"MY FILE.NC", false}, {"", false},
        {"A+B.TXT", false}, {"caf\xc3\xa9", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsValid83(c.name), c.valid) << c.name;
}

TEST(Names, AliasesOfOneFolder) {
    struct Case {
        std::vector<std::string> hosts, dos;
    } cases[] = {
        {{"PROG.NC", "readme.txt"}, {"PROG.NC", "readme.txt"}},
        {{"LongFileName.txt"}, {"LONGFI~1.TXT"}},
        {{"archive.tar.gz"}, {"ARCHIV~1.GZ"}},
        {{"two.dots.nc"}, {"TWODOT~1.NC"}},
        {{".bashrc"}, {"BASHRC~1"}},
        {{"my file.nc"}, {"MYFILE~1.NC"}},
        {{"FILE."}, {"FILE~1"}},
        {{"caf\xc3\xa9.txt"}, {"CAF__~1.TXT"}},
        // Equal but for case: both need a name of their own.
        {{"README.TXT", "Readme.txt"}, {"README~1.TXT", "README~2.TXT"}},
        // An alias never takes a name a plain entry already shows.
        {{"LONGFI~1.TXT", "LongFileName.txt"}, {"LONGFI~1.TXT", "LONGFI~2.TXT"}},
    };
    for (const auto& c : cases) EXPECT_EQ(AssignDosNames(c.hosts), c.dos) << c.hosts[0];
}

TEST(Names, NumbersPastNineShortenTheStem) {
    std::vector<std::string> hosts;
    for (int i = 0; i < 12; ++i)
        hosts.push_back("longname_" + std::string(1, char('a' + i)) + ".txt");
    std::sort(hosts.begin(), hosts.end());
    auto dos = AssignDosNames(hosts);
    EXPECT_EQ(dos[0], "LONGNA~1.TXT");
    EXPECT_EQ(dos[8], "LONGNA~9.TXT");
    EXPECT_EQ(dos[9], "LONGN~10.TXT");
    EXPECT_EQ(dos[11], "LONGN~12.TXT");
    for (const auto& d : dos) EXPECT_TRUE(IsValid83(d)) << d;
}

TEST(Names, AliasesAreUniqueInABigFolder) {
    std::vector<std::string> hosts;
    for (int i = 0; i < 3000; ++i) hosts.push_back("program number " + std::to_string(i) + ".nc");
    hosts.push_back("PROGRA~1.NC");
    std::sort(hosts.begin(), hosts.end());
    auto dos = AssignDosNames(hosts);
    std::vector<std::string> up;
    for (auto& d : dos) {
        EXPECT_TRUE(IsValid83(d)) << d;
        up.push_back(DosUpper(d));
    }
    std::sort(up.begin(), up.end());
    EXPECT_EQ(std::adjacent_find(up.begin(), up.end()), up.end());
}

TEST(Names, DosPatternMatching) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*.*", "README.TXT", true},
        {"*.*", "README", true},
        {"*.*", ".", true},
        {"*.*", "..", true},
        {"*.NC", "prog.nc", true},
        {"*.NC", "PROG.NCX", false},
        {"*.NC", "..", false},
        {"*", "README", true},
        {"*", "README.TXT", false},
        {"PROG?.NC", "PROG1.NC", true},
        {"PROG?.NC", "PROG.NC", true},
        {"PROG?.NC", "PROG12.NC", false},
        // The star fills the rest of its part: what follows it is not looked at.
        {"A*B.TXT", "AZZZ.TXT", true},
        {"VARDLINK.ini", "vardlink.INI", true},
        {"VARDLINK.ini", "VARDLINK.IN", false},
        {"*.", "README", true},
        {"*.", "README.TXT", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchDosPattern(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST(Names, CreatableNames) {
    for (const char* ok : {"WORK", "new name.txt", "a+b", "caf\xc3\xa9"})
        EXPECT_TRUE(IsCreatableName(ok)) << ok;
    for (const char* bad : {"", ".", "..", "*.TXT", "A?", "A:B", "A|B", "A\tB"})
        EXPECT_FALSE(IsCreatableName(bad)) << bad;
}

} // namespace

namespace {

// The life of one folder's names as the program sees it: what a later
// reading gives after entries came and went.
TEST(Names, AliasesStayWithTheirEntriesForTheLifeOfTheProgram) {
    AliasBook book;
    EXPECT_EQ(AssignStableDosNames(book, {"Long File Name.txt", "README.TXT"}),
              (std::vector<std::string>{"LONGFI~1.TXT", "README.TXT"}));
    // A name that sorts first arrives: the old alias stays where it was.
    EXPECT_EQ(AssignStableDosNames(book, {"Long File A.txt", "Long File Name.txt", "README.TXT"}),
              (std::vector<std::string>{"LONGFI~2.TXT", "LONGFI~1.TXT", "README.TXT"}));
    // An entry goes; its alias is given to no newcomer, and a newcomer that
    // differs from a shown name only in case, or that is spelled like an
    // alias held, gets an alias of its own.
    EXPECT_EQ(
        AssignStableDosNames(book, {"LONGFI~1.TXT", "Long File B.txt", "README.TXT", "readme.txt"}),
        (std::vector<std::string>{"LONGFI~3.TXT", "LONGFI~4.TXT", "README.TXT", "README~1.TXT"}));
    // The entry that went comes back under its own name: its own alias again.
    EXPECT_EQ(AssignStableDosNames(book, {"Long File Name.txt"}),
              (std::vector<std::string>{"LONGFI~1.TXT"}));
}

} // namespace

namespace {

// No name shown is spelled exactly like another host name of the folder:
// typed back, the host name would win and lead to that other entry.
TEST(Names, AnAliasIsNeverAnotherEntrysHostName) {
    const std::vector<std::string> hosts = {"X", "X~1", "x", "x~1"};
    const std::vector<std::string> dos = AssignDosNames(hosts);
    AliasBook book;
    AssignStableDosNames(book, {"x"});
    const std::vector<std::string> later = AssignStableDosNames(book, hosts);
    for (const auto* names : {&dos, &later}) {
        for (size_t i = 0; i < hosts.size(); ++i) {
            for (size_t j = 0; j < hosts.size(); ++j) {
                if (i != j) {
                    EXPECT_NE((*names)[i], hosts[j]) << hosts[i];
                }
            }
        }
    }
}

} // namespace

namespace {

// What a typed name reaches in one folder: a DOS name the entry shown under
// it, ignoring case; any other name its own entry, else the one entry
// spelled so but for case, and nothing when several are.
TEST(Names, TypedNamesReachTheirEntriesWhateverTheirCase) {
    auto names = MakeFolderNames(
        {"A.NC", "Long Name.txt", "README.TXT", "a.nc", "long name.TXT", "only one.txt"});
    const auto& host = names->Host;
    auto at = [&](const char* h) {
        return long(std::find(host.begin(), host.end(), h) - host.begin());
    };
    struct Case {
        const char* typed;
        long lookup; // -1: nothing
    } cases[] = {
        {"README.TXT", at("README.TXT")},
        {"readme.txt", at("README.TXT")},
        {"A.NC", -1}, // twins: each shown by an alias only
        {"a.nc", -1},
        {names->Dos[size_t(at("a.nc"))].c_str(), at("a.nc")},
        {"only one.txt", at("only one.txt")},
        {"ONLY ONE.TXT", at("only one.txt")},
        {"long name.TXT", at("long name.TXT")},
        {"LONG NAME.TXT", -1}, // two spellings: neither is meant
        {"missing.txt", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(names->Lookup(c.typed), c.lookup) << c.typed;
    // A new entry of a name meets the first entry spelled so, in byte order.
    EXPECT_EQ(names->Twin("LONG NAME.TXT"), at("Long Name.txt"));
    EXPECT_EQ(names->Twin("Readme.Txt"), at("README.TXT"));
    EXPECT_EQ(names->Twin("nothing"), -1);
}

// A folder read again as it was is one copy of its names, however many
// listings and lookups hold it; a changed folder keeps the names it gave.
TEST(Names, AFolderReadAgainAsItWasIsOneCopyOfItsNames) {
    AliasBook book;
    auto first = MakeFolderNames({"Long File Name.txt", "README.TXT"}, &book);
    EXPECT_EQ(MakeFolderNames({"Long File Name.txt", "README.TXT"}, &book), first);
    auto later = MakeFolderNames({"Long File A.txt", "Long File Name.txt", "README.TXT"}, &book);
    EXPECT_NE(later, first);
    EXPECT_EQ(later->Dos, (std::vector<std::string>{"LONGFI~2.TXT", "LONGFI~1.TXT", "README.TXT"}));
    EXPECT_EQ(MakeFolderNames({"Long File Name.txt", "README.TXT"}, &book), first);
}

} // namespace
