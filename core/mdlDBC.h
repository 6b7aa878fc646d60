#pragma once
// The database file: open or create through the file dialog, the structure
// check, compaction, and the department and scale lists.

// Lets the user choose a file, creates it when missing, makes it the open
// database (DbPath, DbOpen) and loads DepartmentList and ScaleList.
void OpenDatabase(bool createNew);
bool CheckDBStructure();
// Throws AppError on failure (the caller reports it).
void CompactDatabase();
// Rebuild the in-memory lists (also called when their editors close).
void LoadDepartmentList();
void LoadScaleList();
