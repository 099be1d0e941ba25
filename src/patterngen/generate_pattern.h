// Pattern pictures drawn with wrap-around and saved as PTMIRVAL.BMP.
#pragma once

void GeneratePattern();
