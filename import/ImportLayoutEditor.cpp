/*
 * Builds the dialog frame that both import layout editors share: a command bar, and a panel
 * holding the layout grid whose columns come from the caller. Save calls the subclass's onSave;
 * Ctrl+S presses Save; Cancel rejects, so nothing is written. The Insert / Clear / Clear All
 * buttons are made on request and placed by the subclass. The subclass fills the grid before the
 * window shows, and showEvent then fits the columns to the names.
 */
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

    auto* commandBar = new QWidget(this);
    commandBar->setObjectName(QStringLiteral("picCmdBotton"));
    auto* strip = new QHBoxLayout(commandBar);
    QPushButton* saveButton = MakeButton(commandBar, QStringLiteral("cmdSave"), QStringLiteral("Save"), saveToolTip);
    QPushButton* cancelButton =
        MakeButton(commandBar, QStringLiteral("cmdCancel"), QStringLiteral("Cancel"), cancelToolTip);
    strip->addWidget(saveButton);
    strip->addWidget(cancelButton);
    strip->addStretch();

    panel_ = new QFrame(this);
    panel_->setObjectName(QStringLiteral("SSPanel1"));
    panel_->setFrameShape(QFrame::Panel);
    itemGrid_ = new SpreadGrid(panel_);
    itemGrid_->setObjectName(QStringLiteral("vaItemList"));
    // One grid column per title, so the grid's width always follows the list the subclass passes.
    itemGrid_->SetMaxCols(int(columnTitles.size()));
    itemGrid_->Model()->SetColumnTitles(columnTitles);
    auto* window = new QVBoxLayout(this);
    window->addWidget(commandBar);
    window->addWidget(panel_, 1);

    connect(saveButton, &QPushButton::clicked, this, &ImportLayoutEditor::onSave);
    // Ctrl+S goes through the same button as a click, so it reaches onSave only once.
    SaveOnCtrlS(this, saveButton);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

ImportLayoutEditor::EditButtons ImportLayoutEditor::MakeEditButtons(QWidget* parent)
{
    // The buttons are created on the parent the subclass gives and returned, so the subclass lays
    // them out; wiring them here gives both editors the same slots.
    EditButtons b{MakeButton(parent, QStringLiteral("cmdSelect"), QStringLiteral("Insert")),
                  MakeButton(parent, QStringLiteral("cmdUnSelect"), QStringLiteral("Clear")),
                  MakeButton(parent, QStringLiteral("cmdClear"), QStringLiteral("Clear All"))};
    connect(b.selectButton, &QPushButton::clicked, this, &ImportLayoutEditor::onInsert);
    connect(b.unSelectButton, &QPushButton::clicked, this, &ImportLayoutEditor::onClear);
    connect(b.clearButton, &QPushButton::clicked, this, &ImportLayoutEditor::onClearAll);
    return b;
}

void ImportLayoutEditor::showEvent(QShowEvent* event)
{
    // By the time the window shows, its grid holds the stored layout: every
    // name in it is shown whole.
    itemGrid_->FitColumnsToTexts();
    QDialog::showEvent(event);
}

void ImportLayoutEditor::moveToNextRow()
{
    itemGrid_->FitColumnsToTexts(); // after an insert: the new name whole
    // std::min keeps the step inside the grid: with rows_ 20 and row 20 active, row 20 stays
    // active instead of moving past the last row.
    itemGrid_->SetActiveCell(2, std::min(rows_, itemGrid_->ActiveRow() + 1));
}
