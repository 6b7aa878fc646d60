#include "import/ImportLayoutEditor.h"

#include "grid/SpreadGrid.h"
#include "widgets/WindowParts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

ImportLayoutEditor::ImportLayoutEditor(QWidget* parent, const QString& name, const QString& title,
                                       const QString& saveToolTip, const QString& cancelToolTip,
                                       const QStringList& columnTitles, int rows)
    : QDialog(parent)
    , rows_(rows)
{
    setObjectName(name);
    setWindowTitle(title);

    auto* picCmdBotton = new QWidget(this);
    picCmdBotton->setObjectName(QStringLiteral("picCmdBotton"));
    auto* strip = new QHBoxLayout(picCmdBotton);
    QPushButton* cmdSave = MakeButton(picCmdBotton, QStringLiteral("cmdSave"), QStringLiteral("Save"), saveToolTip);
    QPushButton* cmdCancel =
        MakeButton(picCmdBotton, QStringLiteral("cmdCancel"), QStringLiteral("Cancel"), cancelToolTip);
    strip->addWidget(cmdSave);
    strip->addWidget(cmdCancel);
    strip->addStretch();

    panel_ = new QFrame(this);
    panel_->setObjectName(QStringLiteral("SSPanel1"));
    panel_->setFrameShape(QFrame::Panel);
    vaItemList_ = new SpreadGrid(panel_);
    vaItemList_->setObjectName(QStringLiteral("vaItemList"));
    vaItemList_->SetMaxCols(int(columnTitles.size()));
    vaItemList_->Model()->SetColumnTitles(columnTitles);
    auto* window = new QVBoxLayout(this);
    window->addWidget(picCmdBotton);
    window->addWidget(panel_, 1);

    connect(cmdSave, &QPushButton::clicked, this, &ImportLayoutEditor::onSave);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

ImportLayoutEditor::EditButtons ImportLayoutEditor::MakeEditButtons(QWidget* parent)
{
    EditButtons b{MakeButton(parent, QStringLiteral("cmdSelect"), QStringLiteral("Insert")),
                  MakeButton(parent, QStringLiteral("cmdUnSelect"), QStringLiteral("Clear")),
                  MakeButton(parent, QStringLiteral("cmdClear"), QStringLiteral("Clear All"))};
    connect(b.cmdSelect, &QPushButton::clicked, this, &ImportLayoutEditor::onInsert);
    connect(b.cmdUnSelect, &QPushButton::clicked, this, &ImportLayoutEditor::onClear);
    connect(b.cmdClear, &QPushButton::clicked, this, &ImportLayoutEditor::onClearAll);
    return b;
}

void ImportLayoutEditor::moveToNextRow()
{
    vaItemList_->SetActiveCell(2, std::min(rows_, vaItemList_->ActiveRow() + 1));
}
