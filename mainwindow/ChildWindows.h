#pragma once
// The child windows of the main window: the registry of the windows it
// opens and the switcher that shows one of them at a time. The main window
// owns the session (the open database and its lists) and gives it to the
// switcher with each command; the switcher hands it to every window it
// makes, through the window's constructor, and a window that opens the next
// one in its place passes on the session it was given.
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

// A maker of a window for the session it works on (a window that needs
// none ignores it).
using ChildFormFactory = std::function<QWidget*(Session& session)>;
using ModalFormFactory = std::function<QDialog*(Session& session, QWidget* owner)>;

// The child last passed to OpenChildForm; None after the main window loads.
ChildForm CurrentChildForm();
void ForgetCurrentChildForm();

// Closes the open child window and opens the one named for session (or runs
// the database command on session). A window that is not registered opens
// nothing. False after a failure (already reported).
bool OpenChildForm(Session& session, ChildForm form);
// The same with the window made by make instead of the registered factory:
// how a window hands its values to the one it opens in its place.
bool OpenChildForm(Session& session, ChildForm form, const ChildFormFactory& make);

// Registry of the windows that the main window opens. Each subsystem
// registers its windows once at start-up (app/ calls its Register...Forms);
// OpenChildForm(session, form) then closes the open child window and shows
// the one registered for it, made for session, inside the main window. A
// form with no window registered opens nothing and counts as success.

void RegisterChildForm(ChildForm form, ChildFormFactory factory);
bool HasChildForm(ChildForm form);
QWidget* CreateChildForm(ChildForm form, Session& session); // nullptr when none is registered

// Modal windows opened by name, e.g. "frmVersion", "frmVersionTCP".
void RegisterModalForm(const QString& name, ModalFormFactory factory);
QDialog* CreateModalForm(const QString& name, Session& session, QWidget* owner); // nullptr when none
