#include "support/BenchSupport.h"

#include "core/mdlADODB.h"

#include <QApplication>
#include <QStringList>
#include <QVariantList>
#include <benchmark/benchmark.h>

namespace {

// n right-justified in width characters, as the numbers stand in the tables.
QString Right(qint64 n, int width)
{
    return QString::number(n).rightJustified(width, QLatin1Char(' '));
}

// The items go in a hundred to a statement: one statement each would make
// the filling, not the benchmark, the slow part.
void FillItems(int items)
{
    constexpr int kChunk = 100;
    for (int from = 1; from <= items; from += kChunk) {
        QStringList rows;
        QVariantList values;
        for (int plu = from; plu < from + kChunk && plu <= items; ++plu) {
            rows << QStringLiteral("(?, ?, ?, ' 1', ?, ?, '  3', '  0', '    5', ' 0', ' 0', '0', ' 0', ?, '  0', 'O')");
            values << Right(plu, 5) << QStringLiteral("ITEM NAME %1").arg(plu) << QStringLiteral("SECOND LINE")
                   << Right(plu, 6) << Right(100 + plu, 6) << QStringLiteral("INGREDIENTS OF %1").arg(plu);
        }
        ExecuteSql(QStringLiteral("INSERT INTO ItemMaster (cPluNumb, cItmNam1, cItmNam2, cGroupCo, cItmCode, cUnitPri, "
                                  "cShelfDt, cNativeC, cTareWei, cTitleNo, cShelfTm, cDatePrn, cImageNo, cIngre01, "
                                  "cDepartC, cSelectF) VALUES ") +
                       rows.join(QStringLiteral(", ")),
                   values);
    }
}

} // namespace

void FillShop(const ShopSize& size)
{
    FillItems(size.items);
    for (int key = 1; key <= size.keys; ++key)
        ExecuteSql(QStringLiteral("INSERT INTO SpeedKey01 (cPreKeyN, cPrePluN, cPreItmN) VALUES (?, ?, ?)"),
                   {Right(key, 3), Right(key, 6), QStringLiteral("KEY")});
    for (int code = 1; code <= size.groups; ++code)
        ExecuteSql(QStringLiteral("INSERT INTO GroupName (cGroupCo, cGroupNa) VALUES (?, ?)"),
                   {Right(code, 2), QStringLiteral("GROUP %1").arg(code)});
    for (int code = 1; code <= size.operators; ++code)
        ExecuteSql(QStringLiteral("INSERT INTO OperatorName (cOperaCo, cOperaNa) VALUES (?, ?)"),
                   {Right(code, 2), QStringLiteral("OPER %1").arg(code)});
    ExecuteSql(QStringLiteral("INSERT INTO ShopName (cShopNa1, cShopNa2, cShopNa3) VALUES ('SHOP', 'STREET', '')"));
}

int RunWindowBenchmarks(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Qel51"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
