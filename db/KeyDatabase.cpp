/*
 * Keeps one connection state for all key databases, whatever their path; each read or write first
 * connects to the path it is given, which moves that state to that file, so calls for different
 * scales switch it back and forth.
 */
#include "db/KeyDatabase.h"

#include "core/AppPaths.h"
#include "core/ByteText.h"
#include "db/ConnectionState.h"
#include "db/DataAccess.h"
#include "db/DbSchema.h"
#include "db/SqlDb.h"

#include <QFileInfo>


namespace {

ConnectionState KeyDbConnection;

} // namespace

void CreateKeyDatabaseFile(const QString& path)
{
    // An existing file is left as it is, whatever tables it holds.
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

std::unique_ptr<Recordset> SelectKeyRows(const QString& path, const QString& sql, const QVariantList& params)
{
    ConnectKeyDb(path);
    // Taken after ConnectKeyDb, so it is the connection of path, not of the key database used
    // before.
    auto connection = Connected(KeyDbConnection);
    return sqldb::Snapshot(*connection, sql, params);
}

void RunKeySqlAll(const QString& path, const SqlWrites& writes)
{
    ConnectKeyDb(path);
    auto connection = Connected(KeyDbConnection);
    sqldb::ExecuteAllInTransaction(*connection, writes);
}
