// The text import window end to end on fixed-width fixtures in
// Windows-1254 bytes with CR LF, LF and CR line ends.
#include "ImportTestSupport.h"

#include "core/IniFile.h"
#include "core/ProgramSettings.h"
#include "import/ImportLayouts.h"
#include "import/ImportWindow.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

namespace {

// Start and length of the fixtures' fields: Depart 1-3, PLU 4-8,
// Commodity-1 9-18, Commodity-2 19-28, Group 29-30, Item code 31-36, Unit
// price 37-42, Valid day 43-45, Tare 46-50, Text-1 51-60.
const std::vector<std::pair<int, int>> kLayout = {{1, 3},   {4, 5},   {9, 10},  {19, 10}, {29, 2},
                                                  {31, 6},  {37, 6},  {43, 3},  {46, 5},  {51, 10}};

// Import window tests that first store the fixtures' layout and then read the window's labels.
class TextImportTest : public ImportTest {
protected:
    // Writes all 19 rows of the text layout: the ten rows of kLayout, and zeros for the rest. End
    // is start + length - 1, so {4, 5} gives 4 to 8, and an unused row gets 0 for all three keys.
    void WriteLayout()
    {
        for (int k = 0; k < 19; ++k) {
            // A two-digit key number: row 3 becomes "03".
            const QString nn = QStringLiteral("%1").arg(k, 2, 10, QChar('0'));
            const auto [start, length] = k < int(kLayout.size()) ? kLayout[std::size_t(k)] : std::pair{0, 0};
            WriteIni("Text Format", "Start" + nn, QString::number(start), Settings().iniPath);
            WriteIni("Text Format", "End" + nn, QString::number(start + length - (length ? 1 : 0)), Settings().iniPath);
            WriteIni("Text Format", "Length" + nn, QString::number(length), Settings().iniPath);
        }
    }
    QString Label(ImportWindow* w, const QString& name) { return Find<QLabel>(w, name)->text(); }
};

} // namespace

TEST_F(TextImportTest, ImportsEveryLineEndTheSameWay)
{
    WriteLayout();
    ImportWindow* w = OpenImportWindow(ChildForm::TextImport);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->objectName(), "frmTextImport");
    // The three fixtures differ only in their line ends, and each must give the same items, log
    // and messages.
    for (const char* file : {"items-crlf.txt", "items-lf.txt", "items-cr.txt"}) {
        SCOPED_TRACE(file);
        Exec("DELETE FROM ItemMaster");
        // Logs from earlier loops are removed, so exactly one Text_ log is left to check.
        for (const QString& log : LogFiles("Text_"))
            QFile::remove(env.home() + "/ErrLog/" + log);
        const QString path = Fixture(file);
        ChooseFile(w, path);
        EXPECT_EQ(Label(w, "lblTextFileName"), path);
        // Cleared after choosing the file, so only the import's messages are compared.
        env.seam().clear();
        RunImport(w);

        auto items = Items();
        ASSERT_EQ(items.size(), 3u) << Messages().join("|").toStdString();
        // Fields keep their inner blanks as cut from the line, and the Turkish letters come
        // through decoded from the fixtures' bytes.
        const std::map<QString, QString> first = {
            {"cDepartC", "  1"},      {"cPluNumb", "   12"},          {"cItmNam1", u"ŞEKER    Ğ"_qs},
            {"cItmNam2", u"çay      ı"_qs}, {"cGroupCo", " 3"},       {"cItmCode", "   100"},
            {"cUnitPri", "  1234"},   {"cShelfDt", " 30"},            {"cTareWei", "  500"},
            {"cIngre01", u"ĞText1   Ş"_qs}, {"cIngre02", ""},         {"cSelectF", "O"}};
        for (const auto& [col, value] : first)
            EXPECT_EQ(items["   12"][col], value) << col.toStdString();
        // The line whose PLU 12.5 was refused is stored under PLU 0. Its valid day of 400 is
        // allowed by the text rules, and its Text-1 of blanks is kept as ten blanks.
        EXPECT_EQ(items["    0"]["cItmNam1"], "ARMUT");
        EXPECT_EQ(items["    0"]["cUnitPri"], "    99");
        EXPECT_EQ(items["    0"]["cShelfDt"], "400");
        EXPECT_EQ(items["    0"]["cTareWei"], "    0");
        EXPECT_EQ(items["    0"]["cIngre01"], QString(10, ' '));
        EXPECT_EQ(items["   14"]["cItmNam1"], u"İNCİR'S"_qs);
        EXPECT_EQ(items["   14"]["cUnitPri"], "     0"); // blanks only
        // The tare is stored as given, without scaling.
        EXPECT_EQ(items["   14"]["cTareWei"], "   15");
        EXPECT_EQ(items["   14"]["cIngre01"], u"ü"_qs);

        const QStringList logs = LogFiles("Text_");
        // One log for the import, named Text_ followed by eight digits, an underscore and six
        // digits.
        ASSERT_EQ(logs.size(), 1);
        EXPECT_TRUE(QRegularExpression("^Text_\\d{8}_\\d{6}\\.txt$").match(logs[0]).hasMatch());
        const QString logPath = env.home() + "/ErrLog/" + logs[0];
        // The log opens with the chosen file's path, followed by one line for each refused value
        // or clash.
        EXPECT_EQ(LogLines(logPath), (QStringList{path, " 12.5=>PLU No.( 12.5) - The data contains a decimal point.",
                                                  "20000=>Tare(    0) - The data is incorrect.",
                                                  "[   12]th data is already used in [  1]"}));
        // The nameless line's message comes first, then a notice that names the log, then the
        // completion message.
        EXPECT_EQ(Messages(), (QStringList{" There is no item name, so it can't be saved.",
                                           "The Data convertion error.\r\nOpen the next file.\r\n" + logPath,
                                           "To import Text File is completed"}));
        // Both counters end at 6, the second with a leading blank.
        EXPECT_EQ(Label(w, "Label2_4"), "6");
        EXPECT_EQ(Label(w, "Label2_5"), " 6");
        // Import is disabled once the run is over.
        EXPECT_FALSE(Find<QPushButton>(w, "cmdImport")->isEnabled());
        // The working copy is the chosen file's exact bytes.
        QFile chosen(path), copy(env.home() + "/DATA/Temp.txt");
        ASSERT_TRUE(chosen.open(QIODevice::ReadOnly) && copy.open(QIODevice::ReadOnly));
        EXPECT_EQ(copy.readAll(), chosen.readAll());
    }
}

// Chooses the working copy itself: the import reads it in place and leaves the file at its
// original size.
TEST_F(TextImportTest, TheWorkingCopyItselfIsImportedInPlace)
{
    WriteLayout();
    const QString temp = env.home() + "/DATA/Temp.txt";
    QFile::copy(QStringLiteral(IMPORT_FIXTURES "/items-crlf.txt"), temp);
    ImportWindow* w = OpenImportWindow(ChildForm::TextImport);
    ChooseFile(w, temp);
    RunImport(w);
    EXPECT_EQ(Items().size(), 3u);
    EXPECT_TRUE(QFile::exists(temp));
    EXPECT_EQ(QFileInfo(temp).size(), QFileInfo(IMPORT_FIXTURES "/items-crlf.txt").size());
}

TEST_F(TextImportTest, WithoutAStoredLayoutTheImportStopsWithAClearMessage)
{
    ImportWindow* w = OpenImportWindow(ChildForm::TextImport);
    ChooseFile(w, Fixture("items-crlf.txt"));
    env.seam().clear();
    RunImport(w);
    EXPECT_TRUE(Items().empty());
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages()[0].startsWith("<Error>\r\nThe Text Format of \"Depart No.\" has no start or length"))
        << Messages()[0].toStdString();
    EXPECT_TRUE(Messages()[0].contains("The import stopped at line 1;"));
    EXPECT_FALSE(Find<QPushButton>(w, "cmdImport")->isEnabled());
}

TEST_F(TextImportTest, InstructionsListTheStoredLayout)
{
    WriteLayout();
    ImportWindow* w = OpenImportWindow(ChildForm::TextImport);
    // The instructions appear after the window opens, so the test waits for them.
    ASSERT_TRUE(WaitUntil([&] { return !Label(w, "Label1").isEmpty(); }));
    const QStringList lines = Label(w, "Label1").split("\r\n");
    // 22 lines, the last of which names Text-10.
    ASSERT_EQ(lines.size(), 22);
    EXPECT_EQ(lines[1], "                             **** How to import the Text File **** ");
    // Depart No. runs from 1 to 3 with length 3, PLU from 4 to 8 with length 5, and Commodity-1
    // from 9 to 18 with length 10, all from the layout written above.
    EXPECT_EQ(lines[15], "                  (Depart No., 1, 3, 3)    (PLU No., 4, 8, 5)       (Commodity-1, 9, 18, 10)   ");
    // Rows beyond kLayout were written as zeros.
    EXPECT_EQ(lines[21], "                  (Text-10, 0, 0, 0)");
}

// The window the menu opens names the database the main window has open;
// once the main window has opened another, the next window names that one.
TEST_F(TextImportTest, TheMenusWindowNamesTheDatabaseOfTheMainWindow)
{
    // Opens the text import from the menu and returns the instruction line that names the
    // database. It returns empty text when the window or its text does not appear.
    const auto openedDbLine = [this] {
        main->MenuAction("mnu_File_Conv_Text")->trigger();
        auto* w = qobject_cast<ImportWindow*>(main->ChildWindow());
        EXPECT_NE(w, nullptr);
        if (!w || !WaitUntil([&] { return !Label(w, "Label1").isEmpty(); }))
            return QString();
        return Label(w, "Label1").split("\r\n").value(3);
    };
    const QString prefix = "                     Opened the DB name : [";
    EXPECT_EQ(openedDbLine(), prefix + env.home() + "/DATA/shop.mdb]");

    // Answers the File, Open dialog with a second database.
    env.seam().pushFile(env.home() + "/DATA/other.mdb");
    main->MenuAction("mnu_File_Open")->trigger();
    ASSERT_TRUE(main->DbSession().dbOpen);
    ASSERT_EQ(main->DbSession().dbPath, env.home() + "/DATA/other.mdb");
    EXPECT_EQ(openedDbLine(), prefix + env.home() + "/DATA/other.mdb]");
}

namespace {
// A text file of many items in the fixtures' layout.
QString WriteManyLines(const QString& path, int count)
{
    // Each line holds department 0, a right-aligned PLU i and the name "Item", and ends before
    // Commodity-2, so count lines give count items.
    QByteArray bytes;
    for (int i = 1; i <= count; ++i)
        bytes += "  0" + QByteArray::number(i).rightJustified(5) + QByteArray("Item").leftJustified(10) + "\r\n";
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}
} // namespace

TEST_F(TextImportTest, TheWindowMovesItsProgressAndLocksTheMenusWhileItImports)
{
    WriteLayout();
    ImportWindow* w = OpenImportWindow(ChildForm::TextImport);
    // 20000 lines keep the import running long enough to watch it.
    ChooseFile(w, WriteManyLines(env.home() + "/DATA/many.txt", 20000));
    QAction* open = main->MenuAction("mnu_File_Open");
    Find<QPushButton>(w, "cmdImport")->click();
    // The event loop runs between slices: the progress moves on screen.
    ASSERT_TRUE(WaitUntil([&] { return w->RunningImport() && Label(w, "Label2_5") != "0"; }));
    // While the import runs, File, Open and the window's Open and layout buttons are disabled.
    EXPECT_FALSE(open->isEnabled());
    EXPECT_FALSE(Find<QPushButton>(w, "cmdOpen")->isEnabled());
    EXPECT_FALSE(Find<QPushButton>(w, "cmdExcelForm")->isEnabled());
    // Allows up to 60 seconds for the import to finish.
    ASSERT_TRUE(WaitUntil([&] { return w->RunningImport() == nullptr; }, 60000));
    EXPECT_TRUE(open->isEnabled());
    // The progress ends at the line count, with a leading blank.
    EXPECT_EQ(Label(w, "Label2_5"), " 20000");
    EXPECT_EQ(Items().size(), 20000u);
    EXPECT_EQ(Messages(), QStringList{"To import Text File is completed"});
}

TEST_F(TextImportTest, ClosingTheWindowDuringAnImportKeepsTheRowsStoredSoFar)
{
    WriteLayout();
    ImportWindow* w = OpenImportWindow(ChildForm::TextImport);
    ChooseFile(w, WriteManyLines(env.home() + "/DATA/many.txt", 20000));
    Find<QPushButton>(w, "cmdImport")->click();
    ASSERT_TRUE(WaitUntil([&] { return w->RunningImport() && Label(w, "Label2_5") != "0"; }));
    // Closing the window in the middle of the run ends the import.
    main->CloseChildWindow();
    ASSERT_TRUE(WaitUntil([&] { return main->ChildWindow() == nullptr; }));
    WaitUntil([] { return false; }, 20); // deferred deletes
    EXPECT_TRUE(main->MenuAction("mnu_File_Open")->isEnabled());
    // The rows stored before the close stay, and the rest are never stored.
    const std::size_t stored = Items().size();
    EXPECT_GT(stored, 0u);
    EXPECT_LT(stored, 20000u);
    // The database is free for the next statement.
    Exec("DELETE FROM ItemMaster");
}

namespace {
// One line of the fixtures' layout: PLU 4-8, Commodity-1 9-18, Item code
// 31-36, Valid day 43-45, Tare 46-50 (department 1, other fields blank).
QByteArray ItemLine(const QByteArray& plu, const QByteArray& name, const QByteArray& itemCode,
                    const QByteArray& validDay = "", const QByteArray& tare = "")
{
    // Twelve blanks fill Commodity-2 and the group, and six blanks fill the unit price. Every
    // value is right-aligned except the name, which is left-aligned.
    return "  1" + plu.rightJustified(5) + name.leftJustified(10) + QByteArray(12, ' ') + itemCode.rightJustified(6) +
           QByteArray(6, ' ') + validDay.rightJustified(3) + tare.rightJustified(5) + "\r\n";
}
} // namespace

TEST_F(TextImportTest, ANumberIsCheckedAgainstItsColumnByItsDigitsWhateverItsNotation)
{
    struct Case {
        QByteArray line;
        QString plu, column, stored;
        // The PLU key the item is stored under, the column to check, and the text that column must
        // hold.
        QString log; // the value as cut from its line, blanks kept; empty: none
    };
    // Each value is checked by its digits. 2e1 is PLU 20, 1e3 fits Item Code as 1000, and 1e2 fits
    // Valid Day as 100. 1E+20 is too wide for any of these columns, 1e5 needs six places where
    // Valid Day has three, and 1E-5, written in digits as 0.00001, does not fit Item Code's six
    // places. A refused value is logged as cut from its field, so a short one keeps its leading
    // blanks.
    const std::vector<Case> cases = {
        {ItemLine("1E+20", "A", ""), "    0", "cPluNumb", "    0", "1E+20=>PLU No.(    0) - The data is incorrect."},
        {ItemLine("2e1", "B", ""), "   20", "cItmNam1", "B", ""},
        {ItemLine("21", "C", "1E+20"), "   21", "cItmCode", "     0", " 1E+20=>Item Code(   21) - The data is incorrect."},
        {ItemLine("22", "D", "1e3"), "   22", "cItmCode", "  1000", ""},
        {ItemLine("23", "E", "1E-5"), "   23", "cItmCode", "     0", "  1E-5=>Item Code(   23) - The data is incorrect."},
        {ItemLine("24", "F", "", "1e2"), "   24", "cShelfDt", "100", ""},
        {ItemLine("25", "G", "", "1e5"), "   25", "cShelfDt", "  0", "1e5=>Valid Day(   25) - The data is incorrect."},
        {ItemLine("26", "H", "", "", "1E+20"), "   26", "cTareWei", "    0", "1E+20=>Tare(   26) - The data is incorrect."},
    };
    // All the lines go into one file, and the expected log lines are gathered in the same order.
    QByteArray file;
    QStringList log;
    for (const Case& c : cases) {
        file += c.line;
        if (!c.log.isEmpty())
            log << c.log;
    }
    const QString path = env.home() + "/DATA/exponents.txt";
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(file);
    out.close();

    WriteLayout();
    ImportWindow* w = OpenImportWindow(ChildForm::TextImport);
    ChooseFile(w, path);
    RunImport(w);

    auto items = Items();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        // Every line is stored exactly once, including the lines with refused fields.
        EXPECT_EQ(items.count(c.plu), 1u);
        EXPECT_EQ(items[c.plu][c.column], c.stored);
    }
    const QStringList logs = LogFiles("Text_");
    ASSERT_EQ(logs.size(), 1);
    // The log is the file's path followed by the refusals.
    EXPECT_EQ(LogLines(env.home() + "/ErrLog/" + logs[0]), QStringList{path} + log);
}
