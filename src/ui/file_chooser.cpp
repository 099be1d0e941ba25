#include "ui/file_chooser.h"

#include <algorithm>
#include <vector>

#include "core/settings.h"
#include "platform/console.h"
#include "platform/dos_file.h"
#include "platform/keyboard.h"
#include "ui/console_helpers.h"
#include "ui/menu_support.h"

namespace {

constexpr int kPageEntries = 92;  // 23 rows of 4 columns
constexpr int kColumnsPerRow = 4;
constexpr int kFieldWidth = 20;
// At most 19 characters of a name are shown, so that a blank always parts two
// names; a longer Linux name is shown shortened and chosen whole.
constexpr size_t kShownNameWidth = kFieldWidth - 1;

// What the user browses: the names (numbered from 1) and the page.
struct FileList {
  std::vector<std::string> names;
  int total = 0;
  int first = 1;
  int last = 1;
  int sel = 1;
};

void WriteEntry(const FileList& list, int entry, int color) {
  const int offset = entry - list.first;
  platform::GotoXY(offset % kColumnsPerRow * kFieldWidth + 1, offset / kColumnsPerRow + 2);
  platform::TextColor(color);
  std::string shown = FitText(list.names[static_cast<size_t>(entry - 1)], kShownNameWidth);
  shown.insert(0, kFieldWidth - shown.size(), ' ');  // right-aligned in the field
  platform::Write(shown);
}

void DrawPage(const FileList& list) {
  platform::ClrScr();
  platform::TextColor(kColorLightBlue);
  platform::WriteLn("Choose File - Up,Down,Pg Up,Pg Down  -  (W) to write name");
  for (int entry = list.first; entry <= list.last; ++entry) WriteEntry(list, entry, kColorLightGrey);
  platform::TextColor(kColorLightGrey);
}

void Highlight(const FileList& list) {
  WriteEntry(list, list.sel, kColorYellow);
  platform::TextColor(kColorLightGrey);
}

// The cursor keys move the selection within the page; PgUp and PgDn turn the
// page, 92 entries at a time.
void MoveSelection(FileList& list, int scanCode) {
  switch (scanCode) {
    case platform::kScanLeft:
      if (list.sel > list.first) --list.sel;
      break;
    case platform::kScanRight:
      if (list.sel < list.last) ++list.sel;
      break;
    case platform::kScanUp:
      if (list.sel >= list.first + kColumnsPerRow) list.sel -= kColumnsPerRow;
      break;
    case platform::kScanDown:
      if (list.sel + kColumnsPerRow <= list.last) list.sel += kColumnsPerRow;
      break;
    case platform::kScanPgUp:
      if (list.first > kPageEntries) {
        list.first -= kPageEntries;
        list.last = list.first + kPageEntries - 1;
        DrawPage(list);
        list.sel -= kPageEntries;
      } else {
        list.sel = list.first;
      }
      break;
    case platform::kScanPgDn:
      if (list.last < list.total) {
        list.first += kPageEntries;
        list.last = std::min(list.total, list.first + kPageEntries - 1);
        DrawPage(list);
        list.sel = std::min(list.sel + kPageEntries, list.last);
      } else {
        list.sel = list.last;
      }
      break;
    default:
      break;  // another cursor or function key: the selection stays
  }
}

// W: a typed name of at most 8 characters with the list's extension. A colour
// map list gets ".MAP", so that the colour map setting never names a picture.
std::string TypedName(const std::string& mask) {
  platform::ClrScr();
  platform::WriteLn("Type in name of file to choose:");
  const std::string typed = platform::ReadLn().substr(0, 8);
  const std::string extension = mask == "*.MAP" ? ".MAP" : ".BMP";
  return ExistingFileOrNul(typed + extension);
}

}  // namespace

std::string ExistingFileOrNul(const std::string& name) {
  const std::vector<std::string> found = platform::FindFiles(name);
  if (found.empty()) return std::string(kNoFile);
  const size_t slash = name.rfind('/');
  return slash == std::string::npos ? found.front() : name.substr(0, slash + 1) + found.front();
}

std::string ChooseFile(const std::string& mask) {
  platform::ClrScr();
  FileList list;
  for (const std::string& name : platform::FindFiles(mask)) {
    // Pattern files stay out of the input list; they have their own.
    if (mask == "*.BMP" && name.starts_with("PT")) continue;
    list.names.push_back(name);
  }
  if (list.names.empty()) {
    platform::ClrScr();
    platform::WriteLn("No " + FitText(mask, kMaxTextLength) + " files were found");
    platform::WriteLn("Setting filename to \"NUL\"");
    platform::WriteLn("Press any key");
    ReadKeyPress();
    return std::string(kNoFile);
  }
  // Every matching name is listed: the pages take any number of them.
  list.total = static_cast<int>(std::min<size_t>(list.names.size(), INT32_MAX / 2));
  list.first = 1;
  list.last = std::min(list.total, kPageEntries);
  DrawPage(list);
  list.sel = list.first;
  Highlight(list);

  while (true) {
    const int key = UpperKey(ReadKeyPress());
    if (key == 'W') return TypedName(mask);
    if (key == platform::kKeyEnter) return list.names[static_cast<size_t>(list.sel - 1)];
    if (key == platform::kKeyEsc) return std::string(kNoFile);
    if (key >= kExtendedKeyBase) {
      WriteEntry(list, list.sel, kColorLightGrey);
      MoveSelection(list, key - kExtendedKeyBase);
      Highlight(list);
    }
  }
}
