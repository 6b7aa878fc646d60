#include "serial/SerialForms.h"

#include "mainwindow/ChildWindows.h"
#include "serial/LabelSendWindow.h"
#include "serial/ReceiveAllWindow.h"
#include "serial/SendAllWindow.h"
#include "serial/SendSelectWindow.h"
#include "serial/VersionDialog.h"

void RegisterSerialForms()
{
    RegisterChildForm(301, [] { return new frmSendSelect; });
    RegisterChildForm(302, [] { return new frmSendAll; });
    RegisterChildForm(401, [] { return new frmReceiveAll; });
    RegisterChildForm(303, [] { return new frmLabelSend; });
    RegisterModalForm(QStringLiteral("frmVersion"), [](QWidget* owner) { return new frmVersion(owner); });
}
