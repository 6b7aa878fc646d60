#pragma once
// The database file as the user opens, creates and compacts it: the file
// dialog, the questions and the messages around the data layer's work.
#include "db/DatabaseFile.h"

// Lets the user choose a file, creates it when missing, makes it the open
// database of the session (dbPath, dbOpen) and loads the department and
// scale lists into it.
void OpenDatabase(Session& session, bool createNew);
// Compacts the database file (closed by the caller) and connects it again,
// telling the user how that went. Throws AppError when the compaction
// failed (the caller reports it); the original then stays the open database.
void CompactDatabase(Session& session);
// Closes the open database (if any) and shows that none is open: caption,
// the session's dbPath and dbOpen, and the path panel. After a refused replacement, a failed
// structure test, every run-time error, and when the serial receive window
// is to open its own.
void ClosingReset(Session& session);
