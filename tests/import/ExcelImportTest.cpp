// The Excel import window end to end: committed .xls fixtures chosen
// through the file dialog seam, imported through the real window.
#include "ImportTestSupport.h"

#include "core/IniFile.h"
#include "core/ProgramSettings.h"
#include "db/DataAccess.h"
#include "import/ImportLayouts.h"
#include "import/ExcelSource.h"
#include "import/ImportWindow.h"

#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>

namespace {

// Fixture for the Excel import window. Each helper looks up a child widget by its object name, so
// renaming a widget in the window breaks these lookups.
class ExcelImportTest : public ImportTest {
protected:
    // The default layout: column A feeds "Selected", B "Depart No." and so on.
    ImportWindow* OpenWindow()
    {
        // Writes the default column layout into the ini file before the window opens.
        // PreChecksRefuseWithoutPluColumnOrFile edits the layout between these two steps, so the
        // window is opened against whatever layout the ini holds at that moment.
        InitExcelFormat();
        return OpenImportWindow(ChildForm::ExcelImport);
    }
    QString Label(ImportWindow* w, const QString& name) { return Find<QLabel>(w, name)->text(); }
    // The enabled state of the import button is how these tests see whether the window would
    // accept an import.
    bool ImportEnabled(ImportWindow* w) { return Find<QPushButton>(w, "cmdImport")->isEnabled(); }
};

} // namespace

TEST_F(ExcelImportTest, ImportsTheWorkbookWithItsLogAndMessages)
{
    ImportWindow* w = OpenWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->objectName(), "frmExcelImport");
    // Until a file is chosen the import button stays off.
    EXPECT_FALSE(ImportEnabled(w));
    const QString book = Fixture("items.xls");
    // ChooseFile goes through the file dialog seam. The seam records exactly one call, and its
    // text is the dialog's title.
    ChooseFile(w, book);
    ASSERT_EQ(env.seam().calls().size(), 1u);
    EXPECT_EQ(env.seam().calls()[0].text, "Microsoft Excel File Open(Import)");
    EXPECT_EQ(Label(w, "lblExcelFileName"), book);
    EXPECT_TRUE(ImportEnabled(w));
    // Clears the seam so that the messages checked below come only from the import.
    env.seam().clear();

    RunImport(w);

    // Items maps each stored PLU text to its columns' stored texts, so items["   12"]["cUnitPri"]
    // reads one column of one row.
    auto items = Items();
    ASSERT_EQ(items.size(), 3u);
    // Numbers are stored right-justified in fixed widths. For example, PLU 12 becomes "   12"
    // (five wide), item code 100 becomes "   100" (six wide), and group code 3 becomes " 3".
    const std::map<QString, QString> first = {
        {"cPluNumb", "   12"}, {"cItmNam1", u"Şeker"_qs}, {"cItmNam2", u"Çay"_qs}, {"cGroupCo", " 3"},
        {"cItmCode", "   100"}, {"cUnitPri", "  1234"}, {"cShelfDt", " 30"}, {"cTareWei", "  500"},
        {"cIngre01", u"Ğ text ı"_qs}, {"cDepartC", "  1"}, {"cSelectF", "O"}};
    // Streaming the column name makes a failure show which column differs.
    for (const auto& [col, value] : first)
        EXPECT_EQ(items["   12"][col], value) << col.toStdString();
    // PLU 12.5 and 123456 both land on PLU 0; the later row updates it.
    EXPECT_EQ(items["    0"]["cItmNam1"], "ABCDEFGHIJKLMNOPQRSTUVWXYZ12");
    // This is the later row's price, -100. It is logged as incorrect and stored as "     0".
    EXPECT_EQ(items["    0"]["cUnitPri"], "     0");
    EXPECT_EQ(items["    0"]["cSelectF"], "O");
    EXPECT_EQ(items["   13"]["cItmNam1"], "Ali's");
    EXPECT_EQ(items["   13"]["cUnitPri"], "    38");
    // A tare of 15000 is stored, while another row's 20000 is logged as incorrect.
    EXPECT_EQ(items["   13"]["cTareWei"], "15000");

    // Exactly one log file with the Excel_ prefix is written per import.
    const QStringList logs = LogFiles("Excel_");
    ASSERT_EQ(logs.size(), 1);
    // The log name is Excel_, then two groups of six digits joined by an underscore, then .txt.
    EXPECT_TRUE(QRegularExpression("^Excel_\\d{6}_\\d{6}\\.txt$").match(logs[0]).hasMatch()) << logs[0].toStdString();
    const QString logPath = env.home() + "/ErrLog/" + logs[0];
    // The first line is the workbook's path. Then comes one line per rejected value, as
    // value=>field(PLU) - reason, in row order. The duplicate-PLU line comes last.
    EXPECT_EQ(LogLines(logPath),
              (QStringList{book, " 12.5=>PLU No.( 12.5) - The data contains a decimal point.",
                           "1.5=>Valid Day(    0) - The data contains a decimal point.",
                           "20000=>Tare(    0) - The data is incorrect.",
                           "123456=>PLU No.(    0) - The data is incorrect.",
                           "  -100=>Unit Price(    0) - The data is incorrect.",
                           "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234=>Commodity-1 Length(    0)  28 - The number of string is over.",
                           "[   12]th data is already used in [  1]"}));
    // Two messages are shown in order. A critical one points at the log path, and then the
    // completion message follows with no icon.
    EXPECT_EQ(Messages(), (QStringList{"The data convertion is error.  \r\nOpen the next file.\r\n" + logPath,
                                       "To import Excel File is completed. "}));
    EXPECT_EQ(env.seam().messages()[0].icon, MsgIcon::Critical);
    EXPECT_EQ(env.seam().messages()[1].icon, MsgIcon::None);
    EXPECT_EQ(Label(w, "Label2_4"), "5");
    EXPECT_EQ(Label(w, "Label2_5"), " 5");
    // After a run the progress bar ends at 100. Import turns off until a new file is chosen, while
    // the open button stays usable.
    EXPECT_EQ(Find<QProgressBar>(w, "ProgressBar1")->value(), 100);
    EXPECT_FALSE(ImportEnabled(w));
    EXPECT_TRUE(Find<QPushButton>(w, "cmdOpen")->isEnabled());
}

TEST_F(ExcelImportTest, WorkbookOutcomes)
{
    // Messages are compared as prefixes, because some of them end in text that depends on the
    // file.
    struct Case {
        const char* file;
        int items;
        QStringList messageStarts;
        bool logKept;
        bool importEnabledAfter;
    };
    const std::vector<Case> cases = {
        // The row without names ends the import; nothing was logged.
        {"noname.xls", 1, {" There is no Item name, so it can not be saved.", "To import Excel File is completed. "}, false, false},
        // A price that is no number ends it: the rows before it stay.
        {"badprice.xls", 1,
         {"<Error>\r\nType mismatch: the Unit Price \"abc\" of row 3 is not a number.\r\n"
          "The import stopped at row 3; the rows before it are stored.\r\nNumber : 13"},
         true, false},
        // Titles only: nothing to do and nothing said; it may be tried again.
        {"titles.xls", 0, {}, false, true},
        {"othersheet.xls", 0, {"<Error>\r\nThe workbook has no worksheet [Sheet1]: "}, false, false},
    };
    ImportWindow* w = OpenWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Each case starts with an empty ItemMaster and no logs, so the counts below belong to
        // that case only.
        Exec("DELETE FROM ItemMaster");
        for (const QString& log : LogFiles("Excel_"))
            QFile::remove(env.home() + "/ErrLog/" + log);
        // The same window serves every case. Choosing the next file turns import back on.
        ChooseFile(w, Fixture(c.file));
        env.seam().clear();
        RunImport(w);
        EXPECT_EQ(int(Items().size()), c.items);
        const QStringList shown = Messages();
        // The size is asserted first so the indexed loop below stays in range. Joining with |
        // shows every message on failure.
        ASSERT_EQ(shown.size(), c.messageStarts.size()) << shown.join("|").toStdString();
        for (int i = 0; i < shown.size(); ++i)
            EXPECT_TRUE(shown[i].startsWith(c.messageStarts[i])) << shown[i].toStdString();
        // Of these cases only badprice.xls keeps its log.
        EXPECT_EQ(LogFiles("Excel_").size(), c.logKept ? 1 : 0);
        EXPECT_EQ(ImportEnabled(w), c.importEnabledAfter);
    }
}

TEST_F(ExcelImportTest, PreChecksRefuseWithoutPluColumnOrFile)
{
    InitExcelFormat();
    // Field02 is the PLU No. column of the default layout. Emptying it after the defaults are
    // written leaves the window with no PLU column.
    WriteIni("Excel Format", "Field02", "", Settings().iniPath);
    ImportWindow* w = OpenImportWindow(ChildForm::ExcelImport);
    ChooseFile(w, Fixture("items.xls"));
    env.seam().clear();
    // Clicks the button directly: the refusal is checked right after the click.
    Find<QPushButton>(w, "cmdImport")->click();
    ASSERT_EQ(env.seam().messages().size(), 1u);
    EXPECT_EQ(env.seam().messages()[0].text, "Can not proceed. The PLU is empty.");
    EXPECT_EQ(env.seam().messages()[0].icon, MsgIcon::Critical);
    // A refused import leaves the button on and stores and logs nothing.
    EXPECT_TRUE(ImportEnabled(w));
    EXPECT_TRUE(Items().empty());
    EXPECT_TRUE(LogFiles("Excel_").isEmpty());
}

TEST_F(ExcelImportTest, FileChoiceCancelAndNameWithoutExtension)
{
    ImportWindow* w = OpenWindow();
    ChooseFile(w, Fixture("items.xls"));
    EXPECT_TRUE(ImportEnabled(w));
    Find<QPushButton>(w, "cmdOpen")->click(); // no file scripted: cancelled
    EXPECT_EQ(Label(w, "lblExcelFileName"), "");
    EXPECT_FALSE(ImportEnabled(w));
    // A chosen name without an extension is shown with .xls added.
    ChooseFile(w, env.home() + "/DATA/book");
    EXPECT_EQ(Label(w, "lblExcelFileName"), env.home() + "/DATA/book.xls");
    EXPECT_TRUE(ImportEnabled(w));
}

TEST_F(ExcelImportTest, InstructionsListTheLayout)
{
    ImportWindow* w = OpenWindow();
    // The instructions label is filled after the window opens, so the test waits until it has
    // text.
    ASSERT_TRUE(WaitUntil([&] { return !Label(w, "Label1").isEmpty(); }));
    const QStringList lines = Label(w, "Label1").split("\r\n");
    ASSERT_EQ(lines.size(), 20);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[3], "                   Opened DB name : [" + main->DbSession().dbPath + "]");
    EXPECT_EQ(lines[16], "                  [A] : Selected    , [B] : Depart No.  , [C] : PLU No.     , "
                         "[D] : Commodity-1 , [E] : Commodity-2 ");
    EXPECT_EQ(lines[19], "                  [P] : Text-6      , [Q] : Text-7      , [R] : Text-8      , "
                         "[S] : Text-9      , [T] : Text-10     ");
}

TEST_F(ExcelImportTest, ANumberIsCheckedAgainstItsColumnByItsDigitsWhateverItsNotation)
{
    // The rows of exponents.xls in order: the cell as the workbook holds it
    // (a text, or a number cell that the reader writes as "1e+20"), where
    // the row lands and what its log line says.
    struct Case {
        const char* cell;
        QString plu, column, stored;
        QString log; // empty: none
    };
    // A text "1E+20" and a number cell written as "1e+20" are both refused as a PLU, so their rows
    // land on PLU 0. The text "2e1" is accepted as PLU 20. An item code "1e3" is stored as 1000
    // and "1E-5" is refused. Each log line keeps the notation the cell had.
    const std::vector<Case> cases = {
        {"PLU text 1E+20", "    0", "cItmNam1", "B", "1E+20=>PLU No.(    0) - The data is incorrect."},
        {"PLU number 1E+20", "    0", "cItmNam1", "B", "1e+20=>PLU No.(    0) - The data is incorrect."},
        {"PLU text 2e1", "   20", "cItmNam1", "C", ""},
        {"item code text 1E+20", "   21", "cItmCode", "     0", "1E+20=>Item Code(   21) - The data is incorrect."},
        {"item code number 1E+20", "   22", "cItmCode", "     0", "1e+20=>Item Code(   22) - The data is incorrect."},
        {"item code text 1e3", "   23", "cItmCode", "  1000", ""},
        {"item code text 1E-5", "   24", "cItmCode", "     0", "1E-5=>Item Code(   24) - The data is incorrect."},
        {"price text 1E+20", "   25", "cUnitPri", "     0", "1E+20=>Unit Price(   25) - The data is incorrect."},
    };
    ImportWindow* w = OpenWindow();
    const QString book = Fixture("exponents.xls");
    ChooseFile(w, book);
    RunImport(w);

    auto items = Items();
    QStringList log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        // Each PLU appears exactly once among the stored items.
        EXPECT_EQ(items.count(c.plu), 1u);
        EXPECT_EQ(items[c.plu][c.column], c.stored);
        if (!c.log.isEmpty())
            log << c.log;
    }
    const QStringList logs = LogFiles("Excel_");
    ASSERT_EQ(logs.size(), 1);
    // The log must be exactly the book's path followed by the expected lines, in case order.
    EXPECT_EQ(LogLines(env.home() + "/ErrLog/" + logs[0]), QStringList{book} + log);
}

TEST(ExcelColumns, LaterColumnWinsAndUnknownNamesAreIgnored)
{
    // Field names are indexed by worksheet column, where 0 is column A.
    std::array<QString, 20> fields{};
    fields[1] = "PLU No.";
    fields[2] = "PLU No.";
    fields[7] = "Depart No.";
    fields[8] = "plu no.";
    // PLU No. stands in columns 1 and 2, and the later one, 2, wins. "plu no." in column 8 differs
    // in case and is ignored. A field named in no column maps to -1.
    const auto columns = ExcelColumnLayout(fields);
    EXPECT_EQ(columns[ImportField::PluNo], 2);
    EXPECT_EQ(columns[ImportField::DepartNo], 7);
    EXPECT_EQ(columns[ImportField::Commodity1], -1);
}
