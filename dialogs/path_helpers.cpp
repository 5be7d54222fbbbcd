/*
 * Splits path and name strings by searching for backslashes and dots, without touching the disk.
 */
#include "dialogs/path_helpers.h"

std::string ExtractDir(const std::string& path) {
    if (path.empty()) return {};
    std::size_t i = path.size() - 1;
    while (i > 0 && path[i] != '\\') --i;
    return path.substr(0, i + 1);
}

std::string ExtractName(const std::string& name) {
    std::size_t dot = name.find('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string ExtractExt(const std::string& name) {
    std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) return {};
    // For A.TAR.GZ the length is 2 and the result GZ, while README.TEXT gives 4 and so an empty
    // string.
    std::size_t len = name.size() - dot - 1;
    return len <= 3 ? name.substr(dot + 1) : std::string();
}
