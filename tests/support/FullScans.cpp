/*
 * Installs an SQLite profile trace on the connection for this object's life. Each finished
 * statement whose text holds the given part, compared case-insensitively, adds its full scan step
 * count and its text. The destructor removes the trace, so the object must not outlive the
 * connection it watches.
 */
#include "tests/support/FullScans.h"

#include "db/SqlDb.h"

#include <sqlite3.h>

FullScans::FullScans(sqldb::Connection& db, const QString& statementsWith) : db_(db), part_(statementsWith)
{
    sqlite3_trace_v2(db_.handle(), SQLITE_TRACE_PROFILE, &FullScans::OnTrace, this);
}

FullScans::~FullScans() { sqlite3_trace_v2(db_.handle(), 0, nullptr, nullptr); }

int FullScans::OnTrace(unsigned type, void* self, void* statement, void*)
{
    if (type != SQLITE_TRACE_PROFILE)
        return 0;
    auto* scans = static_cast<FullScans*>(self);
    auto* stmt = static_cast<sqlite3_stmt*>(statement);
    const QString sql = QString::fromUtf8(sqlite3_sql(stmt));
    if (!sql.contains(scans->part_, Qt::CaseInsensitive))
        return 0;
    // A reset flag of 0 reads the counter without clearing it.
    const int steps = sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_FULLSCAN_STEP, 0);
    if (steps > 0) {
        scans->steps_ += steps;
        scans->statements_ << QStringLiteral("%1 rows: %2").arg(steps).arg(sql);
    }
    return 0;
}
