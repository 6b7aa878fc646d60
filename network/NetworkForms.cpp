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
    RegisterChildForm(107, [] { return new frmSelScale; });
    RegisterChildForm(3011, [] { return new frmSendSelectTCP; });
    RegisterChildForm(30111, [] { return new frmSendSelProcess; });
    RegisterChildForm(3021, [] { return new frmSendAllTCP; });
    RegisterChildForm(30211, [] { return new frmSendProcess; });
    RegisterChildForm(3031, [] { return new frmLabelSendTCP; });
    RegisterChildForm(4011, [] { return new frmReceiveAllTCP; });
    RegisterModalForm(QStringLiteral("frmVersionTCP"), [](QWidget* owner) { return new frmVersionTCP(owner); });
}
