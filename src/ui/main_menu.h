// The main menu of the interactive run.
#pragma once

#include <string>

// Writes "<what> File Missing -- Check CURRENT FILE SETTINGS" blinking light
// red at the cursor, without a line end, and waits for one key.
void ReportMissingFile(const std::string& what);
