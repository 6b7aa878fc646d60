#include "db/KeyDatabase.h"

#include "core/AppPaths.h"
#include "core/ByteText.h"
#include "db/ConnectionState.h"
#include "db/DataAccess.h"
#include "db/DbSchema.h"
#include "db/SqlDb.h"

#include <QFileInfo>
#include <QRegularExpression>


namespace {

ConnectionState KeyDbConnection;

} // namespace

QString GetKeyDatabasePath(const QString& ip)
{
    static const QRegularExpression dotted(QStringLiteral("^([0-9]{1,3})\\.([0-9]{1,3})\\.([0-9]{1,3})\\.([0-9]{1,3})$"));
    QRegularExpressionMatch m = dotted.match(ip);
    if (!m.hasMatch())
        return QString();
    for (int i = 1; i <= 4; ++i)
        if (m.captured(i).toInt() > 255)
            return QString();

    // The database's file name without its extension (its last four characters).
    QString name;
    int slash = Settings().dbPath.lastIndexOf('/');
    if (slash >= 0) {
        name = Settings().dbPath.mid(slash + 1);
        if (name.size() < 4)
            return QString();
        name.chop(4);
    }
    return ProgramFolder() + "/DATA/P_" + name + "_" + DotsToUnderscores(ip) + ".mdb";
}

void CreateKeyDatabaseFile(const QString& path)
{
    if (QFileInfo::exists(path))
        return;
    sqldb::CreateDatabaseFile(path, {KeyDbTable()});
}

void ConnectKeyDb(const QString& path)
{
    if (KeyDbConnection.connected && KeyDbConnection.path == path && sqldb::Cached(path))
        return; // the cached connection of this file: no new key derivation
    Connect(KeyDbConnection, path);
}

void CloseKeyDb(const QString& path)
{
    OpenAndClose(KeyDbConnection, path);
}

std::unique_ptr<Recordset> SelectKeyRows(const QString& sql, const QVariantList& params)
{
    auto connection = ForRecordset(KeyDbConnection);
    return sqldb::Snapshot(*connection, sql, params);
}

void RunKeySqlAll(const SqlWrites& writes)
{
    auto connection = Connected(KeyDbConnection);
    sqldb::ExecuteAllInTransaction(*connection, writes);
}
