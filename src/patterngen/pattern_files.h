// Saving the screen as a pattern file.
#pragma once

#include "platform/dos_file.h"

// Writes the screen's top-left W x H pixels as an 8-bit BMP: headers with
// bfSize first W x H + 1078 and then the real length, the screen palette as a
// provisional colour table, and the rows from the bottom up, each padded to a
// multiple of 4 bytes with bytes from the start of the row.
void WriteScreenAsPattern(platform::DosFile& file, int W, int H);
