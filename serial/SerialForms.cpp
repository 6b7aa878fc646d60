/*
 * Fills the child-window switcher's table with one factory for each of the four serial transfer
 * windows and one for the modal version dialog. Only the receive window is given the session. The
 * dialog is created with the owner it is handed.
 */
#include "serial/SerialForms.h"

#include "mainwindow/ChildWindows.h"
#include "serial/LabelSendWindow.h"
#include "serial/ReceiveAllWindow.h"
#include "serial/SendAllWindow.h"
#include "serial/SendSelectWindow.h"
#include "serial/VersionDialog.h"

void RegisterSerialForms()
{
    RegisterChildForm(ChildForm::SerialSendSelect, [](Session&) { return new SendSelectWindow; });
    RegisterChildForm(ChildForm::SerialSendAll, [](Session&) { return new SendAllWindow; });
    RegisterChildForm(ChildForm::SerialReceive, [](Session& session) { return new ReceiveAllWindow(session); });
    RegisterChildForm(ChildForm::SerialLabelSend, [](Session&) { return new LabelSendWindow; });
    RegisterModalForm(QStringLiteral("frmVersion"), [](Session&, QWidget* owner) { return new VersionDialog(owner); });
}
