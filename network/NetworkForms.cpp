/*
 * Links each network child-form id to a factory that builds its window from the session, and
 * registers the TCP version dialog as a modal form under its object name with an owner widget.
 */
#include "network/NetworkForms.h"

#include "mainwindow/ChildWindows.h"
#include "network/NetworkLabelSendWindow.h"
#include "network/NetworkReceiveAllWindow.h"
#include "network/ScaleSelectWindow.h"
#include "network/NetworkSendAllWindow.h"
#include "network/SendAllProcessWindow.h"
#include "network/SendSelectProcessWindow.h"
#include "network/NetworkSendSelectWindow.h"
#include "network/NetworkVersionDialog.h"

// Each lambda only holds how to build a window from the session it is handed; no window is created
// while registering.
void RegisterNetworkForms()
{
    RegisterChildForm(ChildForm::ScaleSelect, [](Session& session) { return new ScaleSelectWindow(session); });
    RegisterChildForm(ChildForm::NetworkSendSelect,
                      [](Session& session) { return new NetworkSendSelectWindow(session); });
    RegisterChildForm(ChildForm::NetworkSendSelectProcess,
                      [](Session& session) { return new SendSelectProcessWindow(session); });
    RegisterChildForm(ChildForm::NetworkSendAll, [](Session& session) { return new NetworkSendAllWindow(session); });
    // This factory builds the Send All process window without options; NetworkSendAllWindow opens
    // the same form id through its own factory, which passes the options chosen on its click.
    RegisterChildForm(ChildForm::NetworkSendAllProcess,
                      [](Session& session) { return new SendAllProcessWindow(session); });
    RegisterChildForm(ChildForm::NetworkLabelSend,
                      [](Session& session) { return new NetworkLabelSendWindow(session); });
    RegisterChildForm(ChildForm::NetworkReceive,
                      [](Session& session) { return new NetworkReceiveAllWindow(session); });
    // Modal forms are keyed by a name string and also get the owning widget, unlike child forms,
    // which are keyed by ChildForm and get only the session.
    RegisterModalForm(QStringLiteral("frmVersionTCP"),
                      [](Session& session, QWidget* owner) { return new NetworkVersionDialog(session, owner); });
}
