/*
 * Edits ItemMaster item records as a ListEditor, with an extra Setting button on the browse bar
 * that opens the print column dialog. buildBoxes lays out nine value boxes and ten text lines and
 * connects the PLU box's Left signal to pluLeft. pluLeft shows a stored item, or blanks the form
 * for a new one unless Copy is checked. The list is read through ListSelect, with the text lines
 * named in ListLateColumns, and amounts are stored as scaled digit text but shown through
 * ShortDecimal. SaveRecord checks the PLU, the name and both amounts before inserting or updating
 * every column, and PrintGridNow hides columns according to the print setting only while it
 * prints.
 */
#include "editors/ItemEditor.h"

#include "core/ByteText.h"
#include "core/Settings.h"
#include "db/DataAccess.h"
#include "db/ItemColumns.h"
#include "db/NumberIndex.h"
#include "db/Recordset.h"
#include "desktop/ReportedDataAccess.h"
#include "desktop/Seam.h"
#include "editors/EditorValues.h"
#include "editors/EntryBoxes.h"
#include "editors/ItemPrintColumnsDialog.h"
#include "grid/ItemListColumns.h"

#include <QCheckBox>
#include <QLabel>
#include <QStyle>
#include <QToolButton>

namespace {

// The list reads only the columns that the grid shows: a shop's whole table
// is listed at once. Its ten text lines are most of an item's bytes, so they
// are read by rowid for the rows shown (see ListLateColumns).
QString ListSelect()
{
    // rowid comes first in the select; every grid column whose name does not start with cIngre
    // follows it.
    QStringList columns{QStringLiteral("rowid")};
    for (const ItemColumn& column : ItemGridColumns())
        if (!column.name.startsWith(QLatin1String("cIngre")))
            columns << column.name;
    return QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ItemMaster ");
}

// These are the box texts a new item starts with: price with two decimals, tare with three.
const QString kEmptyPrice = QStringLiteral("   0.00");
const QString kEmptyTare = QStringLiteral(" 0.000");

// A stored number of hundredths or thousandths as the grid and the boxes
// show it.
QVariant scaledForShow(const QVariant& stored, int decimals)
{
    // DigitsValue skips the stored blanks, so "  1250" gives 1250, which ShortDecimal shows as
    // "12.5" at 2 decimals.
    return ShortDecimal(DigitsValue(stored.toString()), decimals);
}

} // namespace

ItemEditor::ItemEditor(Session& session, QWidget* parent)
    : ListEditor({QStringLiteral("frmInItemMaster"), QStringLiteral("PLU Data"), true,
                  {QStringLiteral("PLU No."), QStringLiteral("Commodity-1"), QStringLiteral("Item Code")},
                  QStringLiteral("PLU DATA")},
                 session, parent)
{
    // Clicking the button opens the print column dialog through ShowPrintSetting.
    QToolButton* setting =
        AddBrowseButton(QStringLiteral("cmdPSet"), QStringLiteral("Setting"), QStringLiteral("Set the print"));
    setting->setIcon(style()->standardIcon(QStyle::SP_FileDialogListView));
    connect(setting, &QToolButton::clicked, this, &ItemEditor::ShowPrintSetting);
    buildBoxes();
    Load();
}

void ItemEditor::buildBoxes()
{
    QWidget* panel = EntryPanel();
    // The digit box widths match the widths SaveRecord stores with: PLU 5, item code 6, group 2,
    // and shelf days and department 3 each.
    plu_ = new DigitBox(QStringLiteral("mskcPluNumb"), 5, panel);
    copy_ = new QCheckBox(QStringLiteral("Copy"), panel);
    copy_->setObjectName(QStringLiteral("chkCopy"));
    name1_ = new EntryBox(QStringLiteral("txtcItmNam1"), 28, panel);
    name2_ = new EntryBox(QStringLiteral("txtcItmNam2"), 28, panel);
    itemCode_ = new DigitBox(QStringLiteral("mskcItmCode"), 6, panel);
    group_ = new DigitBox(QStringLiteral("mskcGroupCo"), 2, panel);
    // Seven bytes are enough for the largest allowed price, "9999.99"; the six-byte tare box fits
    // "99.999".
    price_ = new EntryBox(QStringLiteral("txtUnitP"), 7, panel);
    // A price or tare box left empty gets this default text through EntryBox::LeaveText.
    price_->SetDefaultText(QStringLiteral("  0.00"));
    shelfDays_ = new DigitBox(QStringLiteral("mskcShelfDt"), 3, panel);
    tare_ = new EntryBox(QStringLiteral("txtTare"), 6, panel);
    tare_->SetDefaultText(kEmptyTare);
    depart_ = new DigitBox(QStringLiteral("mskcDepartC"), 3, panel);
    for (int k = 1; k <= 10; ++k)
        texts_[std::size_t(k - 1)] = new EntryBox(QStringLiteral("txtcIngre%1").arg(k, 2, 10, QLatin1Char('0')), 56, panel);

    // The boxes take few rows so that the list above them shows many: the
    // item's own values three to a column, then its ten text lines five to
    // a column; reading down each column keeps the entry order.
    const struct {
        const char* caption;
        QWidget* box;
    } values[] = {{"PLU No.", plu_},        {"Commodity-1", name1_}, {"Commodity-2", name2_},
                  {"Item Code", itemCode_}, {"Group Code", group_},  {"Unit Price", price_},
                  {"Valid Day", shelfDays_}, {"Tare", tare_},         {"Depart No.", depart_}};
    constexpr int kValueRows = 3;
    constexpr int kTextRows = 5;
    // Grid columns: caption and box of each value column, Copy beside the
    // PLU number; the text columns start under the first and the second.
    const int valueColumn[] = {0, 3, 5};
    // i % 3 gives the row and i / 3 picks the column: Item Code (i = 3) goes to row 0, grid column
    // 3, and Depart No. (i = 8) to row 2, column 5.
    for (int i = 0; i < 9; ++i)
        AddEntryBox(QString::fromLatin1(values[i].caption), values[i].box, i % kValueRows,
                    valueColumn[i / kValueRows]);
    EntryGrid().addWidget(copy_, 0, 2);
    // Text-1 to Text-5 take rows 3 to 7 in column 0, and Text-6 to Text-10 take the same rows in
    // column 3; for example, Text-7 (k = 6) lands at row 4, column 3.
    for (int k = 0; k < 10; ++k)
        AddEntryBox(QStringLiteral("Text-%1").arg(k + 1), texts_[std::size_t(k)], kValueRows + k % kTextRows,
                    k < kTextRows ? 0 : 3, k < kTextRows ? 2 : 3);
    // Grid columns 1 and 4 take up any spare width.
    EntryGrid().setColumnStretch(1, 1);
    EntryGrid().setColumnStretch(4, 1);

    // Only the PLU box reacts to being left.
    connect(plu_, &EntryBox::Left, this, [this](bool changed) { Guarded([&] { pluLeft(changed); }); });
}

QString ItemEditor::ListStatement(int order) const
{
    return ListSelect() + OrderBy(OrderColumns(order));
}

// Order 1 sorts by first name and order 2 by item code; both fall back to the PLU, and any other
// order sorts by PLU alone.
QStringList ItemEditor::OrderColumns(int order) const
{
    const QString key = QStringLiteral("cPluNumb");
    switch (order) {
    case 1:
        return {QStringLiteral("cItmNam1"), key};
    case 2:
        return {QStringLiteral("cItmCode"), key};
    default:
        return {key};
    }
}

std::vector<GridColumnSource> ItemEditor::ListColumns() const
{
    std::vector<GridColumnSource> columns;
    // Each column's format decides how it is shown: Hundredths with 2 decimals, Thousandths with
    // 3, and every other column as stored.
    for (const ItemColumn& column : ItemGridColumns()) {
        switch (column.format) {
        case ItemValueFormat::Hundredths:
            columns.push_back({column.name, QString(), [](const QVariant& v) { return scaledForShow(v, 2); }});
            break;
        case ItemValueFormat::Thousandths:
            columns.push_back({column.name, QString(), [](const QVariant& v) { return scaledForShow(v, 3); }});
            break;
        default:
            columns.push_back({column.name, QString(), {}});
        }
    }
    return columns;
}

LateColumns ItemEditor::ListLateColumns() const
{
    // Names the ten text columns of ItemMaster, with cPluNumb as the check column.
    LateColumns late;
    late.table = QStringLiteral("ItemMaster");
    for (int k = 1; k <= 10; ++k)
        late.columns << ItemTextColumn(k);
    late.check = QStringLiteral("cPluNumb");
    return late;
}

void ItemEditor::DesignGrid(SpreadGrid& grid)
{
    const auto& columns = ItemGridColumns();
    // Grid columns are numbered from 1, so grid column c takes ItemGridColumns entry c - 1.
    grid.SetMaxCols(int(columns.size()));
    GridModel& model = *grid.Model();
    for (int c = 1; c <= int(columns.size()); ++c) {
        const ItemColumn& column = columns[std::size_t(c - 1)];
        model.SetColumnTitle(c, column.title);
        model.SetColumnFormat(c, GridFormatOf(column.format));
        grid.SetColWidth(c, column.width);
    }
}

int ItemEditor::KeyColumn() const
{
    // The PLU column is looked up by name rather than assumed to be column 1; RowOfEnteredKey
    // searches this column.
    return ItemGridColumnOf(QStringLiteral("cPluNumb"));
}

int ItemEditor::RowOfEnteredKey() const
{
    const long long plu = plu_->Value();
    // Cells are compared by numeric value, so "   12" matches a typed "12".
    return LastRowWhere(KeyColumn(), [plu](const QString& cell) { return DigitsValue(cell) == plu; });
}

void ItemEditor::ShowEmptyEntry()
{
    // Each zero is right-aligned in its box's width; the department is set only here, so
    // showNewItem leaves it alone.
    plu_->setText(QStringLiteral("    0"));
    depart_->setText(QStringLiteral("  0"));
    showNewItem();
}

void ItemEditor::showNewItem()
{
    name1_->clear();
    name2_->clear();
    group_->setText(QStringLiteral(" 0"));
    itemCode_->setText(QStringLiteral("     0"));
    shelfDays_->setText(QStringLiteral("  0"));
    price_->setText(kEmptyPrice);
    tare_->setText(kEmptyTare);
    for (EntryBox* text : texts_)
        text->clear();
}

void ItemEditor::showItem(const Recordset& rs)
{
    name1_->setText(rs.Text(QStringLiteral("cItmNam1")));
    name2_->setText(rs.Text(QStringLiteral("cItmNam2")));
    group_->setText(rs.Text(QStringLiteral("cGroupCo")));
    itemCode_->setText(rs.Text(QStringLiteral("cItmCode")));
    // Price and tare are stored as scaled digits and shown in short form: a stored 1250 becomes
    // "12.5", and a tare of 1500 becomes "1.5".
    price_->setText(ShortDecimal(DigitsValue(rs.Text(QStringLiteral("cUnitPri"))), 2));
    shelfDays_->setText(rs.Text(QStringLiteral("cShelfDt")));
    tare_->setText(ShortDecimal(DigitsValue(rs.Text(QStringLiteral("cTareWei"))), 3));
    depart_->setText(rs.Text(QStringLiteral("cDepartC")));
    for (int k = 1; k <= 10; ++k)
        texts_[std::size_t(k - 1)]->setText(rs.Text(ItemTextColumn(k)));
}

void ItemEditor::ShowStoredEntry(const QString& keyCell)
{
    // showItem also reads the ten text lines, so this query uses ItemRecordSelect instead of
    // ListSelect.
    auto rs = QueryCellKey(ItemRecordSelect(), QStringLiteral("cPluNumb"), keyCell, 5);
    if (rs->RecordCount() == 0)
        return;
    rs->MoveFirst();
    plu_->setText(rs->Text(QStringLiteral("cPluNumb")));
    showItem(*rs);
}

QWidget* ItemEditor::FirstBox() const
{
    return plu_;
}

void ItemEditor::pluLeft(bool changed)
{
    const long long plu = plu_->Value();
    // A blank or zero number looks nothing up; the same number left again
    // keeps what has been typed for it.
    if (plu <= 0 || !changed)
        return;
    auto rs = QueryKey(ItemRecordSelect(), QStringLiteral("cPluNumb"), plu, 5);
    if (rs->RecordCount() > 0) {
        rs->MoveFirst();
        showItem(*rs);
    } else if (!copy_->isChecked()) {
        showNewItem(); // the department stays
    }
}

bool ItemEditor::SaveRecord()
{
    const long long plu = plu_->Value();
    if (plu <= 0) {
        Refuse(QStringLiteral(" Can not save it. The PLU number is zero. "));
        return false;
    }
    const QString name1 = StoredLine(name1_->text());
    // StoredLine turns an empty name into one blank, so the blanks must be trimmed before testing
    // for emptiness.
    if (TrimBlanks(name1).isEmpty()) {
        Refuse(QStringLiteral(" Can not save it. The item name is empty. "));
        return false;
    }
    // The price uses 2 decimals in a 6-character column, so the largest is 999999 hundredths, or
    // 9999.99.
    const std::optional<QString> price =
        storedAmount(price_->text(), {2, 6, QStringLiteral(" Can not save it. The unit price must be a decimal number such as 12.50. "),
                                      QStringLiteral(" Can not save it. The unit price must be from 0 to 9999.99. ")});
    if (!price)
        return false;
    // The tare uses 3 decimals in a 5-character column, so the largest is 99999 thousandths, or
    // 99.999.
    const std::optional<QString> tare =
        storedAmount(tare_->text(), {3, 5, QStringLiteral(" Can not save it. The tare must be a decimal number such as 1.500. "),
                                     QStringLiteral(" Can not save it. The tare must be from 0 to 99.999. ")});
    if (!tare)
        return false;

    // Every column but the key, in the table's order, as stored.
    QStringList columns{QStringLiteral("cItmNam1"), QStringLiteral("cItmNam2"), QStringLiteral("cGroupCo"),
                        QStringLiteral("cItmCode"), QStringLiteral("cUnitPri"), QStringLiteral("cShelfDt"),
                        QStringLiteral("cNativeC"), QStringLiteral("cTareWei"), QStringLiteral("cTitleNo"),
                        QStringLiteral("cShelfTm"), QStringLiteral("cDatePrn"), QStringLiteral("cImageNo")};
    // values must stay in the same order as columns; fixed values fill the columns this editor has
    // no box for.
    QVariantList values{name1,
                        StoredLine(name2_->text()),
                        StoredNumber(group_->Value(), 2),
                        StoredNumber(itemCode_->Value(), 6),
                        *price,
                        StoredNumber(shelfDays_->Value(), 3),
                        QStringLiteral("  0"),
                        *tare,
                        QStringLiteral(" 0"),
                        QStringLiteral(" 0"),
                        QStringLiteral("0"),
                        QStringLiteral(" 0")};
    // The ten text lines follow cImageNo; a blank line is stored as one blank.
    for (int k = 1; k <= 10; ++k) {
        columns << ItemTextColumn(k);
        values << StoredLine(texts_[std::size_t(k - 1)]->text());
    }
    columns << QStringLiteral("cDepartC") << QStringLiteral("cSelectF");
    // cSelectF is always written as "O".
    values << StoredNumber(depart_->Value(), 3) << QStringLiteral("O");

    if (!EntryIsStored()) {
        columns.prepend(QStringLiteral("cPluNumb"));
        values.prepend(StoredNumber(plu, 5));
        // After the PLU is prepended there are 25 columns, so marks is 24 copies of "?, " followed
        // by a final "?".
        const QString marks = QStringLiteral("?, ").repeated(int(columns.size()) - 1) + QStringLiteral("?");
        return ExecuteSql(QStringLiteral("INSERT INTO ItemMaster (") + columns.join(QStringLiteral(", ")) +
                              QStringLiteral(") VALUES (") + marks + QStringLiteral(")"),
                          values);
    }
    const sqldb::NumberCondition stored = sqldb::NumberIs(QStringLiteral("cPluNumb"), plu);
    // The join produces "cItmNam1 = ?, …, cSelectF = ?", and the key condition's parameters come
    // after the values in the same order.
    return ExecuteSql(QStringLiteral("UPDATE ItemMaster SET ") + columns.join(QStringLiteral(" = ?, ")) +
                          QStringLiteral(" = ? WHERE ") + stored.sql,
                      values + stored.params);
}

std::optional<QString> ItemEditor::storedAmount(const QString& typed, const AmountRule& rule)
{
    // What is not a plain decimal number would be stored as another number
    // (the digits before the first other character): a wrong price on the
    // label.
    const std::optional<QString> plain = PlainDecimal(typed);
    if (!plain) {
        Refuse(rule.notANumber);
        return std::nullopt;
    }
    // A number that does not fit its column would reach the scale cut to
    // its last digits.
    std::optional<QString> stored = ScaledField(*plain, rule.decimals, rule.width);
    if (!stored)
        Refuse(rule.outOfRange);
    // By the time this returns with no value, Refuse has already been called, so SaveRecord only
    // needs to return false.
    return stored;
}

bool ItemEditor::EntryIsStored()
{
    // Only the key column is selected; the result decides between insert and update.
    return QueryKey(QStringLiteral("SELECT cPluNumb FROM ItemMaster "), QStringLiteral("cPluNumb"), plu_->Value(), 5)
               ->RecordCount() > 0;
}

bool ItemEditor::DeleteStoredEntry()
{
    const sqldb::NumberCondition stored = sqldb::NumberIs(QStringLiteral("cPluNumb"), plu_->Value());
    // The row is matched by the PLU's numeric value, as in the update.
    return ExecuteSql(QStringLiteral("DELETE FROM ItemMaster WHERE ") + stored.sql, stored.params);
}

bool ItemEditor::EntryToDelete()
{
    return EntryIsStored();
}

ListEditor::DeleteTexts ItemEditor::DeleteMessages() const
{
    return {QStringLiteral(" Do you really want to delete the data?"), QStringLiteral("Delete is cancelled.")};
}

void ItemEditor::OnGridDoubleClick(int col, int row)
{
    RowDisplay(col, row);
    InputFlow();
}

void ItemEditor::PrintGridNow()
{
    SpreadGrid& grid = *Grid();
    const QString setting = ItemPrintSetting();
    // Character k - 1 of the setting decides column k: "1" shows it, and any other character hides
    // it, as does a position beyond the end of a setting shorter than 20.
    for (int k = 1; k <= 20; ++k)
        grid.SetColHidden(k, setting.mid(k - 1, 1) != QLatin1String("1"));
    // Every column shows again, whatever became of the print.
    struct ShowAll {
        SpreadGrid& grid;
        ~ShowAll()
        {
            for (int k = 1; k <= 20; ++k)
                grid.SetColHidden(k, false);
        }
    } showAll{grid};
    // ShowAll's destructor runs after the base print, whether it returns or throws.
    ListEditor::PrintGridNow();
}

void ItemEditor::ShowPrintSetting()
{
    ItemPrintColumnsDialog dialog(this);
    // The dialog is run modally through Seam, and nothing is read back from it here.
    Seam().execModal(dialog);
}
