#include "serial/SerialForms.h"

#include "mainwindow/ChildWindows.h"
#include "serial/LabelSendWindow.h"
#include "serial/ReceiveAllWindow.h"
#include "serial/SendAllWindow.h"
#include "serial/SendSelectWindow.h"
#include "serial/VersionDialog.h"

void RegisterSerialForms()
{
    RegisterChildForm(ChildForm::SerialSendSelect, [] { return new SendSelectWindow; });
    RegisterChildForm(ChildForm::SerialSendAll, [] { return new SendAllWindow; });
    RegisterChildForm(ChildForm::SerialReceive, [] { return new ReceiveAllWindow; });
    RegisterChildForm(ChildForm::SerialLabelSend, [] { return new LabelSendWindow; });
    RegisterModalForm(QStringLiteral("frmVersion"), [](QWidget* owner) { return new VersionDialog(owner); });
}
