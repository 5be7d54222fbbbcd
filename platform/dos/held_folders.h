#pragma once
// For platform/dos only: the folders an EraseBatch holds open while it lives
// (files.h), so that a tree operation reaches the entries of one folder by
// name in that folder rather than by walking each whole path again: the
// folder a file is erased in or copied from, and the folder a copy writes
// in. Each is opened inside its drive when the operation comes to it.

#include "platform/dos/host_path.h"

// Whether an EraseBatch lives.
bool FolderBatchActive();

// The held folder of r's folder (opened when it is another one than held),
// or AT_FDCWD when none can be had, so that the full path is used.
int HeldFolderFor(const ResolvedPath& r);

// Lets go of the folder a copy writes in (replacing_file.cpp), when the
// batch ends.
void ReleaseHeldTarget();

// The folders MkDir made while the batch lives (dosPath as it was asked
// for), known by their DOS paths until the batch ends.
void NoteFolderMadeInBatch(const std::string& dosPath, int drive, const std::string& hostPath);
bool FolderMadeInBatch(const std::string& dosPath, int& drive, std::string& hostPath);
void ForgetFolderMadeInBatch(const std::string& dosPath);
void ForgetFoldersMadeInBatch();

// MkDir of a folder in one made while the batch lives, by its name in that
// folder (held); kNotMadeInBatch where that cannot decide (the whole way then).
constexpr int kNotMadeInBatch = -1;
int MkDirInMadeFolder(const std::string& path);
