/*
 * Edits the Excel column layout. Grid row r (1 to 20) pairs the label of worksheet column A to T
 * with the item field it feeds, and the list beside the grid offers the fields no row holds yet.
 * onInsert, onClear and onClearAll change the grid's field column, then rebuild the list from the
 * grid's current contents. Saving requires a row holding the PLU, writes all 20 rows under the
 * "Excel Format" section and closes the dialog.
 */
#include "import/ExcelLayoutDialog.h"

#include "core/IniFile.h"
#include "core/ProgramSettings.h"
#include "desktop/Seam.h"
#include "grid/CellFormat.h"
#include "grid/SpreadGrid.h"
#include "import/ImportLayouts.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {
const QString kSection = QStringLiteral("Excel Format");
constexpr int kRows = 20;

// FieldKey(0) gives "Field00" and FieldKey(19) gives "Field19". Index r-1 keeps grid row r,
// stored_[r-1] and the stored key aligned.
QString FieldKey(int index) { return QStringLiteral("Field%1").arg(index, 2, 10, QChar('0')); }
} // namespace

ExcelLayoutDialog::ExcelLayoutDialog(QWidget* parent)
    : ImportLayoutEditor(parent, QStringLiteral("frmSetExcel"), QStringLiteral("Excel Format Setting"),
                         QStringLiteral("Save the Format Setting"), QString(),
                         {QStringLiteral("Field"), QStringLiteral("Item")}, kRows)
{
    itemList_ = new QListWidget(Panel());
    itemList_->setObjectName(QStringLiteral("lstItem"));
    const EditButtons edit = MakeEditButtons(Panel());
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(edit.selectButton);
    buttons->addWidget(edit.unSelectButton);
    buttons->addWidget(edit.clearButton);
    buttons->addStretch();
    auto* body = new QHBoxLayout(Panel());
    body->addWidget(itemGrid_, 2);
    body->addLayout(buttons);
    body->addWidget(itemList_, 1);

    // Every opening starts from the file: unsaved changes die with the window.
    stored_ = LoadExcelFormat();
    FillExcelLayoutGrid();
    FillUnassignedFieldList();
}

void ExcelLayoutDialog::FillExcelLayoutGrid()
{
    itemGrid_->SetMaxRows(kRows);
    for (int r = 1; r <= kRows; ++r) {
        SetGridCell(*itemGrid_, QStringLiteral("%1 Column").arg(QChar('A' + r - 1)), QString(), r, 1);
        SetGridCell(*itemGrid_, stored_[std::size_t(r - 1)], QString(), r, 2);
    }
}

void ExcelLayoutDialog::fillList(const std::function<bool(const QString&)>& assigned)
{
    itemList_->clear();
    for (const QString& name : ImportFieldNames())
        if (!assigned(name))
            itemList_->addItem(name);
}

void ExcelLayoutDialog::FillUnassignedFieldList()
{
    // At opening the grid holds exactly stored_, so the stored copy answers; after any edit the
    // grid itself is searched instead.
    fillList([this](const QString& name) { return std::find(stored_.begin(), stored_.end(), name) != stored_.end(); });
}

void ExcelLayoutDialog::FillExcelFieldList()
{
    fillList([this](const QString& name) { return FindFieldInExcelGrid(name); });
}

bool ExcelLayoutDialog::FindFieldInExcelGrid(const QString& name) const
{
    for (int r = 1; r <= kRows; ++r)
        if (itemGrid_->Model()->CellValue(r, 2) == name)
            return true;
    return false;
}

void ExcelLayoutDialog::onInsert()
{
    // The topmost selected field is used, whatever order selectedItems returns them in. The list
    // shows only unassigned fields, so no field can enter two rows this way. A field it replaces
    // returns to the list when the list is rebuilt.
    int first = -1;
    for (QListWidgetItem* item : itemList_->selectedItems()) {
        const int row = itemList_->row(item);
        if (first < 0 || row < first)
            first = row;
    }
    if (first >= 0)
        SetGridCell(*itemGrid_, itemList_->item(first)->text(), QString(), itemGrid_->ActiveRow(), 2);
    // The cursor advances even when nothing was selected.
    moveToNextRow();
    FillExcelFieldList();
}

void ExcelLayoutDialog::onClear()
{
    SetGridCell(*itemGrid_, QString(), QString(), itemGrid_->ActiveRow(), 2);
    moveToNextRow();
    FillExcelFieldList();
}

void ExcelLayoutDialog::onClearAll()
{
    for (int r = 1; r <= kRows; ++r)
        SetGridCell(*itemGrid_, QString(), QString(), r, 2);
    FillExcelFieldList();
}

void ExcelLayoutDialog::onSave()
{
    // The test compares the grid's text with the exact literal "PLU No.".
    if (!FindFieldInExcelGrid(QStringLiteral("PLU No."))) {
        MsgBox(QStringLiteral("Can not save it. PLU is empty."), MsgButtons::OkOnly, MsgIcon::Critical);
        return;
    }
    // Empty rows are written too, so a row emptied here also loses the field it held in the file.
    for (int r = 1; r <= kRows; ++r)
        WriteIni(kSection, FieldKey(r - 1), itemGrid_->Model()->CellValue(r, 2), Settings().iniPath);
    MsgBox(QStringLiteral("The data has been Saved."));
    accept();
}
