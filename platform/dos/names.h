#pragma once
// The 8.3 view of host names: which names are shown as they are, the short
// aliases of all the others, and the DOS way of matching `*` and `?`.

#include <string>
#include <vector>

// A character DOS accepts in a file name (letters, digits and a few signs).
bool IsDosNameChar(unsigned char c);

// 1 to 8 name characters, optionally a dot and 1 to 3 more; nothing else.
bool IsValid83(const std::string& name);

// ASCII upper case; bytes above 127 stay as they are.
std::string DosUpper(const std::string& s);
bool DosEqualNoCase(const std::string& a, const std::string& b);

// The names one folder shows for its host names, which must be given in byte
// order. A valid 8.3 name that no other entry matches ignoring case keeps its
// spelling; every other one gets NAME~N.EXT, numbered in that order so that
// the same folder always gives the same aliases.
std::vector<std::string> AssignDosNames(const std::vector<std::string>& sortedHostNames);

// The alias NAME~N.EXT of a host name with the number n.
std::string AliasWithNumber(const std::string& hostName, unsigned n);

// DOS matching of a name against a pattern of the last path component:
// both are seen as 8 + 3 characters, `*` fills the rest of its part with `?`,
// `?` matches any character (or none), case is ignored; `*.*` matches all.
bool MatchDosPattern(const std::string& pattern, const std::string& name);
bool HasWildcards(const std::string& s);

// Whether a name may be given to a new file or directory: not empty, not
// beginning with a dot (the listings hide such names), and without
// wildcards, control characters or the signs no DOS or network share takes
// (: " < > |). It is then created exactly as spelled.
bool IsCreatableName(const std::string& name);
