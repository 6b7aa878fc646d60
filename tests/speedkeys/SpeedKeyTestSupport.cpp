/*
 * Implements the speed key fixture. SetUp opens a database file through the scripted seam, and the
 * helpers drive the open editor by control name: clicks, mouse and focus events sent straight to
 * widgets, and Ctrl+S into a shown window. Rows reads saved tables back through a separate
 * connection. Messages reads the boxes the seam recorded, so tests clear the seam between steps.
 * RegisterSheet installs a sheet factory by name, and TearDown removes it again.
 */
#include "SpeedKeyTestSupport.h"

#include "core/ProgramSettings.h"
#include "db/DataAccess.h"
#include "db/DatabaseFile.h"
#include "db/KeyDatabase.h"
#include "keysheet/KeySheetForms.h"
#include "db/Recordset.h"
#include "db/SqlDb.h"
#include "desktop/DatabaseDialogs.h"
#include "desktop/ReportedDataAccess.h"
#include "grid/SpreadGrid.h"
#include "mainwindow/ChildWindows.h"
#include "mainwindow/MainWindow.h"
#include "speedkeys/SpeedKeyEditor.h"
#include "speedkeys/SpeedKeyForms.h"

#include <QApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

void SpeedKeyTest::SetUp()
{
    // Serial is the fixture default; NetworkEditorTest switches it to TCP/IP in its own SetUp
    // after this runs.
    Settings().communicationType = "RS232C";
    RegisterSpeedKeyForms();
    main = std::make_unique<MainWindow>();
    // The queued file answers the file choice that OpenDatabase asks the seam for, so the session
    // opens keys.mdb under the test home.
    env.seam().pushFile(env.home() + "/DATA/keys.mdb");
    OpenDatabase(main->DbSession(), false);
    ASSERT_TRUE(main->DbSession().dbOpen);
    // Drops the boxes of the open, so each test starts with no recorded messages.
    env.seam().clear();
}

void SpeedKeyTest::TearDown()
{
    CloseEditor();
    // The factories capture this fixture; resetting each one keeps a later test from calling into
    // a destroyed fixture.
    for (const QString& name : registeredSheets)
        RegisterKeySheet(name, nullptr);
    CloseDatabase(main->DbSession());
    main->DbSession().dbOpen = false;
    main.reset();
}

void SpeedKeyTest::CloseEditor()
{
    if (main)
        main->CloseChildWindow();
    editor = nullptr;
    // The condition never holds, so WaitUntil runs events until its limit, and the child's
    // deferred deletion happens before the next step.
    WaitUntil([] { return false; }, 20); // deferred deletes of the child
}

void SpeedKeyTest::Exec(const QString& sql, const QVariantList& params)
{
    ASSERT_TRUE(ExecuteSql(sql, params)) << sql.toStdString();
}

void SpeedKeyTest::AddItem(int plu, const QString& name, int itemCode, int depart)
{
    // Numbers are padded into the text fields: PLU to 5, item code to 6 and department to 3
    // characters, e.g. department 3 becomes "  3".
    Exec("INSERT INTO ItemMaster (cPluNumb, cItmNam1, cItmNam2, cItmCode, cDepartC) VALUES (?, ?, ?, ?, ?)",
         {QString::number(plu).rightJustified(5), name, name + " 2", QString::number(itemCode).rightJustified(6),
          QString::number(depart).rightJustified(3)});
}

void SpeedKeyTest::AddScale(const QString& address, const QString& name, const QString& depart, const QString& port)
{
    Exec("INSERT INTO ScaleName (cScaleNa, cIPAddre, cSocketN, cDepartC) VALUES (?, ?, ?, ?)",
         {name, address, port, depart});
}

std::unique_ptr<Recordset> SpeedKeyTest::Rows(const QString& path, const QString& table)
{
    // Uses a connection of its own, so the check sees what the file holds rather than what the
    // editor's record sets hold.
    sqldb::Connection db(path, sqldb::Connection::OpenMode::Existing);
    return sqldb::Snapshot(db, "SELECT cPreKeyN, cPrePluN, cPreItmN, cPreback, cPrefont FROM " + table +
                                   " ORDER BY cPreKeyN");
}

KeyCell* SpeedKeyTest::Cell(int key) const
{
    // Cell names count from 0, so key 1 is txtSheet_0 and key 60 is txtSheet_59.
    return Control<KeyCell>(QStringLiteral("txtSheet_%1").arg(key - 1));
}

QString SpeedKeyTest::Caption(int key) const
{
    KeyCell* cell = Cell(key);
    // A placeholder text keeps a failing comparison readable when the cell is missing.
    return cell ? cell->text() : QString("<no cell>");
}

QString SpeedKeyTest::PluField(int key) const
{
    auto* field = Control<QLineEdit>(QStringLiteral("txtPluno_%1").arg(key - 1));
    return field ? field->text() : QString("<no field>");
}

void SpeedKeyTest::Click(const QString& name) const
{
    if (auto* button = Control<QAbstractButton>(name))
        button->click();
}

void SpeedKeyTest::ClickKey(int key) const
{
    KeyCell* cell = Cell(key);
    if (!cell)
        return;
    // Press and release at the cell's centre are sent straight to the cell, so the click needs no
    // window placement on a desktop.
    const QPointF inside(cell->width() / 2.0, cell->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, inside, cell->mapToGlobal(inside), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, inside, cell->mapToGlobal(inside), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(cell, &press);
    QApplication::sendEvent(cell, &release);
}

void SpeedKeyTest::PutItemOnKeys(int row, std::initializer_list<int> keys)
{
    // Insert mode first, so each key click that follows places the item chosen from the list.
    Click("optCopy");
    if (auto* list = Control<SpreadGrid>("vaItemList"))
        emit list->Click(1, row);
    for (int key : keys)
        ClickKey(key);
}

void SpeedKeyTest::PressCtrlS(const QString& into)
{
    // The key press reaches the shortcut only in a shown, active window, hence the wait before
    // typing.
    main->show();
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    auto* control = Control<QWidget>(into);
    ASSERT_NE(control, nullptr) << into.toStdString();
    control->setFocus();
    QTest::keyClick(control, Qt::Key_S, Qt::ControlModifier);
}

void SpeedKeyTest::TypeAndLeave(const QString& box, const QString& text)
{
    auto* edit = Control<QLineEdit>(box);
    if (!edit)
        return;
    edit->setText(text);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    // A Tab focus out runs the box's leave handling as a user leaving it would.
    QApplication::sendEvent(edit, &out);
}

QStringList SpeedKeyTest::Messages() const
{
    QStringList texts;
    // seam() is reached through a non-const env, hence the cast in this const method.
    for (const SeamCall& call : const_cast<TestEnv&>(env).seam().messages())
        texts << call.text;
    return texts;
}

QString SpeedKeyTest::LastMessage() const
{
    const QStringList texts = Messages();
    return texts.isEmpty() ? QString() : texts.back();
}

void SpeedKeyTest::RegisterSheet(const QString& name)
{
    registeredSheets << name;
    // The factory copies the source it is given into sheetSource and returns an empty dialog named
    // after the sheet; the seam's recorded calls carry that name.
    RegisterKeySheet(name, [this, name](const SheetSource& source, QWidget* owner) {
        sheetSource = source;
        auto* sheet = new QDialog(owner);
        sheet->setObjectName(name);
        return sheet;
    });
}
