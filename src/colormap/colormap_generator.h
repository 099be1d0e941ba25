// Composing a colour map on the screen and saving it as MIRVAL.MAP.
#pragma once

void GenerateColorMap();
