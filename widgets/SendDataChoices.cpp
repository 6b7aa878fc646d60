/*
 * Builds and places the widgets of the two send choices shared by both send windows. The Make
 * functions create them with panel as parent, and the LayOut functions put them in a grid the
 * caller owns. The range boxes start disabled, and only EnableRangeForMode turns them on or off.
 */
#include "widgets/SendDataChoices.h"

#include "widgets/WindowParts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace {

// Five places, which matches the validator's {0,5} and the widest default "99999".
constexpr int kPluDigits = 5;

QLineEdit* MakePluBox(QWidget* panel, const QString& name, const QString& text)
{
    auto* box = new QLineEdit(text, panel);
    box->setObjectName(name);
    box->setMaxLength(kPluDigits);
    // Spaces are accepted beside digits so that the default "    1" (four spaces, then 1) is valid
    // input. The validator has the box as its parent and goes with it.
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[ 0-9]{0,5}")), box));
    box->setEnabled(false);
    return box;
}

} // namespace

PluRangeChoice MakePluRangeChoice(QWidget* panel)
{
    PluRangeChoice c;
    c.itemMasterCheck = MakeCaptioned<QCheckBox>(panel, QStringLiteral("chkItemMaster"), QStringLiteral("PLU Data"));
    c.itemMasterBox = new QComboBox(panel);
    c.itemMasterBox->setObjectName(QStringLiteral("cboItemMaster"));
    c.itemMasterBox->addItems({QStringLiteral("All Data"), QStringLiteral("Select Data")});
    c.startEdit = MakePluBox(panel, QStringLiteral("mskStart"), QStringLiteral("    1"));
    c.endEdit = MakePluBox(panel, QStringLiteral("mskEnd"), QStringLiteral("99999"));
    c.Label1 = MakeLabel(panel, QStringLiteral("Label1"), QStringLiteral("~"));
    return c;
}

void LayOutPluRangeChoice(QGridLayout* grid, int row, const PluRangeChoice& choice)
{
    grid->addWidget(choice.itemMasterCheck, row, 0);
    grid->addWidget(choice.itemMasterBox, row, 1);
    grid->addWidget(choice.startEdit, row, 2);
    grid->addWidget(choice.Label1, row, 3);
    grid->addWidget(choice.endEdit, row, 4);
}

void EnableRangeForMode(const PluRangeChoice& choice)
{
    // Index 0 is "All Data", so index 1, "Select Data", enables both boxes, and "All Data"
    // disables them.
    const bool range = choice.itemMasterBox->currentIndex() != 0;
    choice.startEdit->setEnabled(range);
    choice.endEdit->setEnabled(range);
}

NameKindChoice MakeNameKindChoice(QWidget* panel)
{
    return {MakeCaptioned<QCheckBox>(panel, QStringLiteral("chkShopName"), QStringLiteral("Store Name")),
            MakeCaptioned<QCheckBox>(panel, QStringLiteral("chkGroupName"), QStringLiteral("Group Name")),
            MakeCaptioned<QCheckBox>(panel, QStringLiteral("chkOperator"), QStringLiteral("Operator"))};
}

void LayOutNameKindChoice(QGridLayout* grid, int row, const NameKindChoice& choice)
{
    grid->addWidget(choice.shopNameCheck, row, 0);
    // These take rows row to row + 2 of column 0, so the caller leaves those cells free.
    grid->addWidget(choice.groupNameCheck, row + 1, 0);
    grid->addWidget(choice.operatorCheck, row + 2, 0);
}
