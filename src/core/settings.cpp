/*
 * Holds the run's one settings record, plus helpers that cut setting text to length and upper-case
 * it.
 */
#include "core/settings.h"

SettingsRecord Settings;

std::string LimitText(std::string_view text) {
  // Shorter text comes back whole; a 300-character name keeps its first 255.
  return std::string(text.substr(0, kMaxTextLength));
}

std::string UpperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // Only ASCII a to z change; other bytes pass through unchanged.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}
