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
    RegisterChildForm(107, [] { return new ScaleSelectWindow; });
    RegisterChildForm(3011, [] { return new NetworkSendSelectWindow; });
    RegisterChildForm(30111, [] { return new SendSelectProcessWindow; });
    RegisterChildForm(3021, [] { return new NetworkSendAllWindow; });
    RegisterChildForm(30211, [] { return new SendAllProcessWindow; });
    RegisterChildForm(3031, [] { return new NetworkLabelSendWindow; });
    RegisterChildForm(4011, [] { return new NetworkReceiveAllWindow; });
    RegisterModalForm(QStringLiteral("frmVersionTCP"), [](QWidget* owner) { return new NetworkVersionDialog(owner); });
}
