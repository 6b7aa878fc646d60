#include "db/NumberIndex.h"

#include "db/DbSchema.h"
#include "db/SqlDb.h"

#include <QSet>

namespace sqldb {
namespace {

// Below this size every whole number and its neighbours are exact doubles,
// so a number Val reads with a fraction rounds at most to the next one.
constexpr qint64 kNarrowedLimit = qint64(1) << 50;

QString IntegerPrefix(const QString& column) { return QStringLiteral("CAST(") + column + QStringLiteral(" AS INTEGER)"); }

QString IndexName(const DbTable& table, const QString& column) { return table.name + '_' + column + QStringLiteral("_Number"); }

} // namespace

NumberCondition NumberIs(const QString& column, qint64 n)
{
    if (n == 0 || n <= -kNarrowedLimit || n >= kNarrowedLimit)
        return {QStringLiteral("Val(") + column + QStringLiteral(") = ?"), {n}};
    return {QStringLiteral("(") + IntegerPrefix(column) + QStringLiteral(" BETWEEN ? AND ? AND Val(") + column +
                QStringLiteral(") = ?)"),
            {n - 1, n + 1, n}};
}

QStringList NumberIndexSql(const DbTable& table)
{
    QStringList statements;
    for (const QString& column : NumberColumns(table))
        statements << QStringLiteral("CREATE INDEX IF NOT EXISTS ") + IndexName(table, column) + QStringLiteral(" ON ") +
                          table.name + QStringLiteral("(") + IntegerPrefix(column) + QStringLiteral(")");
    return statements;
}

void AddMissingNumberIndexes(Connection& db)
{
    QSet<QString> tables;
    QSet<QString> indexes;
    {
        Statement st(db, QStringLiteral("SELECT type, name FROM sqlite_master WHERE type IN ('table', 'index')"));
        while (st.step())
            (st.value(0).toString() == QLatin1String("table") ? tables : indexes) << st.value(1).toString().toLower();
    }
    std::vector<const DbTable*> known;
    for (const DbTable& table : MainDbTables())
        known.push_back(&table);
    known.push_back(&KeyDbTable());
    for (const DbTable* table : known) {
        if (!tables.contains(table->name.toLower()))
            continue;
        const QStringList columns = NumberColumns(*table);
        const QStringList statements = NumberIndexSql(*table);
        for (int i = 0; i < statements.size(); ++i) {
            if (indexes.contains(IndexName(*table, columns[i]).toLower()))
                continue;
            try {
                db.execute(statements[i]);
            } catch (const AppError&) {
                // Read-only, locked, or a table of another structure: the
                // look-ups read every row, as they did before.
            }
        }
    }
}

} // namespace sqldb
