/*
 * Reads one blank-delimited token from the console and parses it by hand, so only plain decimal
 * forms get past the range check or reach strtod. ReadToken feeds ReadInteger, its 16- and 32-bit
 * wrappers, and ReadReal. The empty token given once input has ended fails both parsers.
 */
#include "ui/read_number.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/console.h"
#include "platform/keyboard.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The first run of non-blank characters of the next line that has one; empty
// once the input has ended.
std::string ReadToken() {
  while (true) {
    const std::string line = platform::ReadLn();
    size_t start = 0;
    while (start < line.size() && IsBlank(line[start])) ++start;
    if (start < line.size()) {
      size_t end = start;
      while (end < line.size() && !IsBlank(line[end])) ++end;
      return line.substr(start, end - start);
    }
    // Only a blank line with input left loops again; at the end of input an empty token is
    // returned instead of waiting forever.
    if (platform::InputExhausted()) return {};
  }
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<int64_t> ReadInteger(int64_t minimum, int64_t maximum) {
  const std::string token = ReadToken();
  // An empty token or a lone sign leaves i at the end and is refused.
  size_t i = token.size() > 0 && (token[0] == '+' || token[0] == '-') ? 1 : 0;
  if (i == token.size()) return std::nullopt;
  int64_t magnitude = 0;
  for (; i < token.size(); ++i) {
    if (!IsDigit(token[i])) return std::nullopt;
    magnitude = magnitude * 10 + (token[i] - '0');
    // Checked after each digit, so magnitude stays below 10 times 2^40 plus 9 and cannot overflow
    // int64, however many digits are typed.
    if (magnitude > (int64_t{1} << 40)) return std::nullopt;  // far beyond any range asked for
  }
  const int64_t value = token[0] == '-' ? -magnitude : magnitude;
  if (value < minimum || value > maximum) return std::nullopt;
  return value;
}

std::optional<int16_t> ReadInteger16() {
  const auto value = ReadInteger(INT16_MIN, INT16_MAX);
  if (!value) return std::nullopt;
  return static_cast<int16_t>(*value);
}

std::optional<int32_t> ReadInteger32() {
  const auto value = ReadInteger(INT32_MIN, INT32_MAX);
  if (!value) return std::nullopt;
  return static_cast<int32_t>(*value);
}

std::optional<double> ParseDecimalReal(const std::string& token) {
  size_t i = 0;
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
  size_t digits = 0;
  while (i < token.size() && IsDigit(token[i])) ++i, ++digits;
  if (i < token.size() && token[i] == '.') {
    ++i;
    while (i < token.size() && IsDigit(token[i])) ++i, ++digits;
  }
  // At least one digit is needed on either side of the point: "5." and ".5" pass, "." and "-"
  // fail.
  if (digits == 0) return std::nullopt;
  if (i < token.size() && (token[i] == 'E' || token[i] == 'e')) {
    ++i;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
    size_t exponentDigits = 0;
    while (i < token.size() && IsDigit(token[i])) ++i, ++exponentDigits;
    if (exponentDigits == 0) return std::nullopt;
  }
  // Trailing text such as "1.5x" is refused here, so strtod only ever sees text already checked.
  if (i != token.size()) return std::nullopt;
  errno = 0;
  const double value = std::strtod(token.c_str(), nullptr);
  if (errno == ERANGE || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<double> ReadReal() { return ParseDecimalReal(ReadToken()); }
