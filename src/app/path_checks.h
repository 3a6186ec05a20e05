// Checks, before a run starts, that the files and folders named on the command line can be used
// as asked (a replay to read, folders to write into). Reads the file system; main thread.
#pragma once

#include <string>

#include "app/options.h"

// The first problem found, as one line naming the option and the path; empty when all is well.
// Makes the save and screenshot folders when they are missing (before checking the files, which
// may go into them).
std::string check_option_paths(const AppOptions& options);
