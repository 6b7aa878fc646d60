#pragma once
// The start-up sequence of the program.

// Returns true when the main window is shown and the program should run its
// event loop; false when it must end (second instance, start-up failure
// already reported).
bool Main();
