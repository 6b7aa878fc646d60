#pragma once
// The per-scale key database: one file per networked scale beside the main
// database, holding that scale's speed key layout.
#include "core/ProgramSettings.h"
#include "db/Recordset.h"
#include "db/SqlWrite.h"

#include <QString>
#include <QVariantList>
#include <memory>

QString GetKeyDatabasePath(const QString& ip);  // "" for anything but a dotted IPv4 address
void CreateKeyDatabase(const QString& path);
QString ConnectKeyDatabase();
QString CloseKeyDatabase();
std::unique_ptr<Recordset> OpenKeyRecordset(const QString& sql, const QVariantList& params = {});
bool ExecuteKeySql(const QString& sql, const QVariantList& params = {});
// The statements in one transaction of the key database: every one stored
// or none; false after a failure (reported once).
bool ExecuteKeySqlAll(const SqlWrites& writes);
