#pragma once
// A fresh database with the key sheet windows registered, and helpers to
// open a sheet by name, fill and read a key table and look into a rendered
// sheet.
#include "core/ProgramSettings.h"
#include "db/DataAccess.h"
#include "db/DatabaseFile.h"
#include "db/KeyDatabase.h"
#include "db/Recordset.h"
#include "desktop/DatabaseDialogs.h"
#include "desktop/ReportedDataAccess.h"
#include "keysheet/KeySheetForms.h"
#include "keysheet/KeySheetPainter.h"
#include "keysheet/KeySheetWindow.h"
#include "keysheet/SheetSelection.h"
#include "mainwindow/ChildWindows.h"
#include "mainwindow/MainWindow.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QDir>
#include <QPointer>
#include <QImage>
#include <gtest/gtest.h>
#include <memory>

class KeySheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterKeySheetForms();
        Settings().iniPath = env.home() + "/Qel.ini";
        sheetSource.layout = 0;
        sheetSource.scaleAddress.clear();
        sheetSource.keyDbPath.clear();
        QDir().mkpath(dataDir());
        env.seam().pushFile(dataDir() + "/shop.mdb");
        OpenDatabase(session, true);
        ASSERT_TRUE(session.dbOpen);
        env.seam().clear();
    }
    void TearDown() override
    {
        delete ShownMainWindow();
        if (session.dbOpen)
            CloseDatabase(session);
        session.dbOpen = false;
    }

    QString dataDir() const { return env.home() + "/DATA"; }

    // The main window, for the popup menus of the sheets.
    void makeMainWindow()
    {
        new MainWindow;
        ShownMainWindow()->Load();
    }

    // A scale key database in use, as the network key editor leaves it.
    void useKeyDatabase(const QString& ip)
    {
        sheetSource.scaleAddress = ip;
        sheetSource.keyDbPath = session.KeyDatabasePath(ip);
        CreateKeyDatabase(sheetSource.keyDbPath);
        // Statements of the key database run on the connection of the last read.
        ASSERT_NE(OpenKeyRecordset(sheetSource.keyDbPath, "SELECT cPreKeyN FROM SpeedKey"), nullptr);
    }

    // A sheet as an editor hands it sheetSource.
    std::unique_ptr<KeySheetWindow> openSheet(const QString& name)
    {
        std::unique_ptr<KeySheetWindow> sheet(
            qobject_cast<KeySheetWindow*>(CreateKeySheet(name, sheetSource, nullptr)));
        lastSheet = sheet.get();
        return sheet;
    }

    SheetSource sheetSource;
    QPointer<KeySheetWindow> lastSheet; // the sheet opened last

    static void trigger(QWidget* window, const char* action)
    {
        QAction* a = window->findChild<QAction*>(action);
        ASSERT_NE(a, nullptr) << action;
        a->trigger();
    }

    // Rows as lists of their eleven texts, in key order; keyDatabase: the
    // key database of sheetSource.
    std::vector<QStringList> rowsOf(const QString& table, bool keyDatabase = false) const
    {
        const QString sql = "SELECT cPreKeyN, cPrePluN, cPreItmN, cPreback, cPrefont, cPrebold, cPreitalic, "
                            "cPresize, cPrestrike, cPrecolor, cPreline FROM " + table + " ORDER BY cPreKeyN";
        std::unique_ptr<Recordset> rs = keyDatabase ? OpenKeyRecordset(sheetSource.keyDbPath, sql) : OpenRecordset(sql);
        std::vector<QStringList> rows;
        if (!rs)
            return rows;
        for (; !rs->Eof(); rs->MoveNext()) {
            QStringList row;
            for (int c = 0; c < rs->FieldCount(); ++c)
                row << rs->Field(c).toString();
            rows.push_back(row);
        }
        return rows;
    }

    // One key row with its look: key number, caption, back and text colour;
    // in the key database of keyDatabase when one is named, else in the main one.
    static void insertKey(const QString& table, int key, const QString& caption, int back = 16777215, int text = 0,
                          const QString& plu = "     0", const QString& keyDatabase = QString())
    {
        const QString sql = "INSERT INTO " + table + " (cPreKeyN, cPrePluN, cPreItmN, cPreback, cPrecolor, cPrefont) "
                                                     "VALUES (?, ?, ?, ?, ?, 'Arial')";
        const QVariantList values{QString("%1").arg(key, 3), plu, caption, QString::number(back), QString::number(text)};
        ASSERT_TRUE(!keyDatabase.isEmpty() ? ExecuteKeySql(keyDatabase, sql, values) : ExecuteSql(sql, values));
    }

    // Pixels of the sheet's image inside a rectangle of twips that have the
    // colour (within a small tolerance).
    static int pixelsOf(const QImage& image, const QRectF& twips, const QColor& color, double scale)
    {
        const QRect r = QRectF(twips.x() * scale, twips.y() * scale, twips.width() * scale, twips.height() * scale)
                            .toRect()
                            .adjusted(2, 2, -2, -2);
        int count = 0;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) {
                const QColor p = image.pixelColor(x, y);
                if (std::abs(p.red() - color.red()) < 40 && std::abs(p.green() - color.green()) < 40
                    && std::abs(p.blue() - color.blue()) < 40)
                    ++count;
            }
        }
        return count;
    }

    TestEnv env;
    Session session; // the test's open database
};
