#pragma once
// The child-window switcher of the main window.
#include <cstdint>

// The child-window code last passed to OpenChildForm; 0 after the main
// window loads.
extern int16_t CurrentChild;

// Closes the open child window and opens the one of the code (101 and 102:
// open and compact the database). A code that names no child window, or
// whose window is not registered, opens nothing. False after a failure
// (already reported).
bool OpenChildForm(int code);
