/*
 * Edits the store name lines of ShopName, with no grid. LoadList shows the first stored row, or
 * empty boxes when the table is empty. Save inserts a row into an empty table and otherwise
 * overwrites every row. Delete and its check look only at whether any row exists.
 */
#include "editors/ShopNameEditor.h"

#include "db/DataAccess.h"
#include "desktop/ReportedDataAccess.h"
#include "editors/EditorValues.h"
#include "editors/EntryBoxes.h"

#include <QLabel>

ShopNameEditor::ShopNameEditor(Session& session, QWidget* parent)
    : ListEditor({QStringLiteral("frmInShopName"), QStringLiteral("Store Name"), false, {}, {}}, session, parent)
{
    line1_ = new EntryBox(QStringLiteral("txtcShopNa1"), 28, EntryPanel());
    line2_ = new EntryBox(QStringLiteral("txtcShopNa2"), 28, EntryPanel());
    AddEntryBox(QStringLiteral("Store Name-1"), line1_, 0);
    AddEntryBox(QStringLiteral("Store Name-2"), line2_, 1);
    // Column 2 and row 2 take the spare space, so the two boxes stay at the top left.
    EntryGrid().setColumnStretch(2, 1);
    EntryGrid().setRowStretch(2, 1);
    // Called after the boxes exist, since Load fills them through LoadList.
    Load();
}

void ShopNameEditor::LoadList()
{
    auto rs = Query(QStringLiteral("SELECT cShopNa1, cShopNa2 FROM ShopName"));
    if (rs->RecordCount() == 0) {
        ShowEmptyEntry();
        return;
    }
    // Only the first row is shown; any further rows are not read.
    rs->MoveFirst();
    line1_->setText(rs->Text(QStringLiteral("cShopNa1")));
    line2_->setText(rs->Text(QStringLiteral("cShopNa2")));
}

void ShopNameEditor::ShowEmptyEntry()
{
    line1_->clear();
    line2_->clear();
}

QWidget* ShopNameEditor::FirstBox() const
{
    return line1_;
}

bool ShopNameEditor::SaveRecord()
{
    // Both lines pass through StoredLine before they are written.
    const QString line1 = StoredLine(line1_->text());
    const QString line2 = StoredLine(line2_->text());
    if (!EntryIsStored())
        return ExecuteSql(QStringLiteral("INSERT INTO ShopName (cShopNa1, cShopNa2) VALUES (?, ?)"), {line1, line2});
    // The table holds one logical record: every row takes the lines.
    return ExecuteSql(QStringLiteral("UPDATE ShopName SET cShopNa1 = ?, cShopNa2 = ?"), {line1, line2});
}

bool ShopNameEditor::EntryIsStored()
{
    return Query(QStringLiteral("SELECT cShopNa1 FROM ShopName"))->RecordCount() > 0;
}

bool ShopNameEditor::DeleteStoredEntry()
{
    // No WHERE clause: every row goes, in line with the update that treats the table as one
    // record.
    return ExecuteSql(QStringLiteral("DELETE FROM ShopName"));
}

bool ShopNameEditor::EntryToDelete()
{
    return EntryIsStored();
}

ListEditor::DeleteTexts ShopNameEditor::DeleteMessages() const
{
    return {QStringLiteral("Do you really want to delete the data? "), QStringLiteral("Delete is cancelled.")};
}
