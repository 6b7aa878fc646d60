/*
 * Keeps the item column facts in static tables built on the first call: the twenty grid columns
 * with titles, widths and formats, the print setting's titles, and the record column list with the
 * SELECT made from it. The ten text lines are added by loops through ItemTextColumn and TextTitle,
 * so every list spells their names and titles alike.
 */
#include "db/ItemColumns.h"

namespace {

QString TextTitle(int k)
{
    return QStringLiteral("Text-%1").arg(k);
}

std::array<ItemColumn, 20> BuildGridColumns()
{
    using F = ItemValueFormat;
    // Only the first ten elements are listed here; elements 10 to 19 are filled by the loop below.
    std::array<ItemColumn, 20> columns{{
        {QStringLiteral("cSelectF"), QStringLiteral("Selected"), 8.58, F::Mark},
        {QStringLiteral("cDepartC"), QStringLiteral("Depart No."), 11.25, F::Whole},
        {QStringLiteral("cPluNumb"), QStringLiteral("PLU No."), 9.00, F::Whole},
        {QStringLiteral("cItmNam1"), QStringLiteral("Commodity-1"), 28.50, F::Text},
        {QStringLiteral("cItmNam2"), QStringLiteral("Commodity-2"), 28.25, F::Text},
        {QStringLiteral("cGroupCo"), QStringLiteral("Group Code"), 9.83, F::Whole},
        {QStringLiteral("cItmCode"), QStringLiteral("Item Code"), 8.83, F::Whole},
        {QStringLiteral("cUnitPri"), QStringLiteral("Unit Price"), 9.00, F::Hundredths},
        {QStringLiteral("cShelfDt"), QStringLiteral("Valid Day"), 9.00, F::Whole},
        {QStringLiteral("cTareWei"), QStringLiteral("Tare"), 9.00, F::Thousandths},
    }};
    // The text lines take the widths their longest lines need.
    const double textWidths[] = {40.35, 40.25, 40.85, 40.50, 40.60, 40.35, 40.50, 44.60, 43.10, 44.50};
    // k = 1 lands in element 10 (cIngre01, Text-1) and k = 10 in element 19, right after the tare
    // at element 9.
    for (int k = 1; k <= 10; ++k)
        columns[std::size_t(9 + k)] = {ItemTextColumn(k), TextTitle(k), textWidths[k - 1], F::Text};
    return columns;
}

} // namespace

QString ItemTextColumn(int k)
{
    return QStringLiteral("cIngre%1").arg(k, 2, 10, QLatin1Char('0'));
}

const std::array<ItemColumn, 20>& ItemGridColumns()
{
    // Built once; later calls return the same array.
    static const std::array<ItemColumn, 20> columns = BuildGridColumns();
    return columns;
}

QStringList ItemGridTitles()
{
    QStringList titles;
    for (const ItemColumn& column : ItemGridColumns())
        titles << column.title;
    return titles;
}

// Counts from 1 so that 0 can mean not found: cPluNumb, element 2, gives 3.
int ItemGridColumnOf(const QString& name)
{
    const auto& columns = ItemGridColumns();
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i) + 1;
    return 0;
}

const std::array<QString, 20>& ItemSettingTitles()
{
    static const std::array<QString, 20> titles = [] {
        // Unlike the grid, the PLU number comes second and the department tenth, after the tare.
        std::array<QString, 20> t{QStringLiteral("Selected"),    QStringLiteral("Plu No."),
                                  QStringLiteral("Commodity-1"), QStringLiteral("Commodity-2"),
                                  QStringLiteral("Group Code"),  QStringLiteral("Item Code"),
                                  QStringLiteral("Unit Price"),  QStringLiteral("Valid Day"),
                                  QStringLiteral("Tare"),        QStringLiteral("Depart No.")};
        // The text titles fill the same elements 10 to 19 as in the grid.
        for (int k = 1; k <= 10; ++k)
            t[std::size_t(9 + k)] = TextTitle(k);
        return t;
    }();
    return titles;
}

const QStringList& ItemRecordColumns()
{
    static const QStringList columns = [] {
        // Matches the column order of ItemMaster in DbSchema, so a value's place in a row read
        // through ItemRecordSelect is its place in the table.
        QStringList c{QStringLiteral("cPluNumb"), QStringLiteral("cItmNam1"), QStringLiteral("cItmNam2"),
                      QStringLiteral("cGroupCo"), QStringLiteral("cItmCode"), QStringLiteral("cUnitPri"),
                      QStringLiteral("cShelfDt"), QStringLiteral("cNativeC"), QStringLiteral("cTareWei"),
                      QStringLiteral("cTitleNo"), QStringLiteral("cShelfTm"), QStringLiteral("cDatePrn"),
                      QStringLiteral("cImageNo")};
        for (int k = 1; k <= 10; ++k)
            c << ItemTextColumn(k);
        c << QStringLiteral("cDepartC") << QStringLiteral("cSelectF");
        return c;
    }();
    return columns;
}

const QString& ItemRecordSelect()
{
    // The trailing space lets a caller append WHERE or ORDER BY directly.
    static const QString select = QStringLiteral("SELECT ") + ItemRecordColumns().join(QStringLiteral(", ")) +
                                  QStringLiteral(" FROM ItemMaster ");
    return select;
}
