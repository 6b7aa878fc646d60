/*
 * Wraps keyed SQLite connections, prepared statements and transactions, and counts how many
 * connections hold each file so that files in use are not removed. A Connection opens the file
 * with the password and page size, falling back to a second page size, then sets journaling,
 * registers Val and Str and, for existing files, adds number indexes. A Statement prepares exactly
 * one statement and checks that each value written to a schema column fits its width: literals are
 * checked when the statement is prepared, and parameters are checked on each bind. A Transaction
 * begins at construction and rolls back on destruction unless it was committed. A pin cache keyed
 * by FileKey lets callers share one connection per file.
 */
#include "db/SqlDb.h"

#include "core/CodePage.h"
#include "core/Settings.h"
#include "db/DbSchema.h"
#include "db/NumberIndex.h"
#include "db/SqlTargets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <limits>
#include <map>
#include <sqlite3.h>

namespace sqldb {
namespace {

const QString kDefaultPassword = QStringLiteral("397216");

// Files with an open connection, by FileKey, with the number of connections.
// Never destroyed: connections still cached at exit unregister themselves
// while the program ends.
std::map<QString, int>& OpenFiles()
{
    static auto* files = new std::map<QString, int>;
    return *files;
}

// Counts every Connection that opened successfully and is never decreased, so ConnectionsOpened
// includes connections that have since closed.
int connectionsOpened = 0;

// A cached connection and the number of Pin calls not yet matched by Unpin. The entry leaves the
// cache at zero, and the connection closes once no caller holds its shared_ptr either.
struct PinnedConnection {
    std::shared_ptr<Connection> connection;
    int pins = 0;
};

std::map<QString, PinnedConnection>& PinnedConnections()
{
    static std::map<QString, PinnedConnection> cache;
    return cache;
}

AppError EngineError(const QString& description) { return AppError(kDbEngineError, description); }

// Doubles any embedded quote, so a"b becomes "a""b" and cannot end the identifier early.
QString QuoteIdentifier(QString name) { return "\"" + name.replace("\"", "\"\"") + "\""; }

// A value wider than its column is refused, as the original engine refused it.
[[noreturn]] void ThrowTooWide(const WidthRule& rule)
{
    throw AppError(kDbEngineError, QStringLiteral("The field '%1.%2' is too small to accept the amount of data "
                                                  "you attempted to add. Try inserting or pasting less data.")
                                       .arg(rule.table, rule.column));
}

// True when the code page stores every character in one byte (a character
// it cannot hold becomes one "?").
bool SingleBytePage()
{
    // Caches the answer for one code page name, so the 128-byte scan below runs again only when
    // CodePageName changes.
    static QString checkedPage;
    static bool single = false;
    const QString page = CodePageName();
    if (page != checkedPage) {
        // A UTF page is never treated as single-byte. In any other page, one byte in the upper
        // half that leads a multi-byte character makes it double-byte.
        single = !page.contains("UTF", Qt::CaseInsensitive);
        for (int b = 0x80; single && b <= 0xFF; ++b)
            single = !IsLeadByte(static_cast<unsigned char>(b));
        checkedPage = page;
    }
    return single;
}

// Bytes of a text in the code page; ASCII is one byte a character in every
// page the program supports.
int CodePageBytes(const QString& text)
{
    bool ascii = true;
    for (QChar c : text) {
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    }
    // Example: "abc" counts 3 without any conversion.
    if (ascii)
        return int(text.size());
    // Each character is one byte here, and a surrogate pair counts once because it is stored as a
    // single "?".
    if (SingleBytePage()) {
        int characters = 0;
        for (QChar c : text)
            if (!c.isLowSurrogate())
                ++characters;
        return characters;
    }
    // Otherwise the bytes after conversion are counted, so a double-byte character counts 2.
    return int(ToAnsi(text).size());
}

// The text the engine stores for a bound value in a text column.
QString StoredText(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float:
        // Fifteen significant digits: 1.0/3 gives 0.333333333333333, which is 17 characters.
        return QString::number(v.toDouble(), 'g', 15);
    default:
        return v.toString();
    }
}

// The numeric value of a text: leading blanks skipped, an optional sign,
// digits (and a decimal fraction) up to the first other character; 0 when
// there are no digits.
void NumberOfText(sqlite3_context* ctx, const char* s, int n)
{
    int i = 0;
    while (i < n && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < n && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    // The digits build both an exact int64 and a long double. The long double also carries the
    // fraction, and it carries a whole part too large for int64.
    long double value = 0;
    sqlite3_int64 whole = 0;
    bool fitsWhole = true;
    for (; i < n && s[i] >= '0' && s[i] <= '9'; ++i) {
        int digit = s[i] - '0';
        value = value * 10 + digit;
        // Stops growing whole as soon as another digit would pass the int64 maximum. For example,
        // "99999999999999999999" gives a real, not an integer.
        if (whole > (std::numeric_limits<sqlite3_int64>::max() - digit) / 10)
            fitsWhole = false;
        else
            whole = whole * 10 + digit;
    }
    bool fraction = false;
    // A dot counts only when a digit follows it. So "5." gives the integer 5, "5.25" gives the
    // real 5.25, and ".5" gives 0.5.
    if (i + 1 < n && s[i] == '.' && s[i + 1] >= '0' && s[i + 1] <= '9') {
        fraction = true;
        long double scale = 0.1L;
        for (++i; i < n && s[i] >= '0' && s[i] <= '9'; ++i, scale /= 10)
            value += (s[i] - '0') * scale;
    }
    // Examples: " 42abc" gives the integer 42, "abc" gives the integer 0, "-7" gives -7 and "1e3"
    // gives 1, because exponents are not read.
    if (!fraction && fitsWhole)
        sqlite3_result_int64(ctx, negative ? -whole : whole);
    else
        sqlite3_result_double(ctx, double(negative ? -value : value));
}

// Val(x) and Str(x): a number, so "Val(cPluNumb) = 5" compares numbers.
void NumberFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // Only the single argument is read. Null, integers and reals pass through unchanged, and text
    // or blob bytes are parsed as text.
    sqlite3_value* v = argv[0];
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        sqlite3_result_null(ctx);
        return;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        sqlite3_result_value(ctx, v);
        return;
    default: {
        // The text is fetched before its byte count, so that count is the length of the UTF-8
        // form.
        const char* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
        NumberOfText(ctx, text ? text : "", sqlite3_value_bytes(v));
    }
    }
}

} // namespace

// The key comes from the DbPassword setting, and an empty setting falls back to the built-in
// default. It is returned as UTF-8 bytes for sqlite3_key.
QByteArray Password()
{
    QString pw = GetSetting("V50", "DbPassword", kDefaultPassword);
    if (pw.isEmpty())
        pw = kDefaultPassword;
    return pw.toUtf8();
}

// An existing file gets its canonical path, with links resolved, so two spellings of one file
// share the same entries in OpenFiles and in the pin cache. A missing file gets its cleaned
// absolute path.
QString FileKey(const QString& path)
{
    QFileInfo fi(path);
    if (fi.exists()) {
        QString canonical = fi.canonicalFilePath();
        if (!canonical.isEmpty())
            return canonical;
    }
    return QDir::cleanPath(fi.absoluteFilePath());
}

// The rollback journal SQLite keeps beside the database. With journal_mode=DELETE it exists only
// while a write is under way, or after one was interrupted.
QString JournalPath(const QString& path) { return path + "-journal"; }

// ---------------------------------------------------------------- Connection

Connection::Connection(const QString& path, OpenMode mode) : path_(path)
{
    // A failed open closes the handle here, because the destructor does not run for a half-built
    // object. The file is then not counted in OpenFiles.
    try {
        open(mode);
    } catch (...) {
        if (db_)
            sqlite3_close_v2(db_);
        db_ = nullptr;
        throw;
    }
    key_ = FileKey(path_);
    ++OpenFiles()[key_];
    ++connectionsOpened;
}

Connection::~Connection()
{
    if (!db_)
        return;
    sqlite3_close_v2(db_);
    // Drops this connection's count. The entry goes at zero, so IsInUse turns false only when the
    // last connection to the file closes.
    auto it = OpenFiles().find(key_);
    if (it != OpenFiles().end() && --it->second <= 0)
        OpenFiles().erase(it);
}

void Connection::open(OpenMode mode)
{
    QFileInfo fi(path_);
    // A zero-byte file is refused because SQLite would otherwise open it as a new, empty database.
    if (path_.isEmpty() || (mode == OpenMode::Existing && !fi.isFile()))
        throw EngineError("Could not find file '" + path_ + "'.");
    if (mode == OpenMode::Existing && fi.size() == 0)
        throw EngineError("Unrecognized database format '" + path_ + "'.");
    if (mode == OpenMode::CreateNew && fi.exists())
        throw EngineError("Database already exists.");

    // A file the sqlcipher tool made with its defaults has the engine's own
    // page size; the administrator's copies and repairs open as well.
    int rc = openKeyed(mode, kPageSize);
    // Only the low byte is compared, since extended result codes are on. The first handle is
    // closed before openKeyed overwrites db_.
    if (mode == OpenMode::Existing && (rc & 0xff) == SQLITE_NOTADB) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
        rc = openKeyed(mode, kToolPageSize);
    }
    if (rc != SQLITE_OK)
        throw error(rc);
    // DELETE journaling keeps the journal at JournalPath, where the create and remove routines
    // look for it. FULL synchronous flushes each commit to disk.
    execute("PRAGMA journal_mode=DELETE");
    execute("PRAGMA synchronous=FULL");
    registerFunctions();
    // A new file gets its number indexes from CreateDatabaseFile instead.
    if (mode == OpenMode::Existing)
        AddMissingNumberIndexes(*this);
}

// Returns the code of the first read rather than throwing, so open can retry with another page
// size. Only a failed sqlite3_open_v2 throws, and it may still have set db_, which the constructor
// then closes.
int Connection::openKeyed(OpenMode mode, int pageSize)
{
    // A connection is only ever used from the thread of the windows: no lock
    // around every value read (millions of them in a list of 100,000 items).
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (mode == OpenMode::CreateNew ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(QFile::encodeName(path_).constData(), &db_, flags, nullptr) != SQLITE_OK)
        throw EngineError(mode == OpenMode::CreateNew ? "Could not create file '" + path_ + "'."
                                                      : "Could not open file '" + path_ + "'.");
    sqlite3_extended_result_codes(db_, 1);
    // Waits up to 2000 ms for another connection's lock before a statement fails as busy.
    sqlite3_busy_timeout(db_, 2000);
    // The program's page size is also the default of a database attached
    // with a key (the compacted copy).
    execute(QStringLiteral("PRAGMA cipher_default_page_size = %1").arg(kPageSize));
    QByteArray pw = Password();
    // The key must be set before the page size and before any read. After handing it over, the
    // local copy of the password is overwritten with zeros.
    sqlite3_key(db_, pw.constData(), int(pw.size()));
    pw.fill('\0');
    execute(QStringLiteral("PRAGMA cipher_page_size = %1").arg(pageSize));
    // The first read derives the key and proves it, and the page size with it.
    return sqlite3_exec(db_, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
}

void Connection::registerFunctions()
{
    // Deterministic lets the engine use Val and Str in indexes and reuse results for constant
    // arguments.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    for (const char* name : {"Val", "Str"}) {
        int rc = sqlite3_create_function(db_, name, 1, flags, nullptr, NumberFunction, nullptr, nullptr);
        if (rc != SQLITE_OK)
            throw error(rc);
    }
}

const QStringList& Connection::tableColumns(const QString& table)
{
    // Table names are matched case-insensitively. A table that does not exist yields an empty
    // list, and that empty list is cached too.
    const QString key = table.toUpper();
    auto it = tableColumns_.find(key);
    if (it != tableColumns_.end())
        return it->second;
    QStringList columns;
    Statement st(*this, "PRAGMA table_info(" + QuoteIdentifier(table) + ")");
    while (st.step())
        columns << st.value(1).toString();
    return tableColumns_[key] = columns;
}

void Connection::execute(const QString& sql, const QVariantList& params)
{
    Statement st(*this, sql);
    st.bind(params);
    while (st.step()) {
    }
}

AppError Connection::error(int rc) const
{
    int primary = rc & 0xff;
    if (primary == SQLITE_NOTADB)
        return EngineError("Not a valid password, or the file is not a database: '" + path_ + "'.");
    // Without a handle there is no message from a connection, only the generic text for the code.
    const char* msg = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    return EngineError(QString::fromUtf8(msg));
}

// ----------------------------------------------------------------- Statement

Statement::Statement(Connection& db, const QString& sql) : db_(db)
{
    QByteArray text = sql.toUtf8();
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v2(db.handle(), text.constData(), int(text.size()), &stmt_, &tail);
    if (rc != SQLITE_OK)
        throw db.error(rc);
    // Text that holds no statement, such as blanks only, prepares successfully but leaves stmt_
    // null.
    if (!stmt_)
        throw EngineError("Command text was not set for the command object.");
    // Only semicolons and whitespace may follow the first statement. So "SELECT 1;" is accepted,
    // but "SELECT 1; SELECT 2" is refused.
    for (const char* p = tail; p && p < text.constData() + text.size(); ++p) {
        if (*p != ';' && *p != ' ' && *p != '\t' && *p != '\r' && *p != '\n') {
            sqlite3_finalize(stmt_);
            stmt_ = nullptr;
            throw EngineError("Characters found after end of SQL statement.");
        }
    }
    // Width rules apply only to statements that write. If a check throws, the statement is
    // finalized here, since the destructor will not run.
    if (!sqlite3_stmt_readonly(stmt_)) {
        try {
            findWidthRules(sql);
        } catch (...) {
            sqlite3_finalize(stmt_);
            stmt_ = nullptr;
            throw;
        }
    }
}

void Statement::findWidthRules(const QString& sql)
{
    const SqlWriteTargets targets = FindWriteTargets(sql);
    const DbTable* table = targets.table.isEmpty() ? nullptr : FindDbTable(targets.table);
    if (!table)
        return;
    // When the statement lists no columns, each value's position maps to the table's columns in
    // declaration order. A table absent from the schema gets no checks at all.
    const QStringList& columns = targets.columnsListed ? targets.columns : db_.tableColumns(targets.table);
    // Maps a value's position to its column, matched by name case-insensitively, and fills that
    // column's width. A position past the last column, or a column missing from the schema, has no
    // rule.
    auto ruleAt = [&](int position, WidthRule* rule) {
        if (position >= columns.size())
            return false;
        for (const DbColumn& c : table->columns) {
            if (c.name.compare(columns[position], Qt::CaseInsensitive) == 0) {
                *rule = {table->name, c.name, c.width};
                return true;
            }
        }
        return false;
    };
    WidthRule rule;
    // Literals are fixed, so they are checked once here. Parameters only record their rule and are
    // checked on every bind.
    for (const SqlWriteTargets::Literal& literal : targets.literals)
        if (ruleAt(literal.position, &rule) && CodePageBytes(literal.text) > rule.width)
            ThrowTooWide(rule);
    for (const SqlWriteTargets::Param& param : targets.params)
        if (ruleAt(param.position, &rule))
            paramRules_.push_back({param.number, rule});
}

Statement::~Statement()
{
    if (stmt_)
        sqlite3_finalize(stmt_);
}

void Statement::bind(const QVariantList& params)
{
    // The count must match exactly: extra values are refused just as missing ones are.
    int expected = sqlite3_bind_parameter_count(stmt_);
    if (expected != params.size())
        throw EngineError(QStringLiteral("The statement takes %1 parameter(s), but %2 were given.")
                              .arg(expected)
                              .arg(params.size()));
    for (const auto& [number, rule] : paramRules_) {
        if (number < 1 || number > params.size())
            continue;
        const QVariant& v = params[number - 1];
        // Null or invalid values are never too wide. Example: in a column of width 4, the bool
        // false is stored as "False", which is 5 bytes, so it is refused.
        if (v.isValid() && !v.isNull() && CodePageBytes(StoredText(v)) > rule.width)
            ThrowTooWide(rule);
    }
    // Every position is bound again below, so no value from a previous bind carries over.
    sqlite3_clear_bindings(stmt_);
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& v = params[i];
        int n = i + 1;
        int rc = SQLITE_OK;
        switch (v.typeId()) {
        case QMetaType::UnknownType:
        case QMetaType::Nullptr:
            rc = sqlite3_bind_null(stmt_, n);
            break;
        case QMetaType::Bool: {
            // Static storage keeps the texts alive for as long as the statement needs them, which
            // SQLITE_STATIC requires. The lengths 4 and 5 leave out the terminators.
            static const char kTrue[] = "True", kFalse[] = "False";
            rc = v.toBool() ? sqlite3_bind_text(stmt_, n, kTrue, 4, SQLITE_STATIC)
                            : sqlite3_bind_text(stmt_, n, kFalse, 5, SQLITE_STATIC);
            break;
        }
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::ULong:
        case QMetaType::ULongLong:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
            rc = sqlite3_bind_int64(stmt_, n, v.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(stmt_, n, v.toDouble());
            break;
        case QMetaType::QByteArray: {
            QByteArray bytes = v.toByteArray();
            // SQLITE_TRANSIENT makes SQLite take its own copy, because the local byte array ends
            // with this case.
            rc = sqlite3_bind_blob(stmt_, n, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            // QString, and any other type QVariant can turn into text, is bound as UTF-8 text.
            QByteArray utf8 = v.toString().toUtf8();
            rc = sqlite3_bind_text(stmt_, n, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        }
        }
        if (rc != SQLITE_OK)
            throw db_.error(rc);
    }
}

bool Statement::step()
{
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The statement's own error text (sqlite3_errmsg may already be reset).
    AppError err = db_.error(rc);
    sqlite3_reset(stmt_);
    throw err;
}

// Lets the same statement run again; its bindings are kept until bind clears them.
void Statement::reset() { sqlite3_reset(stmt_); }

int Statement::columnCount() const { return sqlite3_column_count(stmt_); }

QString Statement::columnName(int index) const
{
    return QString::fromUtf8(sqlite3_column_name(stmt_, index));
}

QVariant Statement::value(int index) const
{
    // The storage class is read per row, because one column can hold different types in different
    // rows. Null becomes an invalid QVariant.
    switch (sqlite3_column_type(stmt_, index)) {
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(stmt_, index)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt_, index));
    case SQLITE_BLOB: {
        const void* data = sqlite3_column_blob(stmt_, index);
        return QVariant(QByteArray(static_cast<const char*>(data), sqlite3_column_bytes(stmt_, index)));
    }
    default: {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(stmt_, index)));
    }
    }
}

// The pointers refer to SQLite's own memory and stay valid only until the statement steps, resets
// or is finalized.
RawValue Statement::rawValue(int index) const
{
    RawValue raw;
    switch (sqlite3_column_type(stmt_, index)) {
    case SQLITE_NULL:
        break;
    case SQLITE_INTEGER:
        raw.type = RawValue::Integer;
        raw.integer = sqlite3_column_int64(stmt_, index);
        break;
    case SQLITE_FLOAT:
        raw.type = RawValue::Real;
        raw.real = sqlite3_column_double(stmt_, index);
        break;
    case SQLITE_BLOB:
        raw.type = RawValue::Blob;
        raw.bytes = static_cast<const char*>(sqlite3_column_blob(stmt_, index));
        raw.size = sqlite3_column_bytes(stmt_, index);
        break;
    default:
        raw.type = RawValue::Text;
        raw.bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
        raw.size = sqlite3_column_bytes(stmt_, index);
    }
    return raw;
}

// --------------------------------------------------------------- Transaction

Transaction::Transaction(Connection& db) : db_(db) { db_.execute("BEGIN"); }

Transaction::~Transaction()
{
    // Rolls back only when the commit did not happen and the engine is still in a transaction,
    // since a failed statement may already have ended it. A ROLLBACK error is ignored here.
    if (open_ && !sqlite3_get_autocommit(db_.handle()))
        sqlite3_exec(db_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::commit()
{
    db_.execute("COMMIT");
    // Cleared only after COMMIT succeeds, so a failed COMMIT is still rolled back by the
    // destructor.
    open_ = false;
}

// ------------------------------------------------------------------- helpers

void ExecuteInTransaction(Connection& db, const QString& sql, const QVariantList& params)
{
    ExecuteAllInTransaction(db, {{sql, params}});
}

void ExecuteAllInTransaction(Connection& db, const SqlWrites& writes)
{
    // Either all the writes are kept or none: the first one that throws unwinds the transaction,
    // which rolls back.
    Transaction transaction(db);
    for (const SqlWrite& write : writes)
        db.execute(write.sql, write.params);
    transaction.commit();
}

int ConnectionsOpened() { return connectionsOpened; }

bool IsInUse(const QString& path)
{
    if (path.isEmpty())
        return false;
    return OpenFiles().count(FileKey(path)) > 0;
}

void RemoveDatabaseFile(const QString& path)
{
    // Only connections made by this program are counted, so another process's open handle is not
    // seen here.
    if (IsInUse(path))
        throw AppError(kFileInUse, "Could not use '" + path + "'; file already in use.");
    for (const QString& file : {path, JournalPath(path)}) {
        QFileInfo fi(file);
        // A dangling link does not exist but is still removed. A file that is already missing is
        // not an error.
        if ((fi.exists() || fi.isSymLink()) && !QFile::remove(file))
            throw AppError(ErrNo::PermissionDenied);
    }
}

void CreateDatabaseFile(const QString& path, const std::vector<DbTable>& tables)
{
    if (QFileInfo::exists(path))
        throw EngineError("Database already exists.");
    // A journal left without its database would be played into the new file.
    if (QFileInfo::exists(JournalPath(path)) && !QFile::remove(JournalPath(path)))
        throw AppError(ErrNo::PermissionDenied);
    // The connection and transaction are scoped inside the try. By the time the catch runs, the
    // transaction has rolled back and the connection has closed and unregistered, so the cleanup
    // below can remove the half-made file.
    try {
        Connection db(path, Connection::OpenMode::CreateNew);
        Transaction transaction(db);
        for (const DbTable& table : tables) {
            db.execute(CreateTableSql(table));
            for (const QString& index : NumberIndexSql(table))
                db.execute(index);
        }
        transaction.commit();
    } catch (...) {
        if (!IsInUse(path)) {
            QFile::remove(path);
            QFile::remove(JournalPath(path));
        }
        throw;
    }
}

// --------------------------------------------------------------------- cache

std::shared_ptr<Connection> Pin(const QString& path)
{
    // The first pin of a file opens an existing database. Later pins, under any spelling of the
    // path, share that connection and add to the count. A failed open throws and caches nothing.
    auto& cache = PinnedConnections();
    auto it = cache.find(FileKey(path));
    if (it != cache.end()) {
        ++it->second.pins;
        return it->second.connection;
    }
    auto connection = std::make_shared<Connection>(path, Connection::OpenMode::Existing);
    cache[FileKey(path)] = PinnedConnection{connection, 1};
    return connection;
}

void Unpin(const QString& path)
{
    auto& cache = PinnedConnections();
    auto it = cache.find(FileKey(path));
    // Unpinning a path that is not pinned does nothing. Callers that still hold the shared_ptr
    // keep the connection open after its entry is erased.
    if (it != cache.end() && --it->second.pins <= 0)
        cache.erase(it);
}

std::shared_ptr<Connection> Cached(const QString& path)
{
    auto& cache = PinnedConnections();
    auto it = cache.find(FileKey(path));
    // Looks up the pin cache without adding a pin.
    return it == cache.end() ? nullptr : it->second.connection;
}

std::shared_ptr<Connection> Acquire(const QString& path)
{
    // Without a pinned connection, each call opens a new, uncached connection. It closes when its
    // last holder releases it.
    if (auto connection = Cached(path))
        return connection;
    return std::make_shared<Connection>(path, Connection::OpenMode::Existing);
}

} // namespace sqldb
