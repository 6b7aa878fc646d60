#pragma once
// The tables of the main database and of the per-scale key database: names,
// columns in their order, widths and keys. Every column is text; a width is
// counted in bytes of the code page and enforced on every write.
#include <QString>
#include <QStringList>
#include <vector>

struct DbColumn {
    QString name;
    int width = 0;
    bool primaryKey = false;
    bool notNull = false;      // NOT Null without a key
    QString defaultValue;      // written quoted; empty: no default
    bool hasDefault = false;
};

struct DbTable {
    QString name;
    std::vector<DbColumn> columns;
};

// The width of the speed key tables' font column, cPrefont: room for the
// family names of a Linux desktop.
constexpr int kFontColumnBytes = 64;

// The 21 tables of a main database, in the order a new file receives them.
const std::vector<DbTable>& MainDbTables();
// The one table "SpeedKey" of a key database.
const DbTable& KeyDbTable();
// The table of either kind by name (case-insensitive); nullptr when unknown.
const DbTable* FindDbTable(const QString& name);

// The width of a column of this name in the main database (the widest, where
// tables share the name); 0 for a name no table has.
int MainDbColumnWidth(const QString& column);

// The columns of the table that hold a number by which one row is looked up
// (Val(column) = n): every key but a scale's address, and the item code.
// Each has an index (db/NumberIndex.h).
QStringList NumberColumns(const DbTable& table);

// "CREATE TABLE GroupName(cGroupCo TEXT(2) NOT Null PRIMARY KEY, cGroupNa TEXT(20))"
QString CreateTableSql(const DbTable& table);
