/*
 * Builds the column sources and formats of the item lists: which record fields the selection grid
 * shows and how hundredths and thousandths become decimal values. It also gives the ORDER BY
 * clause for each order option and the grid format that matches each item value format.
 */
#include "grid/ItemListColumns.h"

#include "core/ByteText.h"

namespace {

QVariant Scaled(const QVariant& value, double divisor)
{
    // The value's text is turned into a number by ValOf and divided, so hundredths or thousandths
    // become a decimal value that a Number column then shows with its fixed decimals.
    return QVariant(static_cast<double>(ValOf(value.toString())) / divisor);
}

} // namespace

std::vector<GridColumnSource> ItemSelectionColumns()
{
    std::vector<GridColumnSource> columns;
    for (const ItemColumn& column : ItemGridColumns()) {
        // The department column is left out of the selection grid.
        if (column.name == QLatin1String("cDepartC"))
            continue;
        // A missing name or text line shows one blank, as the list always did.
        const QString nullText = column.format == ItemValueFormat::Text ? QStringLiteral(" ") : QString();
        switch (column.format) {
        case ItemValueFormat::Hundredths:
            // Each scaling lambda captures nothing, so the divisor is fixed by the column's
            // format, and it only runs on non-Null values.
            columns.push_back({column.name, nullText, [](const QVariant& v) { return Scaled(v, 100.0); }});
            break;
        case ItemValueFormat::Thousandths:
            columns.push_back({column.name, nullText, [](const QVariant& v) { return Scaled(v, 1000.0); }});
            break;
        default:
            columns.push_back({column.name, nullText, {}});
        }
    }
    return columns;
}

QString ItemListOrderBy(int option)
{
    switch (option) {
    case 1: return QStringLiteral("ORDER BY cItmNam1 ");
    case 2: return QStringLiteral("ORDER BY cItmCode ");
    default: return QStringLiteral("ORDER BY cPluNumb ");
    }
}

GridColumnFormat GridFormatOf(ItemValueFormat format)
{
    switch (format) {
    case ItemValueFormat::Whole: return {GridColumnFormat::Kind::Number, 0};
    case ItemValueFormat::Hundredths: return {GridColumnFormat::Kind::Number, 2};
    case ItemValueFormat::Thousandths: return {GridColumnFormat::Kind::Number, 3};
    // Any other format, text included, gives the default Text kind with no decimals.
    default: return {};
    }
}
