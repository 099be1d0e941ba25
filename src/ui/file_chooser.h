// Finding the working files of the current directory.
#pragma once

#include <string>

// The name of the first file the directory search finds for `name` (a name or
// a mask), as the search reports it, or "NUL" when there is none. A directory
// part of `name` is kept in front of the found name, so that the result names
// the file that was found and not one of the same name in the current
// directory.
std::string ExistingFileOrNul(const std::string& name);

// Lists the files matching `mask` a page at a time and lets the user pick one
// with the cursor keys, or type a name with W; "NUL" for Esc or when nothing
// matches. The input list ("*.BMP") leaves out the pattern files ("PT...").
std::string ChooseFile(const std::string& mask);
