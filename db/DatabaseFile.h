#pragma once
// The database file: creation, the structure check, compaction, and the
// department and scale lists. Failures throw AppError (its dialogs and
// messages: desktop/DatabaseDialogs.h).
#include "core/ProgramSettings.h"
#include "db/Session.h"

#include <QString>
#include <QStringList>
#include <functional>

// The file a chosen name stands for: it gets ".MDB" when its own name has no ".".
QString WithDefaultExtension(const QString& path);
bool CheckDBStructure();
// Replaces the database file (session.dbPath) by a compacted copy that holds the
// same rows; the original stays untouched when that fails. The database
// must be closed; it stays closed.
void CompactDatabaseFile(const Session& session);
// Removes what a compaction that was stopped halfway leaves behind: the
// compacted copy in the program folder with its journal, and the copies
// staged beside a database in databaseFolder. Nothing else.
void RemoveCompactionLeftovers(const QString& databaseFolder);
// Rebuild the session's lists (also called when their editors close).
void LoadDepartmentList(Session& session);
void LoadScaleList(Session& session);

// Forgets the session's database (dbPath, dbOpen), which is closed, and
// shows that none is open: the caption and the path panel.
void ForgetClosedDatabase(Session& session);

// The caption every failure path gives the main window.
inline const QString kClosedDbCaption = QStringLiteral("Qel(Tevra Download Program)");
// How the open database shows in the main window: its caption and the text
// of status bar panel 1 (the path). The main window installs both when it is
// created (each redraws what it sets); until then nothing is shown.
void SetDatabaseDisplay(std::function<void(const QString& caption)> setCaption,
                        std::function<void(const QString& path)> setPathPanel);
void ShowDatabaseCaption(const QString& caption);
void ShowDatabasePath(const QString& path);
