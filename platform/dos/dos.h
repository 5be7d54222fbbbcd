#pragma once
// The DOS services of the program over the host: everything it asks of files,
// directories, drives, the clock, memory and the runtime.

#include "platform/dos/attributes.h"
#include "platform/dos/clock.h"
#include "platform/dos/directories.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/dos_time.h"
#include "platform/dos/drives.h"
#include "platform/dos/files.h"
#include "platform/dos/find.h"
#include "platform/dos/folder_identity.h"
#include "platform/dos/memory.h"
#include "platform/dos/names.h"
#include "platform/dos/program_path.h"
#include "platform/dos/redirection.h"
#include "platform/dos/replacing_file.h"
#include "platform/dos/run_error.h"
#include "platform/dos/whole_file.h"
