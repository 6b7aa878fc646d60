#pragma once
// Finding a row by the number in one of its text columns through an index.
//
// Numbers are stored as text ("  123", as the scales and the editors write
// them, but also "00123" or "123kg" from imports and other tools), and a row
// holds the number n when Val reads n from its text (SqlDb.h). Val is the
// program's own function, so no index of the file may use it: the sqlcipher
// tool could then neither check nor write the file. Each number column has
// an index on its integer prefix as the engine itself reads it,
// CAST(column AS INTEGER), instead; that prefix is within one of what Val
// reads whenever Val reads a number other than 0 (Val's fraction may round
// up to the next whole number). A look-up narrows the rows through the index
// to that range and lets Val decide among the few found, so it finds exactly
// the rows of "Val(column) = n".
#include <QString>
#include <QStringList>
#include <QVariantList>

struct DbTable;

namespace sqldb {

class Connection;

// A condition to put after WHERE and its parameters, in their order.
struct NumberCondition {
    QString sql;
    QVariantList params;
};

// The rows whose column holds the number n, as "Val(column) = n" finds
// them. For 0, which Val reads from every text that does not begin with a
// number (also "\n5", whose integer prefix is 5), and for numbers too large
// for a whole double, the condition reads every row.
NumberCondition NumberIs(const QString& column, qint64 n);

// "CREATE INDEX IF NOT EXISTS ..." for each number column of the table
// (NumberColumns in DbSchema.h).
QStringList NumberIndexSql(const DbTable& table);

// Adds the indexes of the known tables of the file that lack them (files
// made before there were any, or by the tool). A file that cannot be
// written keeps what it has: its look-ups find the same rows, only slower.
void AddMissingNumberIndexes(Connection& db);

} // namespace sqldb
