#pragma once
// The database file: open or create through the file dialog, the structure
// check, compaction, and the department and scale lists.
#include "core/ProgramSettings.h"

#include <QString>
#include <QStringList>
#include <functional>

// Lets the user choose a file, creates it when missing, makes it the open
// database (dbPath, dbOpen) and loads departmentList and scaleList.
void OpenDatabase(bool createNew);
bool CheckDBStructure();
// Throws AppError on failure (the caller reports it).
void CompactDatabase();
// Removes what a compaction that was stopped halfway leaves behind: the
// compacted copy in the program folder with its journal, and the copies
// staged beside a database in databaseFolder. Nothing else.
void RemoveCompactionLeftovers(const QString& databaseFolder);
// Rebuild the in-memory lists (also called when their editors close).
void LoadDepartmentList();
void LoadScaleList();

// Closes the open database (if any) and shows that none is open: caption,
// dbPath, dbOpen and the path panel. After a refused replacement, a failed
// structure test, every run-time error, and when the serial receive window
// is to open its own.
void ClosingReset();

// The caption every failure path gives the main window.
inline const QString kClosedDbCaption = QStringLiteral("Qel(Tevra Download Program)");
// How the open database shows in the main window: its caption and the text
// of status bar panel 1 (the path). The main window installs both when it is
// created (each redraws what it sets); until then nothing is shown.
void SetDatabaseDisplay(std::function<void(const QString& caption)> setCaption,
                        std::function<void(const QString& path)> setPathPanel);
