#include "grid/ItemListColumns.h"

#include "core/ByteText.h"

namespace {

QVariant Scaled(const QVariant& value, double divisor)
{
    return QVariant(static_cast<double>(ValOf(value.toString())) / divisor);
}

} // namespace

std::vector<GridColumnSource> ItemSelectionColumns()
{
    std::vector<GridColumnSource> columns{
        {QStringLiteral("cSelectF"), QString(), {}},
        {QStringLiteral("cPluNumb"), QString(), {}},
        {QStringLiteral("cItmNam1"), QStringLiteral(" "), {}},
        {QStringLiteral("cItmNam2"), QStringLiteral(" "), {}},
        {QStringLiteral("cGroupCo"), QString(), {}},
        {QStringLiteral("cItmCode"), QString(), {}},
        {QStringLiteral("cUnitPri"), QString(), [](const QVariant& v) { return Scaled(v, 100.0); }},
        {QStringLiteral("cShelfDt"), QString(), {}},
        {QStringLiteral("cTareWei"), QString(), [](const QVariant& v) { return Scaled(v, 1000.0); }},
    };
    for (int i = 1; i <= 10; ++i)
        columns.push_back({QStringLiteral("cIngre%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral(" "), {}});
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
