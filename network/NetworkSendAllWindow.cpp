#include "network/NetworkSendAllWindow.h"

#include "core/ByteText.h"
#include "mainwindow/ChildWindows.h"
#include "network/SendOptions.h"
#include "widgets/SendDataChoices.h"
#include "widgets/WindowParts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int kPluDigits = 5;

// Leaving a PLU box right-aligns a value above 0.
void RightAlignPlu(QLineEdit* box)
{
    if (ValOf(RemoveSpaces(box->text())) > 0)
        box->setText(SqueezeRightAlign(box->text()).rightJustified(kPluDigits, QLatin1Char(' ')).right(kPluDigits));
}

} // namespace

frmSendAllTCP::frmSendAllTCP(QWidget* parent)
    : CommandBarWindow(parent, QStringLiteral("frmSendAllTCP"), QStringLiteral("Send Data(PC => Scale)"))
{
    cmdSend = MakeCommandButton(QStringLiteral("cmdSend"), QStringLiteral("Send"),
                                QStringLiteral("Send the checked data to scale."));
    cmdCancel = MakeCancelButton();

    QFrame* SSPanel1 = MakeMainPanel();
    PluRangeChoice::operator=(MakePluRangeChoice(SSPanel1));
    NameKindChoice::operator=(MakeNameKindChoice(SSPanel1));
    // Tab goes down the kinds before it reaches the PLU mode and range.
    setTabOrder(chkItemMaster, chkShopName);
    setTabOrder(chkShopName, chkGroupName);
    setTabOrder(chkGroupName, chkOperator);
    setTabOrder(chkOperator, cboItemMaster);

    auto* grid = new QGridLayout(SSPanel1);
    LayOutPluRangeChoice(grid, 0, *this);
    LayOutNameKindChoice(grid, 1, *this);
    grid->setColumnStretch(5, 1);
    grid->setRowStretch(4, 1);
    LayOutWindow({cmdSend, cmdCancel}, SSPanel1);

    connect(cboItemMaster, &QComboBox::currentIndexChanged, this, &frmSendAllTCP::cboItemMaster_Click);
    for (QLineEdit* box : {mskStart, mskEnd})
        connect(box, &QLineEdit::editingFinished, box, [box] { RightAlignPlu(box); });
    connect(cmdSend, &QPushButton::clicked, this, &frmSendAllTCP::cmdSend_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmSendAllTCP::cmdCancel_Click);
    cboItemMaster->setCurrentIndex(0);
    cboItemMaster_Click();
}

void frmSendAllTCP::cboItemMaster_Click()
{
    EnableRangeForMode(*this);
}

void frmSendAllTCP::cmdSend_Click()
{
    SendOptions.plu = chkItemMaster->isChecked();
    SendOptions.pluMode = static_cast<int16_t>(cboItemMaster->currentIndex());
    SendOptions.pluFrom = static_cast<int32_t>(ValOf(RemoveSpaces(mskStart->text())));
    SendOptions.pluTo = static_cast<int32_t>(ValOf(RemoveSpaces(mskEnd->text())));
    SendOptions.shopName = chkShopName->isChecked();
    SendOptions.group = chkGroupName->isChecked();
    SendOptions.oper = chkOperator->isChecked();
    OpenChildForm(30211);
}

void frmSendAllTCP::cmdCancel_Click()
{
    SetMainMenusEnabled(true);
    UnloadWindow(this);
}
