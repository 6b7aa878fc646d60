#pragma once
// Fixture of the import tests: a fresh program folder with its "DATA" and
// "ErrLog" folders, the main window, an open database, the column titles,
// and helpers to read the stored items and the error logs.
#include "mainwindow/ChildWindows.h"
#include "mainwindow/MainWindow.h"
#include "tests/support/TestSupport.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <ostream>

class ImportWindow;

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

class ImportTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A fixture file copied into the program's "DATA" folder; its path.
    QString Fixture(const QString& name);
    // Opens an import window (Excel or text) through the switcher.
    ImportWindow* OpenImportWindow(ChildForm form);
    // Chooses the file in the window and runs the import to its end.
    void ChooseFile(ImportWindow* window, const QString& path);
    void RunImport(ImportWindow* window);

    // Every stored item: cPluNumb -> the row's columns by name.
    std::map<QString, std::map<QString, QString>> Items();
    // The logs of "ErrLog" whose names start with the prefix.
    QStringList LogFiles(const QString& prefix);
    // A log's lines, read in the code page (the last CR LF ends the last line).
    static QStringList LogLines(const QString& path);
    QStringList Messages();

    void Exec(const QString& sql, const QVariantList& params = {});

    TestEnv env;
    std::unique_ptr<MainWindow> main;
};

// The widget of the window with that objectName (fails the test when missing).
template <class W>
W* Find(QObject* parent, const QString& name)
{
    W* w = parent->findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
}
