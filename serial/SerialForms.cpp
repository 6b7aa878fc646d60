#include "serial/SerialForms.h"

#include "mainwindow/ChildWindows.h"
#include "serial/LabelSendWindow.h"
#include "serial/ReceiveAllWindow.h"
#include "serial/SendAllWindow.h"
#include "serial/SendSelectWindow.h"
#include "serial/VersionDialog.h"

void RegisterSerialForms()
{
    RegisterChildForm(301, [] { return new SendSelectWindow; });
    RegisterChildForm(302, [] { return new SendAllWindow; });
    RegisterChildForm(401, [] { return new ReceiveAllWindow; });
    RegisterChildForm(303, [] { return new LabelSendWindow; });
    RegisterModalForm(QStringLiteral("frmVersion"), [](QWidget* owner) { return new VersionDialog(owner); });
}
