#include "import/ExcelLayoutDialog.h"

#include "core/IniFile.h"
#include "core/ProgramSettings.h"
#include "core/Seam.h"
#include "grid/CellFormat.h"
#include "grid/ColumnTitles.h"
#include "grid/SpreadGrid.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {
const QString kSection = QStringLiteral("Excel Format");
constexpr int kRows = 20;

QString FieldKey(int index) { return QStringLiteral("Field%1").arg(index, 2, 10, QChar('0')); }
} // namespace

frmSetExcel::frmSetExcel(QWidget* parent)
    : ImportLayoutEditor(parent, QStringLiteral("frmSetExcel"), QStringLiteral("Excel Format Setting"),
                         QStringLiteral("Save the Format Setting"), QString(),
                         {QStringLiteral("Field"), QStringLiteral("Item")}, kRows)
{
    lstItem_ = new QListWidget(Panel());
    lstItem_->setObjectName(QStringLiteral("lstItem"));
    const EditButtons edit = MakeEditButtons(Panel());
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(edit.cmdSelect);
    buttons->addWidget(edit.cmdUnSelect);
    buttons->addWidget(edit.cmdClear);
    buttons->addStretch();
    auto* body = new QHBoxLayout(Panel());
    body->addWidget(vaItemList_, 2);
    body->addLayout(buttons);
    body->addWidget(lstItem_, 1);

    // Every opening starts from the file: unsaved changes die with the window.
    for (int i = 0; i < kRows; ++i)
        ExcelFields[std::size_t(i)] = ReadIni(kSection, FieldKey(i), IniPath);
    FillExcelLayoutGrid();
    FillUnassignedFieldList();
}

void frmSetExcel::FillExcelLayoutGrid()
{
    vaItemList_->SetMaxRows(kRows);
    for (int r = 1; r <= kRows; ++r) {
        SetGridCell(*vaItemList_, QStringLiteral("%1 Column").arg(QChar('A' + r - 1)), QString(), r, 1);
        SetGridCell(*vaItemList_, ExcelFields[std::size_t(r - 1)], QString(), r, 2);
    }
}

void frmSetExcel::fillList(const std::function<bool(const QString&)>& assigned)
{
    lstItem_->clear();
    for (const QString& name : ImportColTitles)
        if (!assigned(name))
            lstItem_->addItem(name);
}

void frmSetExcel::FillUnassignedFieldList()
{
    fillList([](const QString& name) { return std::find(ExcelFields.begin(), ExcelFields.end(), name) != ExcelFields.end(); });
}

void frmSetExcel::FillExcelFieldList()
{
    fillList([this](const QString& name) { return FindFieldInExcelGrid(name); });
}

bool frmSetExcel::FindFieldInExcelGrid(const QString& name) const
{
    for (int r = 1; r <= kRows; ++r)
        if (vaItemList_->Model()->CellValue(r, 2) == name)
            return true;
    return false;
}

void frmSetExcel::onInsert()
{
    int first = -1;
    for (QListWidgetItem* item : lstItem_->selectedItems()) {
        const int row = lstItem_->row(item);
        if (first < 0 || row < first)
            first = row;
    }
    if (first >= 0)
        SetGridCell(*vaItemList_, lstItem_->item(first)->text(), QString(), vaItemList_->ActiveRow(), 2);
    moveToNextRow();
    FillExcelFieldList();
}

void frmSetExcel::onClear()
{
    SetGridCell(*vaItemList_, QString(), QString(), vaItemList_->ActiveRow(), 2);
    moveToNextRow();
    FillExcelFieldList();
}

void frmSetExcel::onClearAll()
{
    for (int r = 1; r <= kRows; ++r)
        SetGridCell(*vaItemList_, QString(), QString(), r, 2);
    FillExcelFieldList();
}

void frmSetExcel::onSave()
{
    if (!FindFieldInExcelGrid(QStringLiteral("PLU No."))) {
        MsgBox(QStringLiteral("Can not save it. PLU is empty."), MsgButtons::OkOnly, MsgIcon::Critical);
        return;
    }
    for (int r = 1; r <= kRows; ++r)
        WriteIni(kSection, FieldKey(r - 1), vaItemList_->Model()->CellValue(r, 2), IniPath);
    LoadExcelFormat();
    MsgBox(QStringLiteral("The data has been Saved."));
    accept();
}
