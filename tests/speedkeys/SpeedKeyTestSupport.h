#pragma once
// Fixture of the speed key editor tests: a fresh program folder, the main
// window with the editors registered, an open database, and short ways to
// reach the editor's controls by their names.
#include "tests/support/TestSupport.h"

#include "db/Recordset.h"
#include "keysheet/SheetSelection.h"
#include "mainwindow/ChildWindows.h"

#include <QLineEdit>
#include <QString>
#include <QVariantList>
#include <gtest/gtest.h>
#include <memory>

class MainWindow;
class KeyCell;
class QDialog;
class SpeedKeyEditor;

class SpeedKeyTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the editor of a child window through the switcher and
    // waits for its start step.
    template <class W>
    W* OpenEditor(ChildForm form);
    void CloseEditor();

    // Runs a statement on the open database; fails the test when it fails.
    void Exec(const QString& sql, const QVariantList& params = {});
    void AddItem(int plu, const QString& name, int itemCode, int depart = 0);
    void AddScale(const QString& address, const QString& name, const QString& depart, const QString& port);

    // The rows of a table in key order (key, PLU, caption), read outside the
    // program's data layer.
    static std::unique_ptr<Recordset> Rows(const QString& path, const QString& table);

    // Controls of the open editor.
    template <class T>
    T* Control(const QString& name) const;
    KeyCell* Cell(int key) const;        // key number from 1
    QString Caption(int key) const;
    QString PluField(int key) const;
    void Click(const QString& name) const;
    void ClickKey(int key) const;
    // Insert mode with the item of list row, then a click on each key.
    void PutItemOnKeys(int row, std::initializer_list<int> keys);
    // Ctrl+S typed into the named control of the editor shown on the desktop.
    void PressCtrlS(const QString& into);
    // Types into a pick box and leaves it.
    void TypeAndLeave(const QString& box, const QString& text);

    QStringList Messages() const;
    QString LastMessage() const;

    // A key sheet stand-in registered under name while the test runs; it
    // records that it was shown and what the shared values then held.
    void RegisterSheet(const QString& name);

    TestEnv env;
    std::unique_ptr<MainWindow> main;
    QWidget* editor = nullptr;
    QStringList registeredSheets;
    SheetSource sheetSource; // what the editor handed the sheet it opened last
};

#include "mainwindow/ChildWindows.h"
#include "mainwindow/MainWindow.h"

template <class W>
W* SpeedKeyTest::OpenEditor(ChildForm form)
{
    EXPECT_TRUE(OpenChildForm(main->DbSession(), form));
    auto* w = qobject_cast<W*>(main->ChildWindow());
    editor = w;
    if (w) {
        EXPECT_TRUE(WaitUntil([w] { return w->Started(); }));
    }
    return w;
}

template <class T>
T* SpeedKeyTest::Control(const QString& name) const
{
    T* control = editor ? editor->findChild<T*>(name) : nullptr;
    EXPECT_TRUE(control) << name.toStdString();
    return control;
}
