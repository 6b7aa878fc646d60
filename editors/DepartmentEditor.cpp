/*
 * Edits the DepartmentName table (department numbers, names and descriptions) as a ListEditor. The
 * constructor builds a three-digit number box that right-aligns every entry, a 20-byte name box
 * and a 50-byte description box. It connects the number box's Left signal to numberLeft, which
 * looks the number up and fills in the other two boxes. Rows are found, updated and deleted by the
 * number's numeric value, and the number is written back as three right-aligned characters.
 * EntryToDelete keeps department 0 from being deleted, and OnUnload reloads the department list
 * when the window goes.
 */
#include "editors/DepartmentEditor.h"

#include "core/ByteText.h"
#include "db/DataAccess.h"
#include "db/DatabaseFile.h"
#include "db/NumberIndex.h"
#include "db/Recordset.h"
#include "desktop/ReportedDataAccess.h"
#include "editors/EditorValues.h"
#include "editors/EntryBoxes.h"


namespace {
// Every department query starts from this text; the trailing blank lets ORDER BY or a key
// condition follow.
const QString kSelect = QStringLiteral("SELECT cDepartC, cDepName, cDepDesc FROM DepartName ");
}

DepartmentEditor::DepartmentEditor(Session& session, QWidget* parent)
    : ListEditor({QStringLiteral("frmInDepart"), QStringLiteral("Depart Registration"), true,
                  {QStringLiteral("Depart No."), QStringLiteral("Depart Name")}, QStringLiteral("Depart")},
                 session, parent)
{
    number_ = new DigitBox(QStringLiteral("mskcDepartC"), 3, EntryPanel());
    // Because every entry is aligned, a blank or zero number is also right-aligned on leaving: "0"
    // becomes "  0" and a blank becomes three blanks.
    number_->SetAlignsEveryEntry(true);
    name_ = new EntryBox(QStringLiteral("txtcDepName"), 20, EntryPanel());
    description_ = new EntryBox(QStringLiteral("txtcDepDesc"), 50, EntryPanel());
    AddEntryBox(QStringLiteral("Depart No."), number_, 0);
    AddEntryBox(QStringLiteral("Depart Name"), name_, 1);
    AddEntryBox(QStringLiteral("Description"), description_, 2);
    EntryGrid().setColumnStretch(2, 1);
    connect(number_, &EntryBox::Left, this, [this](bool changed) { Guarded([&] { numberLeft(changed); }); });
    Load();
}

QString DepartmentEditor::ListStatement(int order) const
{
    return kSelect + OrderBy(OrderColumns(order));
}

QStringList DepartmentEditor::OrderColumns(int order) const
{
    const QString key = QStringLiteral("cDepartC");
    // Order 1 sorts by name and then by number; any other order sorts by number.
    return order == 1 ? QStringList{QStringLiteral("cDepName"), key} : QStringList{key};
}

std::vector<GridColumnSource> DepartmentEditor::ListColumns() const
{
    return {{QStringLiteral("cDepartC"), QString(), {}},
            {QStringLiteral("cDepName"), QString(), {}},
            {QStringLiteral("cDepDesc"), QString(), {}}};
}

void DepartmentEditor::DesignGrid(SpreadGrid& grid)
{
    grid.SetMaxCols(3);
    grid.Model()->SetColumnTitles({QStringLiteral("Depart No."), QStringLiteral("Depart Name"), QStringLiteral("Description")});
    // Only the number column gets a number format; name and description stay text.
    grid.Model()->SetColumnFormat(1, {GridColumnFormat::Kind::Number, 0});
    grid.SetColWidth(1, 20.62);
    grid.SetColWidth(2, 24.62);
    grid.SetColWidth(3, 45.85);
}

int DepartmentEditor::RowOfEnteredKey() const
{
    const long long number = number_->Value();
    // Cells are compared by numeric value, so "  7" in the grid matches a typed "7".
    return LastRowWhere(1, [number](const QString& cell) { return DigitsValue(cell) == number; });
}

void DepartmentEditor::ShowEmptyEntry()
{
    // Unlike the other editors, a new entry starts with an empty number box rather than a zero.
    number_->clear();
    name_->clear();
    description_->clear();
}

// Shared by ShowStoredEntry and numberLeft; it leaves the number box alone, so what the user typed
// there stays.
void DepartmentEditor::showDepartment(const Recordset& rs)
{
    name_->setText(rs.Text(QStringLiteral("cDepName")));
    description_->setText(rs.Text(QStringLiteral("cDepDesc")));
}

void DepartmentEditor::ShowStoredEntry(const QString& keyCell)
{
    // The key cell is matched at width 3, the stored width of the number.
    auto rs = QueryCellKey(kSelect, QStringLiteral("cDepartC"), keyCell, 3);
    if (rs->RecordCount() == 0)
        return;
    rs->MoveFirst();
    number_->setText(rs->Text(QStringLiteral("cDepartC")));
    showDepartment(*rs);
}

QWidget* DepartmentEditor::FirstBox() const
{
    return number_;
}

void DepartmentEditor::numberLeft(bool changed)
{
    // The same number left again keeps what has been typed for it.
    if (!changed)
        return;
    // Zero is looked up like any other number, since department 0 is a stored row.
    auto rs = QueryKey(kSelect, QStringLiteral("cDepartC"), number_->Value(), 3);
    // An unknown number clears the name and description for a new entry.
    if (rs->RecordCount() == 0) {
        name_->clear();
        description_->clear();
        return;
    }
    rs->MoveFirst();
    showDepartment(*rs);
}

bool DepartmentEditor::SaveRecord()
{
    // Only a blank number is refused; a typed 0 passes, so department 0 can be saved and renamed.
    if (TrimBlanks(number_->text()).isEmpty()) {
        Refuse(QStringLiteral(" Can not save it. The department number is empty. "));
        return false;
    }
    // Only an empty name is refused; the name and description are stored exactly as typed.
    if (name_->text().isEmpty()) {
        Refuse(QStringLiteral("  Can not save it. The department name is empty.  "));
        return false;
    }
    // DigitsValue skips blanks, so "0 7" and "07" both read as 7, which is stored as "  7".
    const long long number = number_->Value();
    // Stored right-aligned whatever was typed, so that the text order of the
    // codes stays their numeric order ("007" would sort before "  5").
    const QString code = StoredNumber(number, 3);
    if (!EntryIsStored())
        return ExecuteSql(QStringLiteral("INSERT INTO DepartName (cDepartC, cDepName, cDepDesc) VALUES (?, ?, ?)"),
                          {code, name_->text(), description_->text()});
    const sqldb::NumberCondition stored = sqldb::NumberIs(QStringLiteral("cDepartC"), number);
    // The update also rewrites cDepartC with the aligned text, so a row is always left in the
    // three-character form; the row is matched by numeric value through NumberIs.
    return ExecuteSql(QStringLiteral("UPDATE DepartName SET cDepartC = ?, cDepName = ?, cDepDesc = ? WHERE ") + stored.sql,
                      QVariantList{code, name_->text(), description_->text()} + stored.params);
}

bool DepartmentEditor::EntryIsStored()
{
    // SaveRecord chooses insert or update from this query against the table.
    return QueryKey(kSelect, QStringLiteral("cDepartC"), number_->Value(), 3)->RecordCount() > 0;
}

bool DepartmentEditor::DeleteStoredEntry()
{
    // The row is matched by the number's value, like the update; EntryToDelete has already checked
    // that it exists.
    const sqldb::NumberCondition stored = sqldb::NumberIs(QStringLiteral("cDepartC"), number_->Value());
    return ExecuteSql(QStringLiteral("DELETE FROM DepartName WHERE ") + stored.sql, stored.params);
}

bool DepartmentEditor::EntryToDelete()
{
    // Department 0 stands for every department: it stays.
    return number_->Value() > 0 && EntryIsStored();
}

ListEditor::DeleteTexts DepartmentEditor::DeleteMessages() const
{
    // A third text, the deleted notice, is given here and by no other editor in this document.
    return {QStringLiteral(" Do you really want to delete the data? "), QStringLiteral(" Delete is cancelled.  "),
            QStringLiteral(" The data has been deleted.")};
}

void DepartmentEditor::OnUnload()
{
    // Reads the table again through DbSession(), so any saves and deletes made in this window are
    // included.
    LoadDepartmentList(DbSession());
}
