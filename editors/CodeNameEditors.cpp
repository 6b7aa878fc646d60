/*
 * Implements one list editor for a two-column table that holds a numeric code and a name. Two thin
 * subclasses use it, and they differ only in the CodeNameTable they pass: window and caption,
 * table and column names, box names, name width, grid titles and messages. The constructor builds
 * a two-digit code box and a name box, and connects the code box's Left signal to codeLeft, which
 * looks the code up and fills in the name. Every query starts from select(), so the table chosen
 * at construction decides every statement. Codes above kHighestCode are refused both on leaving
 * the box and on saving.
 */
#include "editors/CodeNameEditors.h"

#include "core/ByteText.h"
#include "db/DataAccess.h"
#include "db/NumberIndex.h"
#include "desktop/ReportedDataAccess.h"
#include "desktop/Seam.h"
#include "editors/EditorValues.h"
#include "editors/EntryBoxes.h"


namespace {

// Group names may be up to 20 bytes wide, which is the width the name box is built with.
const CodeNameTable kGroups = {
    "frmInGroupName",
    "Group Name",
    "GroupName",
    "cGroupCo",
    "cGroupNa",
    "mskcGroupCo",
    "txtcGroupNa",
    20,
    "Group Code",
    "Group Name",
    "Group",
    "Avaliable Group code is from 1 to 32.",
    "Can not save it. The Group Code is zero.",
    " Can not save it. The Group Name is not registered. ",
    " Do you really want to delete the data? ",
    "Delete is cancelled. ",
};

// Same layout as kGroups, but names are only 10 bytes wide, so the operator name box holds half as
// much.
const CodeNameTable kOperators = {
    "frmInOperatorName",
    "Operator",
    "OperatorName",
    "cOperaCo",
    "cOperaNa",
    "mskcOperaCo",
    "txtcOperaNa",
    10,
    "Operator No.",
    "Operator Name",
    "Operator",
    " The operator number can be inputted from 1 to 32.  ",
    " Can not save it. The operator number is zero. ",
    " Can not save it, because the Operator name is empty. ",
    " Do you really want to delete the data? ",
    " Delete is cancelled  ",
};

} // namespace

// t_ is a copy of the table, so the editor does not depend on the constant it was given after
// construction; the base class takes its window name, caption, grid titles and print title from
// the same table.
CodeNameEditor::CodeNameEditor(const CodeNameTable& table, Session& session, QWidget* parent)
    : ListEditor({table.window, table.caption, true, {table.codeTitle, table.nameTitle}, table.printTitle}, session, parent),
      t_(table)
{
    // Two digits are enough for the codes 1 to 32.
    code_ = new DigitBox(t_.codeBox, 2, EntryPanel());
    name_ = new EntryBox(t_.nameBox, t_.nameWidth, EntryPanel());
    AddEntryBox(t_.codeTitle, code_, 0);
    AddEntryBox(t_.nameTitle, name_, 1);
    EntryGrid().setColumnStretch(2, 1);
    // Only the code box reacts to being left; the changed flag from EntryBox::Left is passed on to
    // codeLeft.
    connect(code_, &EntryBox::Left, this, [this](bool changed) { Guarded([&] { codeLeft(changed); }); });
    Load();
}

QString CodeNameEditor::select() const
{
    // The trailing blank lets callers append ORDER BY or a key condition directly; for groups this
    // gives "SELECT cGroupCo, cGroupNa FROM GroupName ".
    return QStringLiteral("SELECT %1, %2 FROM %3 ").arg(t_.codeColumn, t_.nameColumn, t_.table);
}

QString CodeNameEditor::ListStatement(int order) const
{
    return select() + OrderBy(OrderColumns(order));
}

QStringList CodeNameEditor::OrderColumns(int order) const
{
    // Order 1 sorts by name and then by code, so rows with equal names stay in code order; any
    // other order sorts by code alone.
    return order == 1 ? QStringList{t_.nameColumn, t_.codeColumn} : QStringList{t_.codeColumn};
}

std::vector<GridColumnSource> CodeNameEditor::ListColumns() const
{
    return {{t_.codeColumn, QString(), {}}, {t_.nameColumn, QStringLiteral(" "), {}}};
}

void CodeNameEditor::DesignGrid(SpreadGrid& grid)
{
    grid.SetMaxCols(2);
    grid.Model()->SetColumnTitles({t_.codeTitle, t_.nameTitle});
    grid.SetColWidth(1, 12);
    grid.SetColWidth(2, 30);
}

int CodeNameEditor::RowOfEnteredKey() const
{
    const long long code = code_->Value();
    // Cells are compared by numeric value, so a stored " 5" matches a typed "5" or "05".
    return LastRowWhere(1, [code](const QString& cell) { return DigitsValue(cell) == code; });
}

void CodeNameEditor::ShowEmptyEntry()
{
    // " 0" is code zero, right-aligned in the two-digit box, which is where a new entry starts.
    code_->setText(QStringLiteral(" 0"));
    name_->setText(QString());
}

void CodeNameEditor::ShowStoredEntry(const QString& keyCell)
{
    // The key cell is matched at width 2, the width codes are stored with; if no record is found,
    // the boxes keep their text.
    auto rs = QueryCellKey(select(), t_.codeColumn, keyCell, 2);
    if (rs->RecordCount() == 0)
        return;
    rs->MoveFirst();
    code_->setText(rs->Text(t_.codeColumn));
    name_->setText(rs->Text(t_.nameColumn));
}

QWidget* CodeNameEditor::FirstBox() const
{
    return code_;
}

void CodeNameEditor::codeLeft(bool changed)
{
    const long long code = code_->Value();
    // A zero or blank code looks nothing up and leaves the name as it is.
    if (code <= 0)
        return;
    // A code above 32 gets the range message and is reset to " 0"; focus goes back to the box only
    // if it is still enabled.
    if (code > kHighestCode) {
        MsgBox(t_.rangeMessage, MsgButtons::OkOnly, MsgIcon::Information);
        code_->setText(QStringLiteral(" 0"));
        if (code_->isEnabled())
            code_->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The same code left again keeps what has been typed for it.
    if (!changed)
        return;
    auto rs = QueryKey(select(), t_.codeColumn, code, 2);
    // An unknown code clears the name so a new entry can be typed; a stored code shows its name.
    if (rs->RecordCount() == 0) {
        name_->setText(QString());
        return;
    }
    rs->MoveFirst();
    name_->setText(rs->Text(t_.nameColumn));
}

bool CodeNameEditor::SaveRecord()
{
    const long long code = code_->Value();
    // StoredLine turns an empty or blank-only name into a single blank before the checks run.
    const QString name = StoredLine(name_->text());
    if (code <= 0) {
        Refuse(t_.zeroMessage);
        return false;
    }
    if (code > kHighestCode) {
        MsgBox(t_.rangeMessage, MsgButtons::OkOnly, MsgIcon::Information);
        return false;
    }
    // TrimBlanks is needed because StoredLine already replaced an empty name with one blank, which
    // would otherwise pass this test.
    if (TrimBlanks(name).isEmpty()) {
        Refuse(t_.emptyNameMessage);
        return false;
    }
    // Code 7 is stored as " 7".
    const QString key = StoredNumber(code, 2);
    if (!EntryIsStored())
        return ExecuteSql(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)").arg(t_.table, t_.codeColumn, t_.nameColumn),
                          {key, name});
    // An update rewrites only the name and matches the row by the code's numeric value, not its
    // text, so the stored key stays as it is.
    const sqldb::NumberCondition stored = sqldb::NumberIs(t_.codeColumn, code);
    return ExecuteSql(QStringLiteral("UPDATE %1 SET %2 = ? WHERE ").arg(t_.table, t_.nameColumn) + stored.sql,
                      QVariantList{name} + stored.params);
}

bool CodeNameEditor::EntryIsStored()
{
    // SaveRecord decides between insert and update from this query against the table, not from the
    // grid.
    return QueryKey(select(), t_.codeColumn, code_->Value(), 2)->RecordCount() > 0;
}

bool CodeNameEditor::DeleteStoredEntry()
{
    const sqldb::NumberCondition stored = sqldb::NumberIs(t_.codeColumn, code_->Value());
    return ExecuteSql(QStringLiteral("DELETE FROM %1 WHERE ").arg(t_.table) + stored.sql, stored.params);
}

bool CodeNameEditor::EntryToDelete()
{
    // Unlike the department editor, any stored code can be deleted.
    return EntryIsStored();
}

ListEditor::DeleteTexts CodeNameEditor::DeleteMessages() const
{
    // Only the question and the cancel text are given; there is no deleted notice.
    return {t_.deleteQuestion, t_.deleteCancelled};
}

GroupEditor::GroupEditor(Session& session, QWidget* parent) : CodeNameEditor(kGroups, session, parent) {}

OperatorEditor::OperatorEditor(Session& session, QWidget* parent) : CodeNameEditor(kOperators, session, parent) {}
