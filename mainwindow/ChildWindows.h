#pragma once
// The child windows of the main window: the registry of the windows it
// opens and the switcher that shows one of them at a time.
#include <QString>
#include <cstdint>
#include <functional>

// The child-window code last passed to OpenChildForm; 0 after the main
// window loads.
extern int16_t CurrentChild;

// Closes the open child window and opens the one of the code (101 and 102:
// open and compact the database). A code that names no child window, or
// whose window is not registered, opens nothing. False after a failure
// (already reported).
bool OpenChildForm(int code);

// Registry of the windows that the main window opens. Each subsystem
// registers its windows once at start-up (app/ calls its Register...Forms);
// OpenChildForm(code) then closes the open child window and shows the one
// registered for the code inside the main window. A code with no window
// registered opens nothing and counts as success.
class QWidget;
class QDialog;

using ChildFormFactory = std::function<QWidget*()>;
using ModalFormFactory = std::function<QDialog*(QWidget* owner)>;

void RegisterChildForm(int code, ChildFormFactory factory);
bool HasChildForm(int code);
QWidget* CreateChildForm(int code);   // nullptr when none is registered

// Modal windows opened by name, e.g. "frmVersion", "frmVersionTCP".
void RegisterModalForm(const QString& name, ModalFormFactory factory);
QDialog* CreateModalForm(const QString& name, QWidget* owner); // nullptr when none
