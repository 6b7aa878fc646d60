#include "db/KeyDatabase.h"

#include "core/AppPaths.h"
#include "core/ByteText.h"
#include "core/ErrorMessage.h"
#include "core/Seam.h"
#include "db/ConnectionState.h"
#include "db/DataAccess.h"
#include "db/DbSchema.h"
#include "db/SqlDb.h"

#include <QFileInfo>
#include <QRegularExpression>


namespace {

ConnectionState KeyDbConnection;

const QString kKeyBoxTitle = QStringLiteral("Qel51");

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

void CreateKeyDatabase(const QString& path)
{
    try {
        if (QFileInfo::exists(path))
            return;
        sqldb::CreateDatabaseFile(path, {KeyDbTable()});
    } catch (const std::exception& e) {
        ShowErrorMessage(e);
    }
}

QString ConnectKeyDatabase()
{
    try {
        const QString& keyDbPath = Settings().keyDbPath;
        if (KeyDbConnection.connected && KeyDbConnection.path == keyDbPath && sqldb::Cached(keyDbPath))
            return "T"; // the cached connection of this file: no new key derivation
        Connect(KeyDbConnection, Settings().keyDbPath);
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
        OpenAndClose(KeyDbConnection, Settings().keyDbPath);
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
    return ExecuteKeySqlAll({{sql, params}});
}

bool ExecuteKeySqlAll(const SqlWrites& writes)
{
    try {
        auto connection = Connected(KeyDbConnection);
        sqldb::ExecuteAllInTransaction(*connection, writes);
        return true;
    } catch (const std::exception& e) {
        MsgBox(AsAppError(e).description(), MsgButtons::OkOnly, MsgIcon::None, kKeyBoxTitle);
        return false;
    }
}
