/*
 * Describes each table as a list of column records made by three small helpers, builds the main
 * tables once into a function-local static, and derives everything else from those records:
 * look-ups by name, column widths, the number columns and the CREATE TABLE text. FindDbTable and
 * MainDbColumnWidth scan the lists in order and compare names case-insensitively.
 */
#include "db/DbSchema.h"

#include <algorithm>

#include <QStringList>

namespace {

// A key column is also marked NOT Null; CreateTableSql writes both through its primary key clause.
DbColumn Key(const QString& name, int width) { return {name, width, true, true, {}, false}; }
DbColumn Col(const QString& name, int width) { return {name, width, false, false, {}, false}; }
// hasDefault, not a non-empty def, is what makes CreateTableSql write a DEFAULT clause.
DbColumn Def(const QString& name, int width, const QString& def) { return {name, width, false, false, def, true}; }

// Shared by the ten SpeedKey01..SpeedKey10 tables of the main database and the single SpeedKey
// table of a key database, so both kinds keep one layout.
std::vector<DbColumn> SpeedKeyColumns()
{
    return {Key("cPreKeyN", 3),           Col("cPrePluN", 6),
            Col("cPreItmN", 28),          Def("cPreback", 15, "16777215"),
            Def("cPrefont", kFontColumnBytes, "Arial"), Def("cPrebold", 5, "True"),
            Def("cPreitalic", 5, "False"), Def("cPresize", 5, "10"),
            Def("cPrestrike", 5, "False"), Def("cPrecolor", 15, "0"),
            Def("cPreline", 5, "False")};
}

std::vector<DbTable> BuildMainTables()
{
    std::vector<DbTable> tables;
    std::vector<DbColumn> item = {Key("cPluNumb", 5), Col("cItmNam1", 28), Col("cItmNam2", 28),
                                  Col("cGroupCo", 2), Col("cItmCode", 6),  Col("cUnitPri", 6),
                                  Col("cShelfDt", 3), Col("cNativeC", 3),  Col("cTareWei", 5),
                                  Col("cTitleNo", 2), Col("cShelfTm", 2),  Col("cDatePrn", 1),
                                  Col("cImageNo", 2)};
    // arg(i, 2, 10, '0') pads to two digits: i = 3 gives cIngre03, the same name ItemTextColumn(3)
    // gives.
    for (int i = 1; i <= 10; ++i)
        item.push_back(Col(QStringLiteral("cIngre%1").arg(i, 2, 10, QChar('0')), 56));
    // These two follow the text lines, in the same order ItemRecordColumns lists them.
    item.push_back(Def("cDepartC", 3, "0"));
    item.push_back(Col("cSelectF", 1));
    tables.push_back({"ItemMaster", item});

    for (int i = 1; i <= 10; ++i)
        tables.push_back({QStringLiteral("SpeedKey%1").arg(i, 2, 10, QChar('0')), SpeedKeyColumns()});

    tables.push_back({"ShopName", {Col("cShopNa1", 56), Col("cShopNa2", 56), Col("cShopNa3", 56)}});
    tables.push_back({"GroupName", {Key("cGroupCo", 2), Col("cGroupNa", 20)}});
    tables.push_back({"TitleName", {Key("cTitleNo", 2), Col("cTitleNa", 4)}});
    tables.push_back({"NativeName", {Key("cNativeC", 3), Col("cNativeN", 16)}});
    tables.push_back({"OperatorName", {Key("cOperaCo", 2), Col("cOperaNa", 10)}});
    tables.push_back({"Advertisement", {Key("cAdverCo", 2), Col("cAdverNa", 14)}});
    tables.push_back({"SaleName", {Key("cSaleCod", 2), Col("cSaleNam", 8)}});
    tables.push_back({"MiddleName", {Key("cMiddleC", 2), Col("cMiddleN", 26)}});
    DbColumn scaleName = Col("cScaleNa", 20);
    // NOT Null without being a key: the key of ScaleName is the address cIPAddre.
    scaleName.notNull = true;
    tables.push_back({"ScaleName",
                      {scaleName, Key("cIPAddre", 15), Col("cScaleDe", 50), Col("cSocketN", 4),
                       Col("cDepartC", 3), Col("cSelectS", 1)}});
    tables.push_back({"DepartName", {Key("cDepartC", 3), Col("cDepName", 20), Col("cDepDesc", 50)}});
    return tables;
}

// Doubles every quote inside the text, so it's becomes 'it''s'.
QString QuoteLiteral(QString text) { return "'" + text.replace("'", "''") + "'"; }

} // namespace

const std::vector<DbTable>& MainDbTables()
{
    // Built on the first call and kept for the program's life, so the references returned here and
    // the pointers FindDbTable returns stay valid.
    static const std::vector<DbTable> tables = BuildMainTables();
    return tables;
}

const DbTable& KeyDbTable()
{
    static const DbTable table{"SpeedKey", SpeedKeyColumns()};
    return table;
}

const DbTable* FindDbTable(const QString& name)
{
    // speedkey01 finds SpeedKey01; the key database's SpeedKey matches none of the main tables and
    // is tried last.
    for (const DbTable& t : MainDbTables())
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    if (KeyDbTable().name.compare(name, Qt::CaseInsensitive) == 0)
        return &KeyDbTable();
    return nullptr;
}

int MainDbColumnWidth(const QString& column)
{
    // A name shared by several tables takes the largest width: cGroupCo is 2 in both ItemMaster
    // and GroupName, so it gives 2; a name no table has stays 0.
    int width = 0;
    for (const DbTable& t : MainDbTables())
        for (const DbColumn& c : t.columns)
            if (c.name.compare(column, Qt::CaseInsensitive) == 0)
                width = std::max(width, c.width);
    return width;
}

QStringList NumberColumns(const DbTable& table)
{
    QStringList columns;
    for (const DbColumn& c : table.columns)
        if ((c.primaryKey && c.name != QLatin1String("cIPAddre")) || c.name == QLatin1String("cItmCode"))
            columns << c.name;
    return columns;
}

QString CreateTableSql(const DbTable& table)
{
    QStringList defs;
    for (const DbColumn& c : table.columns) {
        QString def = c.name + " TEXT(" + QString::number(c.width) + ")";
        // Checked in this order, so a key column never gets a DEFAULT clause, and a NOT Null
        // column never gets one either.
        if (c.primaryKey)
            def += " NOT Null PRIMARY KEY";
        else if (c.notNull)
            def += " NOT Null";
        else if (c.hasDefault)
            def += " DEFAULT " + QuoteLiteral(c.defaultValue);
        defs << def;
    }
    return "CREATE TABLE " + table.name + "(" + defs.join(", ") + ")";
}
