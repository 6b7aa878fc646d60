#pragma once
// The data access as the windows call it: a failure of the data layer
// shows in its box, once, and the call gives nullptr, false or "F". The
// main database's failures show in the error box; the key database's in
// boxes of its own, titled "Qel51".
#include "db/DataAccess.h"
#include "db/KeyDatabase.h"

QString ConnectDatabase(Session& session);     // "T" or "F"
QString CloseDatabase(const Session& session); // always ""
std::unique_ptr<Recordset> OpenRecordset(const QString& sql, const QVariantList& params = {});
std::unique_ptr<Recordset> OpenRecordset(const QString& sql, const QVariantList& params, const LateColumns& late);
bool ExecuteSql(const QString& sql, const QVariantList& params = {});
// Every statement stored or none.
bool ExecuteSqlAll(const SqlWrites& writes);

void CreateKeyDatabase(const QString& path);
// A failure to connect tells the user to check the scale's address.
QString ConnectKeyDatabase(const QString& path); // "T" or "F"
QString CloseKeyDatabase(const QString& path);   // always ""
// Each on the key database of path, which it connects first.
std::unique_ptr<Recordset> OpenKeyRecordset(const QString& path, const QString& sql, const QVariantList& params = {});
bool ExecuteKeySql(const QString& path, const QString& sql, const QVariantList& params = {});
// Every statement stored or none.
bool ExecuteKeySqlAll(const QString& path, const SqlWrites& writes);
