#pragma once
// Registry of the windows that the main window opens. Each subsystem
// registers its windows once at start-up (app/ calls its Register...Forms);
// OpenChildForm(code) then closes the open child window and shows the one
// registered for the code inside the main window. A code with no window
// registered opens nothing and counts as success.
#include <QString>
#include <functional>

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
