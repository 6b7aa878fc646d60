#include "core/mdlADODB.h"

#include "core/AppError.h"
#include "core/AppPaths.h"
#include "core/DbSchema.h"
#include "core/Seam.h"
#include "core/SqlDb.h"
#include "core/mdlDEC.h"
#include "core/mdlFUNC.h"

#include <QFileInfo>
#include <QRegularExpression>

QString KeyDbPath;

// ----------------------------------------------------------------- Recordset

namespace {

const QString kNoCurrentRecord = QStringLiteral(
    "Either BOF or EOF is True, or the current record has been deleted. Requested operation requires a "
    "current record.");
constexpr int kItemNotFound = 3265;
constexpr int kOutOfRange = 3001;

[[noreturn]] void ThrowNoCurrentRecord() { throw AppError(ErrNo::NoCurrentRecord, kNoCurrentRecord); }

[[noreturn]] void ThrowItemNotFound()
{
    throw AppError(kItemNotFound,
                   "Item cannot be found in the collection corresponding to the requested name or ordinal.");
}

} // namespace

Recordset::Recordset(QStringList columns, std::vector<std::vector<QVariant>> rows)
    : columns_(std::move(columns)), rows_(std::move(rows))
{
}

int Recordset::RecordCount() const { return int(rows_.size()); }
bool Recordset::Eof() const { return rows_.empty() || pos_ >= int(rows_.size()); }
bool Recordset::Bof() const { return rows_.empty() || pos_ < 0; }

void Recordset::MoveFirst()
{
    if (rows_.empty())
        ThrowNoCurrentRecord();
    pos_ = 0;
}

void Recordset::MoveNext()
{
    if (Eof())
        ThrowNoCurrentRecord();
    ++pos_;
}

void Recordset::MovePrevious()
{
    if (Bof())
        ThrowNoCurrentRecord();
    --pos_;
}

void Recordset::MoveLast()
{
    if (rows_.empty())
        ThrowNoCurrentRecord();
    pos_ = int(rows_.size()) - 1;
}

int Recordset::AbsolutePosition() const { return (Bof() || Eof()) ? 0 : pos_ + 1; }

void Recordset::SetAbsolutePosition(int position)
{
    if (position < 1 || position > int(rows_.size()))
        throw AppError(kOutOfRange, "Arguments are of the wrong type, are out of acceptable range, or are in "
                                    "conflict with one another.");
    pos_ = position - 1;
}

int Recordset::FieldCount() const { return int(columns_.size()); }

QString Recordset::FieldName(int index) const
{
    if (index < 0 || index >= columns_.size())
        ThrowItemNotFound();
    return columns_[index];
}

int Recordset::columnIndex(const QString& name) const
{
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    ThrowItemNotFound();
}

const std::vector<QVariant>& Recordset::currentRow() const
{
    if (Bof() || Eof())
        ThrowNoCurrentRecord();
    return rows_[size_t(pos_)];
}

QVariant Recordset::Field(const QString& name) const
{
    int index = columnIndex(name);
    return currentRow()[size_t(index)];
}

QVariant Recordset::Field(int index) const
{
    if (index < 0 || index >= columns_.size())
        ThrowItemNotFound();
    return currentRow()[size_t(index)];
}

bool Recordset::IsNull(const QString& name) const { return !Field(name).isValid(); }

QString Recordset::Text(const QString& name) const
{
    QVariant value = Field(name);
    return value.isValid() ? value.toString() : QString("");
}

// ------------------------------------------------------------ main database

namespace {

// DbConnection: the file it was last made for (its "connection string", kept
// while it is closed) and whether it is connected. While connected its file
// is pinned in the connection cache.
struct ConnectionState {
    QString path;
    bool connected = false;
};

ConnectionState DbConnection;
ConnectionState KeyDbConnection;

const QString kKeyBoxTitle = QStringLiteral("Qel51");

constexpr int kConnectionClosed = 3704;
constexpr int kConnectionInvalid = 3709;

void Release(ConnectionState& state)
{
    if (state.connected)
        sqldb::Unpin(state.path);
    state.connected = false;
}

// Makes a new, connected object for path; throws when the file cannot be opened.
void Connect(ConnectionState& state, const QString& path)
{
    Release(state);
    state.path = path;
    sqldb::Pin(path);
    state.connected = true;
}

// A connection that is opened and closed again at once, so that it carries
// the file of path; throws when that file cannot be opened.
void OpenAndClose(ConnectionState& state, const QString& path)
{
    Release(state);
    state.path = path;
    sqldb::Acquire(path);
}

std::shared_ptr<sqldb::Connection> Connected(const ConnectionState& state)
{
    auto connection = state.connected ? sqldb::Cached(state.path) : nullptr;
    if (!connection)
        throw AppError(kConnectionClosed, "Operation is not allowed when the object is closed.");
    return connection;
}

// The connection a record set reads through: made from the file the
// connection object carries, whether or not it is connected now.
std::shared_ptr<sqldb::Connection> ForRecordset(const ConnectionState& state)
{
    if (state.path.isEmpty())
        throw AppError(kConnectionInvalid, "The connection cannot be used to perform this operation. It is "
                                           "either closed or invalid in this context.");
    return sqldb::Acquire(state.path);
}

AppError AsAppError(const std::exception& e)
{
    if (auto* app = dynamic_cast<const AppError*>(&e))
        return *app;
    return AppError(0, QString::fromLocal8Bit(e.what()));
}

} // namespace

QString ConnectDatabase()
{
    try {
        Connect(DbConnection, DbPath);
        DbOpen = true;
        return "T";
    } catch (const std::exception& e) {
        ShowErrorMessage(AsAppError(e));
        DbOpen = false;
        return "F";
    }
}

QString CloseDatabase()
{
    try {
        OpenAndClose(DbConnection, DbPath);
    } catch (const std::exception& e) {
        ShowErrorMessage(AsAppError(e));
    }
    return "";
}

std::unique_ptr<Recordset> OpenRecordset(const QString& sql, const QVariantList& params)
{
    try {
        auto connection = ForRecordset(DbConnection);
        return sqldb::Snapshot(*connection, sql, params);
    } catch (const std::exception& e) {
        ShowErrorMessage(AsAppError(e));
        return nullptr;
    }
}

bool ExecuteSql(const QString& sql, const QVariantList& params)
{
    try {
        auto connection = Connected(DbConnection);
        sqldb::ExecuteInTransaction(*connection, sql, params);
        return true;
    } catch (const std::exception& e) {
        ShowErrorMessage(AsAppError(e));
        return false;
    }
}

std::shared_ptr<sqldb::Connection> MainDbConnection()
{
    return DbConnection.connected ? sqldb::Cached(DbConnection.path) : nullptr;
}

bool IsDatabaseInUse(const QString& path) { return sqldb::IsInUse(path); }

void DeleteDatabaseFile(const QString& path) { sqldb::RemoveDatabaseFile(path); }

// ------------------------------------------------------------- key database

QString GetKeyDatabasePath(const QString& ip)
{
    static const QRegularExpression dotted(QStringLiteral("^(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})$"));
    QRegularExpressionMatch m = dotted.match(ip);
    if (!m.hasMatch())
        return QString();
    for (int i = 1; i <= 4; ++i)
        if (m.captured(i).toInt() > 255)
            return QString();

    // The database's file name without its extension (its last four characters).
    QString name;
    int slash = DbPath.lastIndexOf('/');
    if (slash >= 0) {
        name = DbPath.mid(slash + 1);
        if (name.size() < 4)
            return QString();
        name.chop(4);
    }
    return ProgramFolder() + "/DATA/P_" + name + "_" + DotsToUnderscores(ip) + ".mdb";
}

void CreateKeyDatabase(const QString& path)
{
    try {
        if (QFileInfo::exists(path))
            return;
        sqldb::CreateDatabaseFile(path, {KeyDbTable()});
    } catch (const std::exception& e) {
        ShowErrorMessage(AsAppError(e));
    }
}

QString ConnectKeyDatabase()
{
    try {
        if (KeyDbConnection.connected && KeyDbConnection.path == KeyDbPath && sqldb::Cached(KeyDbPath))
            return "T"; // the cached connection of this file: no new key derivation
        Connect(KeyDbConnection, KeyDbPath);
        return "T";
    } catch (const std::exception& e) {
        MsgBox("DB Connect Error" + AsAppError(e).description(), MsgButtons::OkOnly, MsgIcon::None, kKeyBoxTitle);
        MsgBox("Please make sure that the scale IP is inserted", MsgButtons::OkOnly, MsgIcon::None, kKeyBoxTitle);
        return "F";
    }
}

QString CloseKeyDatabase()
{
    try {
        OpenAndClose(KeyDbConnection, KeyDbPath);
    } catch (const std::exception& e) {
        MsgBox("DB Connect Error" + AsAppError(e).description(), MsgButtons::OkOnly, MsgIcon::None, kKeyBoxTitle);
    }
    return "";
}

std::unique_ptr<Recordset> OpenKeyRecordset(const QString& sql, const QVariantList& params)
{
    if (ConnectKeyDatabase() == "F")
        return nullptr;
    try {
        auto connection = ForRecordset(KeyDbConnection);
        return sqldb::Snapshot(*connection, sql, params);
    } catch (const std::exception& e) {
        MsgBox(AsAppError(e).description(), MsgButtons::OkOnly, MsgIcon::None, kKeyBoxTitle);
        return nullptr;
    }
}

bool ExecuteKeySql(const QString& sql, const QVariantList& params)
{
    try {
        auto connection = Connected(KeyDbConnection);
        sqldb::ExecuteInTransaction(*connection, sql, params);
        return true;
    } catch (const std::exception& e) {
        MsgBox(AsAppError(e).description(), MsgButtons::OkOnly, MsgIcon::None, kKeyBoxTitle);
        return false;
    }
}
