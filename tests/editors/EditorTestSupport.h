#pragma once
// Fixture of the editor tests: a fresh program folder and settings store,
// the main window shown and active, an open database and the editors
// registered. The editors are driven through their real widgets.
#include "tests/support/TestSupport.h"

#include "grid/SpreadGrid.h"
#include "mainwindow/MainWindow.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

#include "editors/ListEditor.h"

// Readable values in failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& texts, std::ostream* os)
{
    *os << '{';
    for (const QString& t : texts)
        *os << '"' << t.toStdString() << "\" ";
    *os << '}';
}

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the editor of a child-window code through the main menu entry.
    ListEditor* OpenEditor(const char* menuEntry);
    ListEditor* Editor() const;

    template <class W = QWidget>
    W* Find(const QString& name) const
    {
        W* w = Editor()->findChild<W*>(name);
        EXPECT_TRUE(w) << "no control " << name.toStdString();
        return w;
    }
    QLineEdit* Box(const QString& name) const { return Find<QLineEdit>(name); }
    void Click(const QString& button);
    // Types into a box as the user does: enter it, replace its text, leave it
    // with Tab.
    void Type(const QString& box, const QString& text);
    void Enter(const QString& box);
    void LeaveWithTab();

    void Exec(const QString& sql, const QVariantList& params = {});
    QStringList Column(const QString& sql); // first field of every row
    QStringList GridColumn(int col) const;  // cells as shown
    QStringList Messages() const;
    void ClearMessages() { env.seam().clear(); }

    bool MenusEnabled() const;  // every command the editors lock
    bool MenusDisabled() const;
    bool InBrowseState() const;
    bool InEditState() const;

    TestEnv env;
    std::unique_ptr<MainWindow> main;
};

// Reads a cell of the first worksheet of an .xlsx file (shared strings and
// numbers resolved): rows and columns from 1.
struct XlsxSheet {
    QString name;
    std::vector<QStringList> rows;   // texts as written
    std::vector<std::vector<bool>> numbers; // a cell written as a number
};
XlsxSheet ReadXlsx(const QString& path);
