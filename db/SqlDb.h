#pragma once
// A small RAII layer over the SQLCipher C API: a keyed connection, one
// prepared statement with bound parameters, a transaction; the registry of
// database files the program holds open; the per-file cache of keyed
// connections. Failures throw AppError (number kDbEngineError unless noted).
//
// Every connection is keyed with the database password, proves the key with a
// read, keeps a rollback journal (journal_mode=DELETE, synchronous=FULL: one
// file the shop can copy) and carries the SQL functions Val and Str; a file
// that lacks the indexes of its number columns gets them (NumberIndex.h). Pages
// are 4096 bytes (cipher_page_size), set on every open; a file with the
// engine's default pages (made by the sqlcipher tool) opens as well.
//
// Widths: before an INSERT or UPDATE runs, every value that is a parameter or
// a literal is held to its column's width in bytes of the code page (the
// widths of the known tables, DbSchema.h); a wider value is refused with an
// error and nothing is written.
#include "core/AppError.h"
#include "db/SqlWrite.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <map>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
struct DbTable;

namespace sqldb {

// Page sizes of the files: the program's own, 4096 bytes (a quarter of the
// cipher work per byte stored of the engine's default), and the engine's
// default, which the sqlcipher tool gives a file it makes. The tool opens the
// program's files after "PRAGMA cipher_page_size = 4096".
constexpr int kPageSize = 4096;
constexpr int kToolPageSize = 1024;

// The number of every error the database engine reports.
constexpr int kDbEngineError = ErrNo::DbEngine;
// A file the program still holds open cannot be deleted or replaced.
constexpr int kFileInUse = ErrNo::FileInUse;

// The database password: setting "V50"/"DbPassword", default "397216". Never
// written back, logged or shown.
QByteArray Password();

// The absolute form of a path by which the registry and the cache know a file.
QString FileKey(const QString& path);
// The rollback journal that belongs to a database file.
QString JournalPath(const QString& path);

class Connection {
public:
    enum class OpenMode {
        Existing,  // the file must exist and be a database of this program
        CreateNew  // the file must not exist; it is created empty
    };
    Connection(const QString& path, OpenMode mode);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const QString& path() const { return path_; }
    sqlite3* handle() const { return db_; }

    // Runs one statement with its parameters; rows it returns are dropped.
    void execute(const QString& sql, const QVariantList& params = {});
    // The table's column names in the file's order (cached per connection).
    const QStringList& tableColumns(const QString& table);
    // The engine's last error as an AppError.
    AppError error(int rc) const;

private:
    void open(OpenMode mode);
    // Opens the file keyed with the password and pages of pageSize bytes;
    // the result of the first read, which proves both.
    int openKeyed(OpenMode mode, int pageSize);
    void registerFunctions();

    QString path_;
    QString key_;
    sqlite3* db_ = nullptr;
    std::map<QString, QStringList> tableColumns_;
};

// The width a value written to a column is held to.
struct WidthRule {
    QString table;
    QString column;
    int width = 0;
};

// One value of a result row without conversion: text as UTF-8 bytes, blob
// bytes, or a number.
struct RawValue {
    enum Type { Null, Integer, Real, Text, Blob };
    Type type = Null;
    const char* bytes = nullptr; // Text and Blob
    int size = 0;                // bytes of Text and Blob
    qint64 integer = 0;
    double real = 0;
};

class Statement {
public:
    // Exactly one statement; text after it (other than blanks and ";") is refused.
    Statement(Connection& db, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Binds the positional parameters; their number must match the statement's.
    void bind(const QVariantList& params);
    // true: a row is ready; false: the statement has run to its end.
    bool step();
    void reset();

    int columnCount() const;
    QString columnName(int index) const;
    // Text as QString, Null as an invalid QVariant, numbers as qint64/double.
    QVariant value(int index) const;
    // The column's value of the current row as the engine holds it; the
    // bytes stay valid until the statement steps, resets or ends.
    RawValue rawValue(int index) const;

private:
    void findWidthRules(const QString& sql);

    Connection& db_;
    sqlite3_stmt* stmt_ = nullptr;
    std::vector<std::pair<int, WidthRule>> paramRules_; // parameter number, rule
};

// BEGIN on construction; ROLLBACK on destruction unless committed.
class Transaction {
public:
    explicit Transaction(Connection& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Connection& db_;
    bool open_ = true;
};

// Runs one statement in a transaction of its own.
void ExecuteInTransaction(Connection& db, const QString& sql, const QVariantList& params = {});
// Runs the statements in order in one transaction: a failure rolls back
// every one of them before it throws.
void ExecuteAllInTransaction(Connection& db, const SqlWrites& writes);

// How many keyed connections the program has opened so far (each costs a key
// derivation).
int ConnectionsOpened();

// True while any connection of the program is open on the file.
bool IsInUse(const QString& path);
// Deletes a database file and its journal; nothing when there is none.
// Refuses a file in use (AppError kFileInUse).
void RemoveDatabaseFile(const QString& path);

// Creates a new database file with the tables, all in one transaction; a
// file half created is removed again. Refuses an existing file.
void CreateDatabaseFile(const QString& path, const std::vector<DbTable>& tables);

// The cache of keyed connections: a pinned file keeps its connection (and so
// its derived key) until it is unpinned as often as it was pinned.
std::shared_ptr<Connection> Pin(const QString& path);
void Unpin(const QString& path);
// The pinned connection of the file, or nullptr.
std::shared_ptr<Connection> Cached(const QString& path);
// The pinned connection, or a new one that lives as long as the caller holds it.
std::shared_ptr<Connection> Acquire(const QString& path);

} // namespace sqldb
