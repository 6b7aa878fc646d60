#pragma once
// The start-up sequence of the program.
#include <functional>

// Returns true when the main window is shown and the program should run its
// event loop; false when it must end (second instance, start-up failure
// already reported).
bool Main();

// Adds a step that start-up runs once the settings are read and before the
// main window opens: the folders above the main window (the import's stored
// layout) take part in start-up without the main window knowing them.
void AddStartStep(std::function<void()> step);
