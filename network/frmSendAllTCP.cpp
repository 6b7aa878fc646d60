/*
 * Builds the window where the user picks which data to send to the scales: PLU data (all, or
 * marked data within a PLU range), store name, group name and operator. Changing the PLU mode
 * turns the two range boxes on or off. Send copies every choice into the shared SendOptions and
 * opens child form 30211. Cancel turns the main menus back on and unloads the window, which is
 * deleted on close.
 */
#include "network/frmSendAllTCP.h"

#include "core/mdlFUNC.h"
#include "network/SendOptions.h"
#include "core/WindowParts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

// This is the width of a PLU box, and the number of characters a right-aligned value is cut to.
constexpr int kPluDigits = 5;

// A PLU box: five digit places; leaving it right-aligns a value above 0.
QLineEdit* MakePluBox(QWidget* parent, const QString& name, const QString& text)
{
    auto* box = new QLineEdit(text, parent);
    box->setObjectName(name);
    box->setMaxLength(kPluDigits);
    // Spaces are allowed as well as digits, so padded values such as the default "    1" stay
    // valid.
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9 ]{0,5}")), box));
    // A value above 0 is padded on the left with spaces to five characters and cut to its last
    // five. An empty box or a value of 0 is left as typed.
    QObject::connect(box, &QLineEdit::editingFinished, box, [box] {
        if (ValOf(RemoveSpaces(box->text())) > 0)
            box->setText(SqueezeRightAlign(box->text()).rightJustified(kPluDigits, QLatin1Char(' ')).right(kPluDigits));
    });
    return box;
}

} // namespace

frmSendAllTCP::frmSendAllTCP(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmSendAllTCP"));
    setWindowTitle(QStringLiteral("Send Data(PC => Scale)"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* picCmdBotton = new QWidget(this);
    picCmdBotton->setObjectName(QStringLiteral("picCmdBotton"));
    cmdSend = MakeButton(picCmdBotton, QStringLiteral("cmdSend"), QStringLiteral("Send"),
                         QStringLiteral("Send the checked data to scale."));
    cmdCancel = MakeButton(picCmdBotton, QStringLiteral("cmdCancel"), QStringLiteral("Cancel"), QStringLiteral("Cancel"));
    auto* bar = new QHBoxLayout(picCmdBotton);
    bar->addWidget(cmdSend);
    bar->addWidget(cmdCancel);
    bar->addStretch();

    auto* SSPanel1 = new QFrame(this);
    SSPanel1->setObjectName(QStringLiteral("SSPanel1"));
    chkItemMaster = new QCheckBox(QStringLiteral("PLU Data"), SSPanel1);
    chkItemMaster->setObjectName(QStringLiteral("chkItemMaster"));
    chkShopName = new QCheckBox(QStringLiteral("Store Name"), SSPanel1);
    chkShopName->setObjectName(QStringLiteral("chkShopName"));
    chkGroupName = new QCheckBox(QStringLiteral("Group Name"), SSPanel1);
    chkGroupName->setObjectName(QStringLiteral("chkGroupName"));
    chkOperator = new QCheckBox(QStringLiteral("Operator"), SSPanel1);
    chkOperator->setObjectName(QStringLiteral("chkOperator"));
    cboItemMaster = new QComboBox(SSPanel1);
    cboItemMaster->setObjectName(QStringLiteral("cboItemMaster"));
    cboItemMaster->addItems({QStringLiteral("All Data"), QStringLiteral("Select Data")});
    // The defaults cover the full five-digit range, 1 to 99999.
    mskStart = MakePluBox(SSPanel1, QStringLiteral("mskStart"), QStringLiteral("    1"));
    mskEnd = MakePluBox(SSPanel1, QStringLiteral("mskEnd"), QStringLiteral("99999"));
    auto* Label1 = MakeLabel(SSPanel1, QStringLiteral("Label1"), QStringLiteral("~"));

    auto* grid = new QGridLayout(SSPanel1);
    grid->addWidget(chkItemMaster, 0, 0);
    grid->addWidget(cboItemMaster, 0, 1);
    grid->addWidget(mskStart, 0, 2);
    grid->addWidget(Label1, 0, 3);
    grid->addWidget(mskEnd, 0, 4);
    grid->addWidget(chkShopName, 1, 0);
    grid->addWidget(chkGroupName, 2, 0);
    grid->addWidget(chkOperator, 3, 0);
    grid->setColumnStretch(5, 1);
    grid->setRowStretch(4, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(picCmdBotton);
    layout->addWidget(SSPanel1, 1);

    connect(cboItemMaster, &QComboBox::currentIndexChanged, this, &frmSendAllTCP::cboItemMaster_Click);
    connect(cmdSend, &QPushButton::clicked, this, &frmSendAllTCP::cmdSend_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmSendAllTCP::cmdCancel_Click);
    // After addItems the index is already 0, so this may not emit a change. The direct call below
    // makes sure the range boxes start disabled.
    cboItemMaster->setCurrentIndex(0);
    cboItemMaster_Click();
}

void frmSendAllTCP::cboItemMaster_Click()
{
    // Index 0 ("All Data") disables the range, and index 1 ("Select Data") enables it.
    const bool range = cboItemMaster->currentIndex() != 0;
    mskStart->setEnabled(range);
    mskEnd->setEnabled(range);
}

void frmSendAllTCP::cmdSend_Click()
{
    SendOptions.plu = chkItemMaster->isChecked();
    SendOptions.pluMode = static_cast<int16_t>(cboItemMaster->currentIndex());
    // Spaces are removed before conversion, so "    1" gives 1. The range is stored even when the
    // boxes are disabled.
    SendOptions.pluFrom = static_cast<int32_t>(ValOf(RemoveSpaces(mskStart->text())));
    SendOptions.pluTo = static_cast<int32_t>(ValOf(RemoveSpaces(mskEnd->text())));
    SendOptions.shopName = chkShopName->isChecked();
    SendOptions.group = chkGroupName->isChecked();
    SendOptions.oper = chkOperator->isChecked();
    // Every option is written to SendOptions before the child form opens.
    OpenChildForm(30211);
}

void frmSendAllTCP::cmdCancel_Click()
{
    // The menus are re-enabled before the window unloads.
    SetMainMenusEnabled(true);
    UnloadWindow(this);
}
