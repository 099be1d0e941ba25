// Finding the working files of the current directory.
#pragma once

#include <string>

// The name of the first file the directory search finds for `name` (a name or
// a mask), as the search reports it, or "NUL" when there is none.
std::string ExistingFileOrNul(const std::string& name);
