/*
 * Manages the main database file outside of queries. It shows the caption and path through
 * callbacks set by SetDatabaseDisplay, checks the open database's tables and columns against
 * MainDbTables (names compared in ASCII upper case) and loads the department and scale lists into
 * the session. Compaction runs in this order: clear what an earlier run left, refuse a file in
 * use, export a compacted copy to temp.mdb and compare it with the source, reopen the copy and
 * check its integrity, then stage it beside the database and rename it over the original. The
 * temporary copy is removed whether this succeeds or fails.
 */
#include "db/DatabaseFile.h"

#include "core/AppError.h"
#include "core/AppPaths.h"
#include "db/DataAccess.h"
#include "db/DbSchema.h"
#include "db/SqlDb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryFile>
#include <fcntl.h>
#include <unistd.h>


namespace {

// Empty until SetDatabaseDisplay; the Show functions do nothing while they are empty.
std::function<void(const QString&)> SetCaption;
std::function<void(const QString&)> SetPathPanel;

// Upper case of the letters a to z only, whatever the system's language.
QString AsciiUpper(const QString& text)
{
    // For example, "cDepartC" becomes "CDEPARTC"; characters outside a to z are left as they are.
    QString out = text;
    for (QChar& c : out)
        if (c >= 'a' && c <= 'z')
            c = QChar(c.unicode() - 'a' + 'A');
    return out;
}

// The schema name is put into the SQL text rather than bound; the underscore is escaped because it
// is a LIKE wildcard, so only names that really start with "sqlite_" are excluded.
QStringList UserTables(sqldb::Connection& db, const QString& schema = "main")
{
    QStringList names;
    sqldb::Statement st(db, "SELECT name FROM " + schema +
                                ".sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
    while (st.step())
        names << st.value(0).toString();
    return names;
}

// Doubles inner quotes: a"b becomes "a""b".
QString Quoted(QString identifier) { return "\"" + identifier.replace("\"", "\"\"") + "\""; }

qint64 RowCount(sqldb::Connection& db, const QString& schema, const QString& table)
{
    sqldb::Statement st(db, "SELECT count(*) FROM " + schema + "." + Quoted(table));
    st.step();
    return st.value(0).toLongLong();
}

[[noreturn]] void ThrowCompactFailed(const QString& why)
{
    throw AppError(sqldb::kDbEngineError, "The database could not be compacted: " + why);
}

// Writes a compacted copy of source (same password) to target and checks,
// while both are open, that the copy holds the same objects and rows.
void ExportCompacted(const QString& source, const QString& target)
{
    // The target must not exist yet: the NewOnly open fails on an existing file, so the caller
    // removes the old temp copy first.
    sqldb::Connection db(source, sqldb::Connection::OpenMode::Existing);
    // ATTACH opens with the flags of the source connection, which never
    // create a file: an empty file is an empty database to it.
    QFile empty(target);
    if (!empty.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        ThrowCompactFailed("the file " + target + " cannot be created.");
    empty.close();
    db.execute("ATTACH DATABASE ? AS compacted KEY ?", {target, QString::fromUtf8(sqldb::Password())});
    // Detaches on every exit, including the throws of the checks below; errors in the destructor
    // are swallowed.
    struct Detach {
        sqldb::Connection& db;
        ~Detach()
        {
            try {
                db.execute("DETACH DATABASE compacted");
            } catch (...) {
            }
        }
    } detach{db};
    db.execute("SELECT sqlcipher_export('compacted')");

    // Object lists are compared in full, sorted by type and name, then row counts are compared
    // table by table.
    const QString objects = "SELECT type, name, sql FROM %1.sqlite_master ORDER BY type, name";
    auto before = sqldb::Snapshot(db, objects.arg("main"));
    auto after = sqldb::Snapshot(db, objects.arg("compacted"));
    if (before->Rows() != after->Rows())
        ThrowCompactFailed("the copy does not hold the same tables.");
    for (const QString& table : UserTables(db))
        if (RowCount(db, "main", table) != RowCount(db, "compacted", table))
            ThrowCompactFailed("the copy does not hold every row of " + table + ".");
}

// Opens the closed copy afresh: the password must open it and the engine
// must find it sound.
void VerifyCompacted(const QString& copy)
{
    sqldb::Connection db(copy, sqldb::Connection::OpenMode::Existing);
    sqldb::Statement st(db, "PRAGMA integrity_check");
    // A sound database gives a single row reading "ok".
    if (!st.step() || st.value(0).toString() != "ok")
        ThrowCompactFailed("the copy is damaged.");
}

void SyncFolder(const QString& folder)
{
    // Syncing the folder stores the rename itself; a folder that cannot be opened is passed over
    // without an error.
    int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The copy written beside the database before it replaces it, and the
// compacted copy in the program folder: each as large as the database, and
// left behind when the program is stopped in the middle of a compaction.
const QString kStagedPrefix = QStringLiteral(".qel_compact_");
QString TempCopyPath() { return ProgramFolder() + "/temp.mdb"; }

// Replaces target by a copy of source in one rename: the copy is first
// written and synced beside target, so this holds across file systems too.
void ReplaceAtomically(const QString& source, const QString& target)
{
    QFileInfo targetInfo(target);
    const QString folder = targetInfo.absolutePath();
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        ThrowCompactFailed("the copy cannot be read.");
    // Staged in the target's own folder, so the rename never crosses file systems.
    QTemporaryFile staged(folder + "/" + kStagedPrefix + "XXXXXX");
    if (!staged.open())
        ThrowCompactFailed("no file can be written beside " + target + ".");
    // The replacement keeps the old file's permissions.
    staged.setPermissions(QFile::permissions(target));
    while (!in.atEnd()) {
        // Copies in 1 MiB chunks; an empty chunk before the end counts as a read failure.
        QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty() || staged.write(chunk) != chunk.size())
            ThrowCompactFailed("the copy cannot be written beside " + target + ".");
    }
    // Flushed and synced before the rename, so the renamed file already holds its data on disk.
    if (!staged.flush() || ::fsync(staged.handle()) != 0)
        ThrowCompactFailed("the copy cannot be written beside " + target + ".");
    // A journal of the old file would be played into the new one.
    QFile::remove(sqldb::JournalPath(target));
    if (::rename(QFile::encodeName(staged.fileName()).constData(), QFile::encodeName(target).constData()) != 0)
        ThrowCompactFailed("the database file cannot be replaced.");
    // Until the rename succeeds, a throw leaves auto-removal on and the staged file is deleted;
    // after it, the file is the database.
    staged.setAutoRemove(false);
    SyncFolder(folder);
}

void RemoveQuietly(const QString& path)
{
    try {
        // Used on cleanup paths, where a failure must not hide the error being handled.
        sqldb::RemoveDatabaseFile(path);
    } catch (...) {
    }
}

} // namespace

QString WithDefaultExtension(const QString& path)
{
    // Only the file name is checked: "shop" becomes "shop.MDB", "shop.db" stays as it is, and
    // "a.b/shop" becomes "a.b/shop.MDB".
    if (QFileInfo(path).fileName().contains('.'))
        return path;
    return path + ".MDB";
}

void ShowDatabaseCaption(const QString& caption)
{
    if (SetCaption)
        SetCaption(caption);
}

void ShowDatabasePath(const QString& path)
{
    if (SetPathPanel)
        SetPathPanel(path);
}

void ForgetClosedDatabase(Session& session)
{
    ShowDatabaseCaption(kClosedDbCaption);
    session.dbPath.clear();
    session.dbOpen = false;
    ShowDatabasePath(QString());
}

void SetDatabaseDisplay(std::function<void(const QString&)> setCaption, std::function<void(const QString&)> setPathPanel)
{
    SetCaption = std::move(setCaption);
    SetPathPanel = std::move(setPathPanel);
}

// False when nothing is connected, on any exception, on an unknown table or column, or when the
// table count or any column count differs.
bool CheckDBStructure()
{
    try {
        auto db = MainDbConnection();
        if (!db)
            return false;
        const std::vector<DbTable>& expected = MainDbTables();
        QSet<QString> expectedNames;
        for (const DbTable& t : expected)
            expectedNames.insert(AsciiUpper(t.name));

        const QStringList tables = UserTables(*db);
        for (const QString& name : tables)
            if (!expectedNames.contains(AsciiUpper(name)))
                return false;
        // The count check, together with the membership test above, makes the tables match the
        // expected list.
        if (tables.size() != int(expected.size()))
            return false;

        for (const DbTable& table : expected) {
            QSet<QString> columns;
            for (const DbColumn& c : table.columns)
                columns.insert(AsciiUpper(c.name));
            int count = 0;
            sqldb::Statement st(*db, "PRAGMA table_info(" + Quoted(table.name) + ")");
            while (st.step()) {
                // Column 1 of table_info is the column's name.
                if (!columns.contains(AsciiUpper(st.value(1).toString())))
                    return false;
                ++count;
            }
            if (count != int(table.columns.size()))
                return false;
        }
        return true;
    } catch (...) {
        return false;
    }
}

void RemoveCompactionLeftovers(const QString& databaseFolder)
{
    RemoveQuietly(TempCopyPath());
    // QTemporaryFile puts six characters in place of the XXXXXX.
    QDir folder(databaseFolder);
    // Six question marks match exactly the six characters that replace the XXXXXX; Hidden is
    // needed because the prefix starts with a dot.
    for (const QString& name : folder.entryList({kStagedPrefix + "??????"}, QDir::Files | QDir::Hidden | QDir::System))
        folder.remove(name);
}

void CompactDatabaseFile(const Session& session)
{
    const QString& dbPath = session.dbPath;
    // The canonical path makes the rename replace the real file rather than a link to it; a
    // missing file keeps the path as given.
    const QString source = QFileInfo(dbPath).exists() ? QFileInfo(dbPath).canonicalFilePath() : dbPath;
    const QString temp = TempCopyPath();
    try {
        RemoveCompactionLeftovers(QFileInfo(source).absolutePath());
        // Removed in advance, because ExportCompacted refuses an existing target.
        sqldb::RemoveDatabaseFile(temp);
        if (sqldb::IsInUse(source))
            throw AppError(sqldb::kFileInUse, "Could not use '" + session.dbPath + "'; file already in use.");
        ExportCompacted(source, temp);
        VerifyCompacted(temp);
        ReplaceAtomically(temp, source);
    } catch (...) {
        // Removes the copy and passes the original error on.
        RemoveQuietly(temp);
        throw;
    }
    RemoveQuietly(temp);
}

void LoadDepartmentList(Session& session)
{
    auto rs = SelectRows("SELECT   cDepartC,   cDepName,  cDepDesc  FROM DepartName  ORDER BY cDepartC");
    DepartmentListT list;
    const int count = rs->RecordCount();
    if (count > 0) {
        rs->MoveFirst();
        for (int i = 0; i < count; ++i) {
            list.codes << rs->Text("cDepartC");
            list.names << rs->Text("cDepName");
            rs->MoveNext();
        }
    } else {
        // An empty table gets a default row written; this needs a connected database, while the
        // SELECT above needs only a path.
        RunSql("INSERT INTO DepartName (cDepartC, cDepName, cDepDesc) VALUES (?, ?, ?)",
               {QString("  0"), QString("All Depart"), QString("All Depart ...")});
        list.codes << "  0";
        list.names << "All Depart";
    }
    session.departmentList = list;
}

void LoadScaleList(Session& session)
{
    auto rs = SelectRows(
        "SELECT cScaleNa, cIPAddre, cScaleDe, cSocketN, cDepartC, cSelectS  FROM ScaleName  ORDER BY cIPAddre");
    ScaleListT list;
    const int count = rs->RecordCount();
    if (count < 1) {
        // An empty table still gives a single entry of empty texts in each list.
        list.names << "";
        list.addresses << "";
        list.departments << "";
        list.ports << "";
    } else {
        rs->MoveFirst();
        for (int i = 0; i < count; ++i) {
            list.names << rs->Text("cScaleNa");
            list.addresses << rs->Text("cIPAddre");
            list.departments << rs->Text("cDepartC");
            list.ports << rs->Text("cSocketN");
            rs->MoveNext();
        }
    }
    session.scaleList = list;
}
