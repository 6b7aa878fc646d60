#pragma once
// Data access: the shared connection to the main database, its static
// record sets and one-statement transactions (the per-scale key database:
// KeyDatabase.h).
// Values always reach SQL as bound parameters (positional "?").
// Every connection knows Val(x) and Str(x): the number at the start of a text
// (leading blanks skipped), so "WHERE Val(cPluNumb) >= ?" compares numbers;
// bind the number as a number (int, qlonglong), not as text. A look-up of one
// row by its number goes through sqldb::NumberIs (NumberIndex.h), which finds
// the same rows through an index.
#include "core/ProgramSettings.h"
#include "db/Recordset.h"
#include "db/Session.h"
#include "db/SqlWrite.h"

#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>


namespace sqldb {
class Connection;
// Runs a query into a static snapshot.
std::unique_ptr<Recordset> Snapshot(Connection& db, const QString& sql, const QVariantList& params = {});
} // namespace sqldb

// What the main database's rows were at one moment: two equal stamps mean
// that nothing was written in between, by this program or another, and the
// same database is open, so what was read then is what a query reads now,
// and the database orders texts as their UTF-8 bytes (see OrderedRows).
struct DbChangeStamp {
    std::weak_ptr<const sqldb::Connection> connection;
    qint64 changes = -1; // rows written through the connection
    qint64 version = -1; // commits of other connections seen
    bool SameAs(const DbChangeStamp& later) const;
};
DbChangeStamp MainDbChangeStamp();

// Main database (the session's dbPath, dbOpen). Every failure throws AppError
// and shows nothing: the window that asked reports it
// (desktop/ReportedDataAccess.h).
// Runs before the main database connects or closes, in the order given:
// writers store what they still hold for the database open now.
void BeforeMainDatabaseChanges(std::function<void()> action);
// Connects session.dbPath; session.dbOpen tells whether it did.
void ConnectMainDatabase(Session& session);
void CloseMainDatabase(const Session& session);
// Never nullptr.
std::unique_ptr<Recordset> SelectRows(const QString& sql, const QVariantList& params = {});
// The same with late columns (none: as above). Reading them later throws
// nothing: what cannot be read reads as Null.
std::unique_ptr<Recordset> SelectRows(const QString& sql, const QVariantList& params, const LateColumns& late);
// One statement in a transaction of its own.
void RunSql(const QString& sql, const QVariantList& params = {});
// The statements in one transaction: every one stored or none.
void RunSqlAll(const SqlWrites& writes);

// The keyed connection of the open main database (DbConnection), or nullptr
// while it is not connected: for bulk work in one sqldb::Transaction.
std::shared_ptr<sqldb::Connection> MainDbConnection();
// True while the program holds the database file open: the in-use test that
// stands in for the engine's lock file.
bool IsDatabaseInUse(const QString& path);
// Deletes a database file with its journal; refuses a file in use (throws
// AppError); a missing file is no error.
void DeleteDatabaseFile(const QString& path);
