#pragma once
// The child windows of the main window: the registry of the windows it
// opens and the switcher that shows one of them at a time.
#include <QString>
#include <functional>

// What the switcher can show. OpenDatabase and CompactDatabase are the two
// database commands, which run in the switcher's place instead of showing a
// window; None only closes the open child.
enum class ChildForm {
    None,
    OpenDatabase,
    CompactDatabase,
    ExcelImport,
    TextImport,
    ScaleEditor,
    DepartmentEditor,
    ScaleSelect,
    ItemEditor,
    SixtyKeyLayout,
    SpeedKeyLayout,
    ScaleSpeedKeys,
    ShopNameEditor,
    GroupEditor,
    OperatorEditor,
    SerialSendSelect,
    SerialSendAll,
    SerialLabelSend,
    SerialReceive,
    NetworkSendSelect,
    NetworkSendSelectProcess,
    NetworkSendAll,
    NetworkSendAllProcess,
    NetworkLabelSend,
    NetworkReceive,
};

class QWidget;
class QDialog;
struct Session;

using ChildFormFactory = std::function<QWidget*()>;
using ModalFormFactory = std::function<QDialog*(QWidget* owner)>;

// The session of the main window shown now (the open database and its
// lists), for the windows inside it. Throws std::logic_error when there is
// no main window.
Session& MainWindowSession();

// The child last passed to OpenChildForm; None after the main window loads.
ChildForm CurrentChildForm();
void ForgetCurrentChildForm();

// Closes the open child window and opens the one named (or runs the
// database command on the main window's session). A window that is not registered opens nothing. False
// after a failure (already reported).
bool OpenChildForm(ChildForm form);
// The same with the window made by make instead of the registered factory:
// how a window hands its values to the one it opens in its place.
bool OpenChildForm(ChildForm form, const ChildFormFactory& make);

// Registry of the windows that the main window opens. Each subsystem
// registers its windows once at start-up (app/ calls its Register...Forms);
// OpenChildForm(form) then closes the open child window and shows the one
// registered for it inside the main window. A form with no window
// registered opens nothing and counts as success.

void RegisterChildForm(ChildForm form, ChildFormFactory factory);
bool HasChildForm(ChildForm form);
QWidget* CreateChildForm(ChildForm form); // nullptr when none is registered

// Modal windows opened by name, e.g. "frmVersion", "frmVersionTCP".
void RegisterModalForm(const QString& name, ModalFormFactory factory);
QDialog* CreateModalForm(const QString& name, QWidget* owner); // nullptr when none
