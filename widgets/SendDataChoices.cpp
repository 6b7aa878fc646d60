#include "widgets/SendDataChoices.h"

#include "widgets/WindowParts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace {

constexpr int kPluDigits = 5;

QLineEdit* MakePluBox(QWidget* panel, const QString& name, const QString& text)
{
    auto* box = new QLineEdit(text, panel);
    box->setObjectName(name);
    box->setMaxLength(kPluDigits);
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[ 0-9]{0,5}")), box));
    box->setEnabled(false);
    return box;
}

} // namespace

PluRangeChoice MakePluRangeChoice(QWidget* panel)
{
    PluRangeChoice c;
    c.chkItemMaster = MakeCaptioned<QCheckBox>(panel, QStringLiteral("chkItemMaster"), QStringLiteral("PLU Data"));
    c.cboItemMaster = new QComboBox(panel);
    c.cboItemMaster->setObjectName(QStringLiteral("cboItemMaster"));
    c.cboItemMaster->addItems({QStringLiteral("All Data"), QStringLiteral("Select Data")});
    c.mskStart = MakePluBox(panel, QStringLiteral("mskStart"), QStringLiteral("    1"));
    c.mskEnd = MakePluBox(panel, QStringLiteral("mskEnd"), QStringLiteral("99999"));
    c.Label1 = MakeLabel(panel, QStringLiteral("Label1"), QStringLiteral("~"));
    return c;
}

void LayOutPluRangeChoice(QGridLayout* grid, int row, const PluRangeChoice& choice)
{
    grid->addWidget(choice.chkItemMaster, row, 0);
    grid->addWidget(choice.cboItemMaster, row, 1);
    grid->addWidget(choice.mskStart, row, 2);
    grid->addWidget(choice.Label1, row, 3);
    grid->addWidget(choice.mskEnd, row, 4);
}

void EnableRangeForMode(const PluRangeChoice& choice)
{
    const bool range = choice.cboItemMaster->currentIndex() != 0;
    choice.mskStart->setEnabled(range);
    choice.mskEnd->setEnabled(range);
}

NameKindChoice MakeNameKindChoice(QWidget* panel)
{
    return {MakeCaptioned<QCheckBox>(panel, QStringLiteral("chkShopName"), QStringLiteral("Store Name")),
            MakeCaptioned<QCheckBox>(panel, QStringLiteral("chkGroupName"), QStringLiteral("Group Name")),
            MakeCaptioned<QCheckBox>(panel, QStringLiteral("chkOperator"), QStringLiteral("Operator"))};
}

void LayOutNameKindChoice(QGridLayout* grid, int row, const NameKindChoice& choice)
{
    grid->addWidget(choice.chkShopName, row, 0);
    grid->addWidget(choice.chkGroupName, row + 1, 0);
    grid->addWidget(choice.chkOperator, row + 2, 0);
}
