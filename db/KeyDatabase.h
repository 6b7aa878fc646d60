#pragma once
// The per-scale key database: one file per networked scale beside the main
// database, holding that scale's speed key layout.
#include "core/ProgramSettings.h"
#include "db/Session.h"
#include "db/Recordset.h"
#include "db/SqlWrite.h"

#include <QString>
#include <QVariantList>
#include <memory>

// Every failure throws AppError and shows nothing: the window that asked
// reports it (desktop/ReportedDataAccess.h). Each call names the key
// database it works on; a scale's path comes from the open database's
// session (Session::KeyDatabasePath).

// Creates the file unless it exists.
void CreateKeyDatabaseFile(const QString& path);
// Connects the key database of path (at once when it is connected already).
void ConnectKeyDb(const QString& path);
// Leaves the key connection closed, carrying the file of path.
void CloseKeyDb(const QString& path);
// Reads the key database of path, connected first; never nullptr.
std::unique_ptr<Recordset> SelectKeyRows(const QString& path, const QString& sql, const QVariantList& params = {});
// The statements in one transaction of the key database of path, connected
// first: every one stored or none. Whichever key database was connected
// last (a key sheet of another scale, say), the writes reach path.
void RunKeySqlAll(const QString& path, const SqlWrites& writes);
