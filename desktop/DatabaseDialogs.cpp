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

void ClosingReset()
{
    if (Settings().dbOpen)
        CloseDatabase();
    ForgetClosedDatabase();
}

void OpenDatabase(bool createNew)
{
    try {
        const QString dataFolder = ProgramFolder() + "/DATA";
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

        Settings().dbPath = WithDefaultExtension(QDir(dataFolder).absoluteFilePath(chosen));

        if (createNew && QFileInfo::exists(Settings().dbPath)) {
            if (MsgBox("The file is already exist.\r\nDelete and create new one?", MsgButtons::OkCancel,
                       MsgIcon::Question) == vbOK) {
                DeleteDatabaseFile(Settings().dbPath);
            } else {
                MsgBox(" [Open the DB] is cancelled. ");
                ClosingReset();
                return;
            }
        }
        if (!QFileInfo::exists(Settings().dbPath))
            sqldb::CreateDatabaseFile(Settings().dbPath, MainDbTables());

        if (ConnectDatabase() == "F") {
            MsgBox("Database Connect Error");
            ShowDatabaseCaption(kClosedDbCaption);
            ShowDatabasePath(QString());
            return;
        }
        if (!CheckDBStructure()) {
            MsgBox("The file, which is you have tried to open is different file structure.  ");
            ClosingReset();
            return;
        }
        ShowDatabasePath(Settings().dbPath);
        if (!Settings().dbOpen)
            return;
        LoadDepartmentList();
        LoadScaleList();
    } catch (const std::exception& e) {
        ShowErrorMessage(e);
        ClosingReset();
    }
}

void CompactDatabase()
{
    try {
        CompactDatabaseFile();
    } catch (...) {
        // The original stays the open database, untouched.
        if (Settings().dbOpen)
            ConnectDatabase();
        throw;
    }
    if (ConnectDatabase() == "F") {
        MsgBox("Database Connect Error");
        ShowDatabaseCaption(kClosedDbCaption);
    } else {
        MsgBox("Database Compacted.");
    }
}
