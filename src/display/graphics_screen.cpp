#include "display/graphics_screen.h"

#include "platform/graphics.h"

void RegisterVideoDrivers() {
  for (const char* name : {"SVGA256", "SVGA16", "TWK256", "TWK16"}) platform::RegisterDriver(name);
}
