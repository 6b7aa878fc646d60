#pragma once
// Counts the rows the database engine steps through in full scans while it
// lives, in the statements whose text holds a given part (the look-ups of an
// item by its number: "Val(cPluNumb)"): a look-up that an index serves steps
// through none, one that reads every row steps through them all.
//
//   FullScans scans(*MainDbConnection(), "Val(cPluNumb)");
//   ... drive the window ...
//   EXPECT_EQ(scans.Steps(), 0) << scans.Statements().join("\n").toStdString();
#include <QString>
#include <QStringList>

namespace sqldb {
class Connection;
}

class FullScans {
public:
    FullScans(sqldb::Connection& db, const QString& statementsWith);
    ~FullScans();
    FullScans(const FullScans&) = delete;
    FullScans& operator=(const FullScans&) = delete;

    // Rows stepped through in full scans by those statements.
    long long Steps() const { return steps_; }
    // Those statements, with their steps.
    QStringList Statements() const { return statements_; }

private:
    static int OnTrace(unsigned type, void* self, void* statement, void*);

    sqldb::Connection& db_;
    QString part_;
    long long steps_ = 0;
    QStringList statements_;
};
