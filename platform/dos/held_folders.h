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

// A folder MkDir made (dosPath, as it was asked for) while the batch lives.
void NoteFolderMadeInBatch(const std::string& dosPath, int drive, const std::string& hostPath);
