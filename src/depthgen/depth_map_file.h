// Saving the screen as an 8-bit depth map file.
#pragma once

#include "platform/dos_file.h"

// Writes the headers of the open screen's W x H picture (bfSize = 1078 + W x H),
// the screen palette as a provisional colour table, and the rows from the
// bottom screen row up, W bytes each. With progressMarks, after each row is
// read a pixel of index y mod 256 is put at (0, y), so the marks grow up the
// left edge without reaching the file.
void WriteScreenAsDepthMap(platform::DosFile& file, bool progressMarks);
