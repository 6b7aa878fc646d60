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

void RegisterNetworkForms()
{
    RegisterChildForm(ChildForm::ScaleSelect, [] { return new ScaleSelectWindow; });
    RegisterChildForm(ChildForm::NetworkSendSelect, [] { return new NetworkSendSelectWindow; });
    RegisterChildForm(ChildForm::NetworkSendSelectProcess, [] { return new SendSelectProcessWindow; });
    RegisterChildForm(ChildForm::NetworkSendAll, [] { return new NetworkSendAllWindow; });
    RegisterChildForm(ChildForm::NetworkSendAllProcess, [] { return new SendAllProcessWindow; });
    RegisterChildForm(ChildForm::NetworkLabelSend, [] { return new NetworkLabelSendWindow; });
    RegisterChildForm(ChildForm::NetworkReceive, [] { return new NetworkReceiveAllWindow; });
    RegisterModalForm(QStringLiteral("frmVersionTCP"), [](QWidget* owner) { return new NetworkVersionDialog(owner); });
}
