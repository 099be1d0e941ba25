#include "ui/file_chooser.h"

#include "core/settings.h"
#include "platform/dos_file.h"

std::string ExistingFileOrNul(const std::string& name) {
  const std::vector<std::string> found = platform::FindFiles(name);
  return found.empty() ? std::string(kNoFile) : found.front();
}
