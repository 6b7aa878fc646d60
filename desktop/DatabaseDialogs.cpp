/*
 * Handles opening, creating and compacting the session's database file. OpenDatabase asks for a
 * file in the program's DATA folder, creates it when missing, then connects and checks its
 * structure before loading the lists. CompactDatabase connects again after the data layer has
 * compacted the file. ClosingReset is the common way back to having no open database.
 */
#include "desktop/DatabaseDialogs.h"

#include "core/AppError.h"
#include "core/AppPaths.h"
#include "db/DbSchema.h"
#include "db/SqlDb.h"
#include "desktop/ErrorMessage.h"
#include "desktop/ReportedDataAccess.h"
#include "desktop/Seam.h"

#include <QDir>
#include <QFileInfo>

void ClosingReset(Session& session)
{
    // Only an open database is closed, but it is always forgotten.
    if (session.dbOpen)
        CloseDatabase(session);
    ForgetClosedDatabase(session);
}

void OpenDatabase(Session& session, bool createNew)
{
    try {
        const QString dataFolder = ProgramFolder() + "/DATA";
        // The DATA folder is created when missing and becomes both the current directory and the
        // dialog's starting folder.
        QDir().mkpath(dataFolder);
        QDir::setCurrent(dataFolder);

        FileDialogRequest request;
        request.title = "Microsoft Access Database Open";
        request.initialDir = dataFolder;
        request.fileName = "";
        request.filter = "Microsoft Access MDB (*.mdb)";
        request.acceptNewName = true; // a new name creates a new database
        const QString chosen = Seam().openFileName(request);
        if (chosen.isEmpty())
            throw AppError(ErrNo::CancelError);

        // A name relative to the DATA folder is made absolute there, and then WithDefaultExtension
        // is applied to it.
        session.dbPath = WithDefaultExtension(QDir(dataFolder).absoluteFilePath(chosen));

        if (createNew && QFileInfo::exists(session.dbPath)) {
            if (MsgBox("The file is already exist.\r\nDelete and create new one?", MsgButtons::OkCancel,
                       MsgIcon::Question) == vbOK) {
                DeleteDatabaseFile(session.dbPath);
            } else {
                MsgBox(" [Open the DB] is cancelled. ");
                ClosingReset(session);
                return;
            }
        }
        // This is reached both for a new name typed into the dialog and after the old file was
        // deleted above.
        if (!QFileInfo::exists(session.dbPath))
            sqldb::CreateDatabaseFile(session.dbPath, MainDbTables());

        // On a failed connection only the caption and path panel are reset here; ClosingReset is
        // not called.
        if (ConnectDatabase(session) == "F") {
            MsgBox("Database Connect Error");
            ShowDatabaseCaption(kClosedDbCaption);
            ShowDatabasePath(QString());
            return;
        }
        if (!CheckDBStructure()) {
            MsgBox("The file, which is you have tried to open is different file structure.  ");
            ClosingReset(session);
            return;
        }
        ShowDatabasePath(session.dbPath);
        // The lists are loaded only when the connection left the session open.
        if (!session.dbOpen)
            return;
        LoadDepartmentList(session);
        LoadScaleList(session);
    } catch (const std::exception& e) {
        ShowErrorMessage(e);
        ClosingReset(session);
    }
}

void CompactDatabase(Session& session)
{
    // When compaction fails, the database is connected again if the session still counts it as
    // open, and the error is passed on to the caller.
    try {
        CompactDatabaseFile(session);
    } catch (...) {
        // The original stays the open database, untouched.
        if (session.dbOpen)
            ConnectDatabase(session);
        throw;
    }
    // After a successful compaction the file is connected again, and "compacted" is reported only
    // once that connection works.
    if (ConnectDatabase(session) == "F") {
        MsgBox("Database Connect Error");
        ShowDatabaseCaption(kClosedDbCaption);
    } else {
        MsgBox("Database Compacted.");
    }
}
