// The built-in 8x8 font of the graphics screen (see font8x8.cpp for where the
// glyphs come from).
#pragma once

#include <cstdint>

namespace platform {

// One glyph per code page 437 byte: eight rows from the top, bit 7 of each
// row the leftmost pixel.
extern const uint8_t kFont8x8[256][8];

}  // namespace platform
