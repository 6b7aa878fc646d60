#pragma once
// The columns of an item (ItemMaster) as the lists show them, the sends read
// them and the export writes them: one table, so that a list, a send and an
// export never disagree on a column's name, place, title, width or format.
#include <QString>
#include <QStringList>
#include <array>

// How a stored value is shown. Every value is stored as text; prices are
// stored in hundredths and tares in thousandths.
enum class ItemValueFormat {
    Mark,        // the selection mark ("O" or empty)
    Text,        // a name or a text line
    Whole,       // a whole number
    Hundredths,  // shown with two decimals
    Thousandths, // shown with three decimals
};

struct ItemColumn {
    QString name;   // the column of ItemMaster
    QString title;  // the title over the item grid's column (and the import field's name)
    double width;   // in characters of the grid's font
    ItemValueFormat format;
};

// The twenty columns of the item grid, in its order: the mark, the
// department, the PLU number, two names, group, item code, price, shelf
// life, tare and the ten text lines. Column c of the grid is element c - 1.
const std::array<ItemColumn, 20>& ItemGridColumns();
// Their titles in the same order.
QStringList ItemGridTitles();
// The grid column (from 1) that shows the ItemMaster column name; 0 when none.
int ItemGridColumnOf(const QString& name);
// "cIngre01" .. "cIngre10": the column of text line k (1 to 10).
QString ItemTextColumn(int k);

// The item titles in the order of the print setting, which spells the PLU
// number "Plu No." and puts the department after the tare.
const std::array<QString, 20>& ItemSettingTitles();

// Every column of an item record, in the table's order.
const QStringList& ItemRecordColumns();
// "SELECT <every column of an item record> FROM ItemMaster " (a WHERE or an
// ORDER BY may follow).
const QString& ItemRecordSelect();
