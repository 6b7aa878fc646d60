/*
 * Collects the Send All choices and opens the Send All process window with them; this window sends
 * nothing itself. The PLU mode, range and name-kind controls come from the shared choice builders
 * and are copied into this window's bases. The mode box enables the range boxes that fit it. A
 * click on Send packs every choice into SendOptionsT and hands a copy to the process window's
 * factory.
 */
#include "network/NetworkSendAllWindow.h"

#include "core/ByteText.h"
#include "mainwindow/ChildWindows.h"
#include "network/SendAllProcessWindow.h"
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

// PLU boxes show five characters.
constexpr int kPluDigits = 5;

// Leaving a PLU box right-aligns a value above 0.
void RightAlignPlu(QLineEdit* box)
{
    // Only a value above 0 is reformatted. If the squeezed text is "12", it becomes "   12".
    // Longer text keeps only its last five characters, because rightJustified does not cut.
    if (ValOf(RemoveSpaces(box->text())) > 0)
        box->setText(SqueezeRightAlign(box->text()).rightJustified(kPluDigits, QLatin1Char(' ')).right(kPluDigits));
}

} // namespace

NetworkSendAllWindow::NetworkSendAllWindow(Session& session, QWidget* parent)
    : CommandBarWindow(parent, QStringLiteral("frmSendAllTCP"), QStringLiteral("Send Data(PC => Scale)")),
      session_(session)
{
    sendButton = MakeCommandButton(QStringLiteral("cmdSend"), QStringLiteral("Send"),
                                QStringLiteral("Send the checked data to scale."));
    cancelButton = MakeCancelButton();

    QFrame* body = MakeMainPanel();
    // The controls used below come from these assignments, so they must run before the tab order
    // and the layout.
    PluRangeChoice::operator=(MakePluRangeChoice(body));
    NameKindChoice::operator=(MakeNameKindChoice(body));
    // Tab goes down the kinds before it reaches the PLU mode and range.
    setTabOrder(itemMasterCheck, shopNameCheck);
    setTabOrder(shopNameCheck, groupNameCheck);
    setTabOrder(groupNameCheck, operatorCheck);
    setTabOrder(operatorCheck, itemMasterBox);

    auto* grid = new QGridLayout(body);
    LayOutPluRangeChoice(grid, 0, *this);
    LayOutNameKindChoice(grid, 1, *this);
    grid->setColumnStretch(5, 1);
    grid->setRowStretch(4, 1);
    LayOutWindow({sendButton, cancelButton}, body);

    connect(itemMasterBox, &QComboBox::currentIndexChanged, this, &NetworkSendAllWindow::onItemMasterBoxChanged);
    for (QLineEdit* box : {startEdit, endEdit})
        connect(box, &QLineEdit::editingFinished, box, [box] { RightAlignPlu(box); });
    connect(sendButton, &QPushButton::clicked, this, &NetworkSendAllWindow::onSendClicked);
    connect(cancelButton, &QPushButton::clicked, this, &NetworkSendAllWindow::onCancelClicked);
    itemMasterBox->setCurrentIndex(0);
    // setCurrentIndex does not emit when the index is already 0, so the enabling is applied
    // explicitly once.
    onItemMasterBoxChanged();
}

void NetworkSendAllWindow::onItemMasterBoxChanged()
{
    EnableRangeForMode(*this);
}

void NetworkSendAllWindow::onSendClicked()
{
    SendOptionsT options;
    options.plu = itemMasterCheck->isChecked();
    // The mode is passed as the box's index.
    options.pluMode = static_cast<int16_t>(itemMasterBox->currentIndex());
    options.pluFrom = static_cast<int32_t>(ValOf(RemoveSpaces(startEdit->text())));
    options.pluTo = static_cast<int32_t>(ValOf(RemoveSpaces(endEdit->text())));
    options.shopName = shopNameCheck->isChecked();
    options.group = groupNameCheck->isChecked();
    options.oper = operatorCheck->isChecked();
    OpenChildForm(session_, ChildForm::NetworkSendAllProcess,
                  [options](Session& session) { return new SendAllProcessWindow(session, options); });
}

void NetworkSendAllWindow::onCancelClicked()
{
    // Cancel closes the window without opening the process window.
    UnloadWindow(this);
}
