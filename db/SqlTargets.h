#pragma once
// Which column each value of an INSERT or UPDATE statement is written to, so
// that the data layer can hold every value to its column's width before the
// statement runs. Reads the forms the program writes:
//   INSERT INTO t (c1, c2, ...) VALUES (v1, v2, ...)[, (...)]
//   INSERT INTO t VALUES (v1, ...)            (the table's column order)
//   UPDATE t SET c1 = v1, c2 = v2 ... [WHERE ...]
// where a value is a parameter (?, ?NNN, :name, @name, $name) or a literal.
// A value that is an expression is not followed.
#include <QString>
#include <QStringList>
#include <vector>

struct SqlWriteTargets {
    QString table;               // empty: no INSERT or UPDATE of these forms
    bool columnsListed = true;   // false: INSERT without a column list
    QStringList columns;         // the column of each value position (when listed)

    struct Param {
        int number = 0;          // 1-based, numbered as the engine numbers them
        int position = 0;        // value position (0-based)
    };
    struct Literal {
        QString text;            // the value as it will be stored
        int position = 0;
    };
    std::vector<Param> params;
    std::vector<Literal> literals;
};

SqlWriteTargets FindWriteTargets(const QString& sql);
