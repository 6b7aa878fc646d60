#include "serial/SerialForms.h"

#include "mainwindow/ChildWindows.h"
#include "serial/frmLabelSend.h"
#include "serial/frmReceiveAll.h"
#include "serial/frmSendAll.h"
#include "serial/frmSendSelect.h"
#include "serial/frmVersion.h"

void RegisterSerialForms()
{
    RegisterChildForm(301, [] { return new frmSendSelect; });
    RegisterChildForm(302, [] { return new frmSendAll; });
    RegisterChildForm(401, [] { return new frmReceiveAll; });
    RegisterChildForm(303, [] { return new frmLabelSend; });
    RegisterModalForm(QStringLiteral("frmVersion"), [](QWidget* owner) { return new frmVersion(owner); });
}
