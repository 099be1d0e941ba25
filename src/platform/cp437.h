// Code page 437, the character set of the console, and Unicode: the table
// the presenters draw with and the reverse lookup for typed UTF-8 input.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The Unicode character shown for a code page 437 byte. Codes 1-31 and 127
// are the console's graphic symbols (1 is U+263A, 127 U+2302); 0 shows as a
// blank.
char32_t Cp437ToUnicode(uint8_t character);

// The code page 437 byte of a Unicode character, or -1 when the code page
// has no such character. ASCII maps to itself (so 0-31 are control codes
// here, not the graphic symbols).
int UnicodeToCp437(char32_t character);

// Appends the UTF-8 encoding of `character`.
void AppendUtf8(std::string& out, char32_t character);

// Code page 437 bytes as UTF-8 text.
std::string Cp437ToUtf8(std::string_view text);

}  // namespace platform
