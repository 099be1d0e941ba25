// Numbers typed at the console: the answer line is read with echo, blanks,
// tabs and empty lines before the number are skipped (Enter on an empty line
// keeps the prompt waiting on the next row), the number is the run of
// characters up to the next blank or tab, and the rest of the line is
// discarded.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// An optionally signed decimal integer within [minimum, maximum]; nothing
// when the answer is not such a number (the caller keeps its current value)
// or when the input has ended.
std::optional<int64_t> ReadInteger(int64_t minimum, int64_t maximum);
std::optional<int16_t> ReadInteger16();
std::optional<int32_t> ReadInteger32();

// A decimal real with optional sign, digits, fraction and exponent, and
// nothing else; nothing for any other text or a value beyond a real's range.
std::optional<double> ParseDecimalReal(const std::string& text);

// A decimal real with optional sign, fraction and exponent ("1.5", "-2",
// "2E1"); nothing when the answer is not a finite number.
std::optional<double> ReadReal();
