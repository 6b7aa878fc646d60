#pragma once
// Registers the key sheet windows and their style dialogs as modal windows
// by name: "frmKeySheet60", "frmKeySheet120" (a layout of the main
// database), "frmKeySheet60TCP", "frmKeySheet120TCP" (the scale key database
// in use), and "frmFont60", "frmFont120", "frmSelect60", "frmSelect120",
// which the main window's popup menus of the sheets open. A sheet whose rows
// cannot be read, or a dialog with no open sheet to act on, is not made
// (nullptr), after the data layer's own message.
void RegisterKeySheetForms();
