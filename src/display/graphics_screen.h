// Choosing and opening the graphics screen.
#pragma once

// Makes the four screen drivers known by name, once at start-up.
void RegisterVideoDrivers();
