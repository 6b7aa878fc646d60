/*
 * Wraps the data layer for the windows. Main-database calls run inside Reported, so a thrown
 * failure becomes one error box and the result nullptr, false or "F". Key-database calls show only
 * the description, in plain boxes with their own title. Each key-database read connects first and
 * gives nullptr without querying when that fails.
 */
#include "desktop/ReportedDataAccess.h"

#include "db/ConnectionState.h"
#include "desktop/ErrorMessage.h"
#include "desktop/Seam.h"

namespace {

const QString kKeyBoxTitle = QStringLiteral("Qel51");

void ShowKeyDbBox(const QString& text)
{
    MsgBox(text, MsgButtons::OkOnly, MsgIcon::None, kKeyBoxTitle);
}

// The key database's statements: the description alone.
bool KeyDbReported(const std::function<void()>& step)
{
    try {
        step();
        return true;
    } catch (const std::exception& e) {
        // Only the description is shown, without the number or the error box's layout.
        ShowKeyDbBox(AsAppError(e).description());
        return false;
    }
}

} // namespace

QString ConnectDatabase(Session& session)
{
    // Reported gives false when ConnectMainDatabase throws, so the caller sees "F" after the box.
    return Reported([&] { ConnectMainDatabase(session); }) ? QStringLiteral("T") : QStringLiteral("F");
}

QString CloseDatabase(const Session& session)
{
    Reported([&] { CloseMainDatabase(session); });
    return QString();
}

std::unique_ptr<Recordset> OpenRecordset(const QString& sql, const QVariantList& params)
{
    std::unique_ptr<Recordset> rows;
    // rows stays null when SelectRows throws, so the caller gets nullptr and tests for it instead
    // of catching.
    Reported([&] { rows = SelectRows(sql, params); });
    return rows;
}

std::unique_ptr<Recordset> OpenRecordset(const QString& sql, const QVariantList& params, const LateColumns& late)
{
    std::unique_ptr<Recordset> rows;
    Reported([&] { rows = SelectRows(sql, params, late); });
    return rows;
}

bool ExecuteSql(const QString& sql, const QVariantList& params)
{
    return Reported([&] { RunSql(sql, params); });
}

bool ExecuteSqlAll(const SqlWrites& writes)
{
    return Reported([&] { RunSqlAll(writes); });
}

void CreateKeyDatabase(const QString& path)
{
    Reported([&] { CreateKeyDatabaseFile(path); });
}

QString ConnectKeyDatabase(const QString& path)
{
    try {
        ConnectKeyDb(path);
        return QStringLiteral("T");
    } catch (const std::exception& e) {
        // Two boxes in a row: the failure, then the hint. "DB Connect Error" runs straight into
        // the description with no separator.
        ShowKeyDbBox("DB Connect Error" + AsAppError(e).description());
        ShowKeyDbBox(QStringLiteral("Please make sure that the scale IP is inserted"));
        return QStringLiteral("F");
    }
}

QString CloseKeyDatabase(const QString& path)
{
    try {
        CloseKeyDb(path);
    } catch (const std::exception& e) {
        ShowKeyDbBox("DB Connect Error" + AsAppError(e).description());
    }
    return QString();
}

std::unique_ptr<Recordset> OpenKeyRecordset(const QString& path, const QString& sql, const QVariantList& params)
{
    // A failed connect has already shown its two boxes, so no statement runs and no third box
    // appears.
    if (ConnectKeyDatabase(path) == QLatin1String("F"))
        return nullptr;
    std::unique_ptr<Recordset> rows;
    KeyDbReported([&] { rows = SelectKeyRows(path, sql, params); });
    return rows;
}

bool ExecuteKeySql(const QString& path, const QString& sql, const QVariantList& params)
{
    // A single statement goes as a one-element batch, so it takes the same path and box as
    // ExecuteKeySqlAll.
    return ExecuteKeySqlAll(path, {{sql, params}});
}

bool ExecuteKeySqlAll(const QString& path, const SqlWrites& writes)
{
    return KeyDbReported([&] { RunKeySqlAll(path, writes); });
}
