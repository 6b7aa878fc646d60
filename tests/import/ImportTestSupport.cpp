/*
 * Sets up each import test in a fresh program folder: it makes the DATA and ErrLog folders, points
 * the ini path inside the folder, registers the import forms, shows the main window and opens a
 * test database, in that order. The helpers then read back what the imports leave behind
 * (ItemMaster rows, ErrLog files and the messages the seam recorded). They also drive the import
 * window's buttons, answering its file dialog through the seam.
 */
#include "ImportTestSupport.h"

#include "core/CodePage.h"
#include "core/ProgramSettings.h"
#include "db/DataAccess.h"
#include "db/DatabaseFile.h"
#include "db/Recordset.h"
#include "desktop/ReportedDataAccess.h"
#include "import/ImportForms.h"
#include "import/ImportWindow.h"
#include "mainwindow/ChildWindows.h"
#include "mainwindow/MainWindow.h"
#include "tests/support/MainWindowSupport.h"

#include <QDir>
#include <QFile>
#include <QPushButton>

void ImportTest::SetUp()
{
    QDir().mkpath(env.home() + "/DATA");
    QDir().mkpath(env.home() + "/ErrLog");
    Settings().iniPath = env.home() + "/Qel.ini";
    RegisterImportForms();
    main = std::make_unique<MainWindow>();
    main->show(); // child windows are shown, activated and resized as in use
    OpenTestDatabase(env, env.home() + "/DATA/shop.mdb");
    ASSERT_TRUE(main->DbSession().dbOpen);
}

void ImportTest::TearDown()
{
    ExpectAppBoxTitles(env.seam());
    CloseMainWindow(main);
}

QString ImportTest::Fixture(const QString& name)
{
    const QString target = env.home() + "/DATA/" + name;
    // QFile::copy does not overwrite an existing file, so an earlier copy is removed first.
    QFile::remove(target);
    EXPECT_TRUE(QFile::copy(QStringLiteral(IMPORT_FIXTURES "/") + name, target)) << name.toStdString();
    return target;
}

ImportWindow* ImportTest::OpenImportWindow(ChildForm form)
{
    EXPECT_TRUE(OpenChildForm(main->DbSession(), form));
    return qobject_cast<ImportWindow*>(main->ChildWindow());
}

void ImportTest::ChooseFile(ImportWindow* window, const QString& path)
{
    // Queued before the click, so the file dialog that Open raises is answered with this path.
    env.seam().pushFile(path);
    Find<QPushButton>(window, "cmdOpen")->click();
}

void ImportTest::RunImport(ImportWindow* window)
{
    Find<QPushButton>(window, "cmdImport")->click();
    // The import runs across turns of the event loop. This waits until the window is no longer
    // busy, and the test fails if the wait times out.
    ASSERT_TRUE(WaitUntil([window] { return !window->Busy(); }));
}

std::map<QString, std::map<QString, QString>> ImportTest::Items()
{
    std::map<QString, std::map<QString, QString>> items;
    std::unique_ptr<Recordset> rs = OpenRecordset(QStringLiteral("SELECT * FROM ItemMaster"));
    EXPECT_NE(rs, nullptr);
    for (; rs && !rs->Eof(); rs->MoveNext()) {
        // Rows are keyed by cPluNumb exactly as stored, so "5" and "    5" are different keys.
        std::map<QString, QString>& row = items[rs->Text("cPluNumb")];
        for (const QString& col : rs->Columns())
            row[col] = rs->Text(col);
    }
    return items;
}

QStringList ImportTest::LogFiles(const QString& prefix)
{
    // Names are sorted, so the logs come back in name order.
    return QDir(env.home() + "/ErrLog").entryList({prefix + "*.txt"}, QDir::Files, QDir::Name);
}

QStringList ImportTest::LogLines(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    // Every line ends with CR LF, so a complete file splits into its lines plus one empty last
    // piece, which is checked and dropped below.
    QStringList lines = FromAnsi(file.readAll()).split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.back(), QString()) << "every line ends with CR LF";
    lines.removeLast();
    return lines;
}

QStringList ImportTest::Messages()
{
    QStringList texts;
    for (const SeamCall& m : env.seam().messages())
        texts << m.text;
    return texts;
}

void ImportTest::Exec(const QString& sql, const QVariantList& params)
{
    ASSERT_TRUE(ExecuteSql(sql, params)) << sql.toStdString();
}
