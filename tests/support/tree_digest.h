#pragma once
// The SHA-256 of every regular file below a host folder, by its path
// relative to that folder: taken before and after an operation, it shows that
// no file changed but the one the operator asked for.
#include <map>
#include <string>

std::string Sha256Hex(const std::string& bytes);

using TreeDigest = std::map<std::string, std::string>; // relative path -> sha256

TreeDigest DigestTree(const std::string& hostRoot);

// What differs between two digests, one line per path ("changed", "gone",
// "new"); empty when they are equal.
std::string DigestChanges(const TreeDigest& before, const TreeDigest& after);
