#pragma once
// One writing statement with its bound values; a list of them is stored in
// one transaction (RunSqlAll, RunKeySqlAll) when they stand or fall
// together, as the keys of one layout do.
#include <QString>
#include <QVariantList>
#include <vector>

struct SqlWrite {
    QString sql;
    QVariantList params;
};
using SqlWrites = std::vector<SqlWrite>;
