/*
 * Builds the editor fixture and the helpers the tests drive editors with. SetUp shows the main
 * window, waits until it is active and opens a test database; every helper then works on the
 * current child window, which OpenEditor fills through a menu action. Controls are found by object
 * name, and Click, Enter and Type give focus before acting, so the editors' focus and leave
 * handling run as they would for a user. The state checks compare the enabled flags of the
 * editor's buttons and grid with the menu commands listed here. ReadXlsx rebuilds the first
 * worksheet's cells as text by extracting the archive's XML parts with the unzip tool and matching
 * them with regular expressions.
 */
#include "EditorTestSupport.h"

#include "core/ProgramSettings.h"
#include "db/DataAccess.h"
#include "db/DatabaseFile.h"
#include "desktop/ReportedDataAccess.h"
#include "editors/EditorForms.h"
#include "editors/ListEditor.h"
#include "mainwindow/MainWindow.h"
#include "tests/support/MainWindowSupport.h"

#include <QAction>
#include <QProcess>
#include <QRegularExpression>

namespace {
// The menu commands the state checks expect to be enabled in browse and disabled while an entry is
// edited.
const char* const kLockedCommands[] = {"mnu_File_Open",       "mnu_File_Compact",  "mnu_File_Scale", "mnu_File_DePart",
                                       "mnu_Input_Item",      "mnu_Input_Group",   "mnu_Trans_All",  "mnu_Receive_Data",
                                       "mnu_Input_ShopName", "mnu_Input_Operator", "mnu_Exit"};
}

void EditorTest::SetUp()
{
    Settings().communicationType = "TCP/IP";
    // Done before any menu entry is triggered, so OpenEditor finds the forms registered.
    RegisterEditorForms();
    main = std::make_unique<MainWindow>();
    main->Load();
    main->show();
    // Focus and key clicks only reach widgets of an active window, so every helper below depends
    // on this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    OpenTestDatabase(env, env.home() + "/DATA/editors.mdb");
    // The tests that follow read and write this database through the editors.
    ASSERT_TRUE(main->DbSession().dbOpen);
}

void EditorTest::TearDown()
{
    ExpectAppBoxTitles(env.seam());
    CloseMainWindow(main);
}

ListEditor* EditorTest::OpenEditor(const char* menuEntry)
{
    main->MenuAction(menuEntry)->trigger();
    ListEditor* editor = Editor();
    // A null result is reported but still returned, so callers ASSERT on it before use.
    EXPECT_TRUE(editor) << menuEntry;
    return editor;
}

ListEditor* EditorTest::Editor() const
{
    // Null when no child window is open or when it is not a ListEditor.
    return qobject_cast<ListEditor*>(main->ChildWindow());
}

void EditorTest::Click(const QString& button)
{
    auto* b = Find<QAbstractButton>(button);
    ASSERT_TRUE(b);
    // QAbstractButton::click does nothing on a disabled button, so without this check a locked
    // command would pass silently.
    ASSERT_TRUE(b->isEnabled()) << button.toStdString() << " is disabled";
    // The button takes the focus first, as a mouse click gives it.
    b->setFocus(Qt::MouseFocusReason);
    b->click();
}

void EditorTest::Enter(const QString& box)
{
    QLineEdit* b = Box(box);
    ASSERT_TRUE(b);
    ASSERT_TRUE(b->isEnabled()) << box.toStdString() << " is disabled";
    // Tab focus, unlike a programmatic one, is what a user's Tab gives, so focus-in handling such
    // as selecting the text runs.
    b->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(b->hasFocus());
}

void EditorTest::Type(const QString& box, const QString& text)
{
    Enter(box);
    QLineEdit* b = Box(box);
    // The typed text replaces the whole content; an empty text clears the selection with Delete
    // instead.
    b->selectAll();
    if (text.isEmpty())
        QTest::keyClick(b, Qt::Key_Delete);
    else
        QTest::keyClicks(b, text);
    // Leaving with Tab runs the box's leave handling, such as aligning and looking up the key.
    LeaveWithTab();
}

void EditorTest::LeaveWithTab()
{
    QWidget* focused = QApplication::focusWidget();
    ASSERT_TRUE(focused);
    // Sent to whatever has focus now, which can differ from the typed box when its handling moved
    // focus.
    QTest::keyClick(focused, Qt::Key_Tab);
}

void EditorTest::Exec(const QString& sql, const QVariantList& params)
{
    ASSERT_TRUE(ExecuteSql(sql, params)) << sql.toStdString();
}

QStringList EditorTest::Column(const QString& sql)
{
    QStringList out;
    auto rs = OpenRecordset(sql);
    if (!rs)
        return {"<query failed>"};
    for (const auto& row : rs->Rows())
        out << (row.at(0).isNull() ? QStringLiteral("<null>") : row.at(0).toString());
    return out;
}

QStringList EditorTest::GridColumn(int col) const
{
    QStringList out;
    SpreadGrid* grid = Editor()->Grid();
    // Grid rows count from 1, row 0 being the title row, so this reads rows 1 to MaxRows().
    for (int r = 1; r <= grid->MaxRows(); ++r)
        out << grid->Model()->CellText(r, col);
    return out;
}

QStringList EditorTest::Messages() const
{
    QStringList out;
    // seam() has no const overload, so the const is cast away only to read the recorded messages.
    for (const SeamCall& m : const_cast<TestEnv&>(env).seam().messages())
        out << m.text;
    return out;
}

bool EditorTest::MenusEnabled() const
{
    return MenuCommandsAre(*main, kLockedCommands, true);
}

bool EditorTest::MenusDisabled() const
{
    return MenuCommandsAre(*main, kLockedCommands, false);
}

bool EditorTest::InBrowseState() const
{
    ListEditor* e = Editor();
    auto enabled = [e](const char* name) {
        auto* w = e->findChild<QWidget*>(name);
        return w && w->isEnabled();
    };
    // The grid check is skipped for editors without a grid.
    return !e->Editing() && enabled("cmdInsert") && enabled("cmdDelete") && !enabled("cmdSave") &&
           !enabled("cmdCancel") && (!e->Grid() || e->Grid()->isEnabled()) && MenusEnabled();
}

bool EditorTest::InEditState() const
{
    ListEditor* e = Editor();
    auto enabled = [e](const char* name) {
        auto* w = e->findChild<QWidget*>(name);
        return w && w->isEnabled();
    };
    // Export and print are checked here only: both must be disabled while editing.
    return e->Editing() && !enabled("cmdInsert") && !enabled("cmdDelete") && enabled("cmdSave") &&
           enabled("cmdCancel") && !enabled("cmdExcel") && !enabled("cmdPrint") &&
           (!e->Grid() || !e->Grid()->isEnabled()) && MenusDisabled();
}

// ---------------------------------------------------------------- xlsx

namespace {

QByteArray unzipEntry(const QString& path, const QString& entry)
{
    QProcess unzip;
    // unzip -p writes the entry to standard output; a missing file, entry or tool gives an empty
    // result after at most 10 seconds.
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, entry});
    unzip.waitForFinished(10000);
    return unzip.readAllStandardOutput();
}

QString xmlText(QString s)
{
    // &amp; is replaced last, so "&amp;lt;" becomes "&lt;" and not "<".
    s.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&apos;", "'").replace("&amp;", "&");
    return s;
}

int columnNumber(const QString& ref)
{
    int n = 0;
    for (QChar c : ref) {
        if (!c.isLetter())
            break;
        // Letters are read as base 26 with A = 1 and reading stops at the first non-letter, so
        // "AB12" gives 1 * 26 + 2 = 28.
        n = n * 26 + (c.unicode() - 'A' + 1);
    }
    return n;
}

} // namespace

XlsxSheet ReadXlsx(const QString& path)
{
    XlsxSheet sheet;
    const QString book = QString::fromUtf8(unzipEntry(path, "xl/workbook.xml"));
    const auto nameMatch = QRegularExpression("<sheet name=\"([^\"]*)\"").match(book);
    // Only the first sheet entry of the workbook is read; without one the name stays empty.
    sheet.name = nameMatch.hasMatch() ? xmlText(nameMatch.captured(1)) : QString();

    QStringList shared;
    const QString strings = QString::fromUtf8(unzipEntry(path, "xl/sharedStrings.xml"));
    // Each shared string is the concatenation of all its text runs, and its place in the list is
    // the index the cells refer to.
    auto it = QRegularExpression("<si>(.*?)</si>", QRegularExpression::DotMatchesEverythingOption).globalMatch(strings);
    while (it.hasNext()) {
        const QString si = it.next().captured(1);
        QString text;
        auto t = QRegularExpression("<t[^>]*>(.*?)</t>", QRegularExpression::DotMatchesEverythingOption).globalMatch(si);
        while (t.hasNext())
            text += xmlText(t.next().captured(1));
        shared << text;
    }

    const QString xml = QString::fromUtf8(unzipEntry(path, "xl/worksheets/sheet1.xml"));
    auto rows = QRegularExpression("<row r=\"(\\d+)\"[^>]*>(.*?)</row>", QRegularExpression::DotMatchesEverythingOption)
                    .globalMatch(xml);
    while (rows.hasNext()) {
        const auto row = rows.next();
        const int r = row.captured(1).toInt();
        // Rows are padded up to row r so that sheet.rows[r - 1] is row r; rows the sheet skips
        // stay empty.
        while (int(sheet.rows.size()) < r) {
            sheet.rows.emplace_back();
            sheet.numbers.emplace_back();
        }
        auto cells = QRegularExpression("<c r=\"([A-Z]+)\\d+\"([^>]*)>(.*?)</c>",
                                        QRegularExpression::DotMatchesEverythingOption)
                         .globalMatch(row.captured(2));
        while (cells.hasNext()) {
            const auto cell = cells.next();
            const int c = columnNumber(cell.captured(1));
            // A cell counts as text only when it refers to a shared string; any other cell is
            // recorded as a number.
            const bool isShared = cell.captured(2).contains("t=\"s\"");
            const auto v = QRegularExpression("<v>(.*?)</v>").match(cell.captured(3));
            QString value = v.hasMatch() ? v.captured(1) : QString();
            // An index beyond the shared list gives an empty string.
            if (isShared)
                value = shared.value(value.toInt());
            QStringList& texts = sheet.rows[std::size_t(r - 1)];
            std::vector<bool>& nums = sheet.numbers[std::size_t(r - 1)];
            // Columns are padded the same way, so a row ends at its last written cell and a
            // skipped cell reads as empty.
            while (texts.size() < c) {
                texts << QString();
                nums.push_back(false);
            }
            texts[c - 1] = value;
            nums[std::size_t(c - 1)] = !isShared;
        }
    }
    return sheet;
}
