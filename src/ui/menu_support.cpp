/*
 * Reads whole key presses, upper-cases letters and fits texts to a screen row, for the menus,
 * dialogs and file chooser to share.
 */
#include "ui/menu_support.h"

#include "platform/keyboard.h"

int ReadKeyPress() {
  const int key = platform::ReadKey();
  if (key == platform::kKeyExtended) return kExtendedKeyBase + platform::ReadKey();
  return key;
}

int UpperKey(int key) { return key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key; }

std::string FitText(std::string_view text, size_t width) {
  std::string shown(text);
  for (char& c : shown) {
    if (static_cast<unsigned char>(c) < 32) c = '?';
  }
  constexpr std::string_view kEllipsis = "...";
  if (shown.size() <= width) return shown;
  if (width <= kEllipsis.size()) return shown.substr(0, width);
  // The end carries the extension, the start what the user named the file.
  const size_t kept = width - kEllipsis.size();
  // A third of the room goes to the end: width 10 for "ABCDEFGHIJKL" keeps 7 characters with a
  // tail of 2, giving "ABCDE...KL".
  const size_t tail = kept / 3;
  return shown.substr(0, kept - tail) + std::string(kEllipsis) + shown.substr(shown.size() - tail);
}
