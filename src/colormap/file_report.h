// What is inside a file: the headers and colour table of a BMP file, the
// entries of a colour map, on the 50-row text screen.
#pragma once

#include <string>

void ReportBmpFile(const std::string& fileName);
void ReportColorMap(const std::string& mapName);
