// The engine's field rules, checks, log lines and store step, driven by
// rows held in memory (the windows' own sources are tested end to end in
// the window tests).
#include "ImportTestSupport.h"

#include "import/ImportLayouts.h"
#include "import/ItemImport.h"
#include "import/TextSource.h"

#include <QFile>
#include <vector>

namespace {

using namespace ImportField;

// An ImportSource over rows held in a vector, so the engine runs without a file. Total reports how
// many rows there are, and Next copies them out one at a time in vector order.
class RowsSource : public ImportSource {
public:
    explicit RowsSource(std::vector<ImportRow> rows) : rows_(std::move(rows)) {}
    int Total() const override { return int(rows_.size()); }
    bool Next(ImportRow& row) override
    {
        // Once every row has been handed out, this call and every later one return false and leave
        // the caller's row as it was, so the source never rewinds.
        if (next_ >= rows_.size())
            return false;
        row = rows_[next_++];
        return true;
    }

private:
    std::vector<ImportRow> rows_;
    std::size_t next_ = 0;
};

ImportRow Row(const std::map<int, QString>& raw, int number = 1)
{
    ImportRow row;
    row.number = number;
    for (const auto& [field, value] : raw)
        row.raw[std::size_t(field)] = value;
    return row;
}

// Uses the import fixture (open database, seam and ErrLog folder) and adds a way to run the engine
// to its end on rows held in memory.
class ImportRulesTest : public ImportTest {
protected:
    // Runs the rows through the engine; returns the log lines this import
    // wrote after its first line.
    QStringList Import(const ImportRules& rules, std::vector<ImportRow> rows, const QString& source)
    {
        // The engine takes the rows through the source. The log path is taken before the run so
        // that the file can be found afterwards.
        ItemImport run(rules, std::make_unique<RowsSource>(std::move(rows)), source);
        const QString log = run.LogPath();
        // RunSlice returns true once the import is over, so this loop finishes the whole import
        // before the log is read.
        while (!run.RunSlice(1000)) {
        }
        // A log left with only its first line is not kept, as the ImportLog test below shows. A
        // missing file therefore means there are no lines to compare.
        if (!QFile::exists(log))
            return {};
        const QStringList lines = LogLines(log);
        // The same log file can already hold an earlier import's lines, so this import's lines are
        // the ones after the last line equal to its source. For this reason, each caller passes a
        // source of its own.
        const int first = lines.lastIndexOf(source);
        return first < 0 ? QStringList() : lines.mid(first + 1);
    }
};

// One row of the field table: the rules to run under, the row's raw cells, the columns the stored
// item must hold, and the exact log lines expected (empty when the row logs nothing). Columns that
// are not listed are not checked.
struct FieldCase {
    const char* name;
    // A reference to the shared rules that ImportRules::Excel or Text returns, not a copy.
    const ImportRules& rules;
    std::map<int, QString> raw;
    std::map<QString, QString> stored; // column -> value
    QStringList log;
};

} // namespace

TEST_F(ImportRulesTest, FieldsAreFormedCheckedAndLogged)
{
    // Cases whose names start with "text:" run under T, and the others run under X. The same raw
    // value can be read differently: Excel prices are scaled to hundredths and tares to
    // thousandths, while text ones are not.
    const ImportRules& X = ImportRules::Excel();
    // A value whose digits overflow its column is logged as given (tare 100, price 10000). A value
    // that fits but breaks a limit is logged scaled and aligned: Excel tare 20 is logged as 20000,
    // and price -1 as "  -100".
    const ImportRules& T = ImportRules::Text();
    // 28 characters, the width a Commodity-1 name keeps. The "name over 28 bytes" case gives 30,
    // expects these 28 stored, and expects all 30 logged.
    const QString name28 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ12";
    // Columns are right-aligned to fixed widths (PLU 5, so "12" gives "   12"; price 6; tare 5;
    // department and valid day 3; group 2), and a refused value is stored as 0 in its width.
    // Prices round half to even: 0.125 is 12.5 hundredths and is stored as 12, while 0.375 is 37.5
    // and is stored as 38. A log line holds the value, "=>", the field's label, the row's PLU in
    // parentheses and the reason.
    const std::vector<FieldCase> cases = {
        {"plain item", X, {{PluNo, "12"}, {Commodity1, "  Elma  "}, {DepartNo, "3"}},
         {{"cPluNumb", "   12"}, {"cItmNam1", "Elma"}, {"cDepartC", "  3"}, {"cSelectF", " "}, {"cUnitPri", "     0"},
          {"cTareWei", "    0"}, {"cGroupCo", " 0"}, {"cItmCode", "     0"}, {"cShelfDt", "  0"}}, {}},
        {"PLU with a fraction", X, {{PluNo, "12.5"}, {Commodity1, "A"}, {ValidDay, "7"}},
         {{"cPluNumb", "    0"}, {"cShelfDt", "  7"}}, {" 12.5=>PLU No.( 12.5) - The data contains a decimal point."}},
        {"PLU too wide for its column", X, {{PluNo, "123456"}, {Commodity1, "A"}},
         {{"cPluNumb", "    0"}}, {"123456=>PLU No.(    0) - The data is incorrect."}},
        {"negative PLU", X, {{PluNo, "-5"}, {Commodity1, "A"}}, {{"cPluNumb", "   -5"}}, {}},
        {"non-numeric PLU", X, {{PluNo, "abc"}, {Commodity1, "A"}}, {{"cPluNumb", "    0"}}, {}},
        {"price in hundredths", X, {{PluNo, "1"}, {Commodity1, "A"}, {UnitPrice, "12.34"}}, {{"cUnitPri", "  1234"}}, {}},
        {"price half to even down", X, {{PluNo, "1"}, {Commodity1, "A"}, {UnitPrice, "0.125"}}, {{"cUnitPri", "    12"}}, {}},
        {"price half to even up", X, {{PluNo, "1"}, {Commodity1, "A"}, {UnitPrice, "0.375"}}, {{"cUnitPri", "    38"}}, {}},
        {"price of blanks", X, {{PluNo, "1"}, {Commodity1, "A"}, {UnitPrice, "   "}}, {{"cUnitPri", "     0"}}, {}},
        {"negative price", X, {{PluNo, "1"}, {Commodity1, "A"}, {UnitPrice, "-1"}},
         {{"cUnitPri", "     0"}}, {"  -100=>Unit Price(    1) - The data is incorrect."}},
        {"price too wide", X, {{PluNo, "1"}, {Commodity1, "A"}, {UnitPrice, "10000"}},
         {{"cUnitPri", "     0"}}, {"10000=>Unit Price(    1) - The data is incorrect."}},
        {"tare in thousandths", X, {{PluNo, "1"}, {Commodity1, "A"}, {Tare, "15"}}, {{"cTareWei", "15000"}}, {}},
        {"tare over 15 kg", X, {{PluNo, "12"}, {Commodity1, "A"}, {Tare, "20"}},
         {{"cTareWei", "    0"}}, {"20000=>Tare(   12) - The data is incorrect."}},
        {"tare too wide", X, {{PluNo, "1"}, {Commodity1, "A"}, {Tare, "100"}},
         {{"cTareWei", "    0"}}, {"100=>Tare(    1) - The data is incorrect."}},
        {"valid day over a year", X, {{PluNo, "1"}, {Commodity1, "A"}, {ValidDay, "400"}},
         {{"cShelfDt", "  0"}}, {"400=>Valid Day(    1) - The data is incorrect."}},
        {"valid day with a fraction", X, {{PluNo, "1"}, {Commodity1, "A"}, {ValidDay, "1.5"}},
         {{"cShelfDt", "  0"}}, {"1.5=>Valid Day(    1) - The data contains a decimal point."}},
        {"group with a fraction is too wide", X, {{PluNo, "1"}, {Commodity1, "A"}, {GroupCode, "2.5"}},
         {{"cGroupCo", " 0"}}, {"2.5=>Group Code(    1) - The data is incorrect."}},
        {"department too wide", X, {{PluNo, "1"}, {Commodity1, "A"}, {DepartNo, "1000"}},
         {{"cDepartC", "  0"}}, {"1000=>Depart No.(    1) - The data is incorrect."}},
        {"name over 28 bytes", X, {{PluNo, "12"}, {Commodity1, name28 + "34"}},
         {{"cItmNam1", name28}}, {name28 + "34=>Commodity-1 Length(   12)  28 - The number of string is over."}},
        {"text over 56 bytes keeps its blanks", X, {{PluNo, "1"}, {Commodity2, "B"}, {Text1 + 2, " " + QString(59, 'x')}},
         {{"cIngre03", " " + QString(55, 'x')}, {"cItmNam1", ""}},
         {" " + QString(59, 'x') + "=>Text-3 Length(    1)  56 - The number of string is over."}},
        {"Turkish letters count one byte each", X, {{PluNo, "1"}, {Commodity1, QString(28, QChar(0x015F))}},
         {{"cItmNam1", QString(28, QChar(0x015F))}}, {}},
        {"apostrophe kept", X, {{PluNo, "1"}, {Commodity1, "Ali's"}}, {{"cItmNam1", "Ali's"}}, {}},
        {"selected N still marks", X, {{PluNo, "1"}, {Commodity1, "A"}, {Selected, "N"}}, {{"cSelectF", "O"}}, {}},
        {"empty selected cell", X, {{PluNo, "1"}, {Commodity1, "A"}, {Selected, ""}}, {{"cSelectF", ""}}, {}},
        {"text: PLU with a point", T, {{PluNo, " 12.5"}, {Commodity1, "A"}},
         {{"cPluNumb", "    0"}, {"cSelectF", "O"}}, {" 12.5=>PLU No.( 12.5) - The data contains a decimal point."}},
        {"text: price rounded, not scaled", T, {{PluNo, "1"}, {Commodity1, "A"}, {UnitPrice, "12.5"}},
         {{"cUnitPri", "    12"}}, {}},
        {"text: price of blanks", T, {{PluNo, "1"}, {Commodity1, "A"}, {UnitPrice, "      "}}, {{"cUnitPri", "     0"}}, {}},
        {"text: tare not scaled", T, {{PluNo, "12"}, {Commodity1, "A"}, {Tare, "20000"}},
         {{"cTareWei", "    0"}}, {"20000=>Tare(   12) - The data is incorrect."}},
        {"text: valid day up to 999", T, {{PluNo, "1"}, {Commodity1, "A"}, {ValidDay, "400"}}, {{"cShelfDt", "400"}}, {}},
        {"text: valid day with a point", T, {{PluNo, "1"}, {Commodity1, "A"}, {ValidDay, "1.5"}},
         {{"cShelfDt", "  0"}}, {"1.5=>Valid Day(    1) - The data contains a decimal point."}},
    };
    // Some cases pin quiet outcomes. A negative PLU is kept, and a non-numeric one becomes 0 with
    // no log line. Selected "N" still stores "O", while an empty cell stores nothing. A Text-3 of
    // one blank plus 59 letters keeps its blank and is cut to 56 characters.
    int n = 0;
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty ItemMaster, so the single item read back is its own.
        Exec("DELETE FROM ItemMaster");
        // Gives each case its own source, "case 1", "case 2" and so on, because Import takes only
        // the lines after the last line that matches the source.
        const QStringList log = Import(c.rules, {Row(c.raw)}, QStringLiteral("case %1").arg(++n));
        EXPECT_EQ(log, c.log);
        const auto items = Items();
        // Every case stores its row: a refused field is stored as 0 and logged, and the row is
        // still saved.
        ASSERT_EQ(items.size(), 1u);
        // Items is keyed by cPluNumb, so with one row, begin() is that row whatever its PLU text
        // is.
        const std::map<QString, QString>& item = items.begin()->second;
        // map::at throws when a column is missing, so a misspelt column name fails the case
        // instead of comparing against nothing.
        for (const auto& [column, value] : c.stored)
            EXPECT_EQ(item.at(column), value) << column.toStdString();
        // No field of either rule set fills these columns, and they must read back as empty text.
        for (const char* empty : {"cNativeC", "cTitleNo", "cShelfTm", "cDatePrn", "cImageNo"})
            EXPECT_EQ(item.at(empty), "");
    }
}

TEST_F(ImportRulesTest, StoreStepInsertsUpdatesOrRefusesADepartmentClash)
{
    // An item with PLU 12 in department 2, plus a cNativeC that the import does not fill. The
    // refused clash below must leave both as they are.
    Exec("INSERT INTO ItemMaster (cPluNumb, cItmNam1, cDepartC, cNativeC) VALUES ('   12', 'Old', '  2', 'TR')");
    // The PLU and department are written without the padded widths the import uses, to show that
    // an incoming PLU 5 still finds this row.
    Exec("INSERT INTO ItemMaster (cPluNumb, cItmNam1, cDepartC, cNativeC) VALUES ('5', 'Five', '3', 'TR')");
    // Rows 2 to 5: PLU 12 comes in under department 1, PLU 5 comes in under its own department 3,
    // and PLU 7 arrives twice.
    const QStringList log =
        Import(ImportRules::Excel(),
               {Row({{PluNo, "12"}, {Commodity1, "Clash"}, {DepartNo, "1"}}, 2),
                Row({{PluNo, "5"}, {Commodity1, "New five"}, {DepartNo, "3"}}, 3),
                Row({{PluNo, "7"}, {Commodity1, "Seven"}, {DepartNo, "1"}}, 4),
                Row({{PluNo, "7"}, {Commodity1, "Seven again"}, {DepartNo, "1"}}, 5)},
               "store");
    // Only the clash is logged: the PLU in brackets as stored, and the department that already
    // holds it. Updating PLU 5 and storing PLU 7 twice log nothing.
    EXPECT_EQ(log, QStringList{"[   12]th data is already used in [  2]"});
    auto items = Items();
    // Three items: the clash added none, PLU 5 was updated in place, and the second PLU 7 updated
    // the first instead of adding a row.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items["   12"]["cItmNam1"], "Old");
    EXPECT_EQ(items["   12"]["cNativeC"], "TR");
    // "5" is stored unaligned; the departments compare as numbers.
    EXPECT_EQ(items["5"]["cItmNam1"], "New five");
    // The department is rewritten in its aligned form, while the PLU key stays as it was stored.
    EXPECT_EQ(items["5"]["cDepartC"], "  3");
    // The update rewrites cNativeC as empty, whereas the refused clash kept "TR".
    EXPECT_EQ(items["5"]["cNativeC"], "");
    // When two rows bring the same new PLU, the later one wins.
    EXPECT_EQ(items["    7"]["cItmNam1"], "Seven again");
}

TEST_F(ImportRulesTest, ExcelNameCheckEndsTheImportTextNameCheckSkipsTheLine)
{
    // Row 3 has no name at all. Row 4 has only Commodity-2, which is enough to be saved.
    const std::vector<ImportRow> rows = {Row({{PluNo, "1"}, {Commodity1, "A"}}, 2), Row({{PluNo, "2"}}, 3),
                                         Row({{PluNo, "3"}, {Commodity2, "C"}}, 4)};
    // Under Excel rules, the nameless row ends the import: row 2 is stored, row 4 is never
    // reached, and the closing message follows the refusal.
    Import(ImportRules::Excel(), rows, "excel names");
    EXPECT_EQ(Items().size(), 1u);
    EXPECT_EQ(Messages(), (QStringList{" There is no Item name, so it can not be saved.",
                                       "To import Excel File is completed. "}));
    // Clears the recorded messages, so the next comparison sees only the text import's messages.
    env.seam().clear();
    Exec("DELETE FROM ItemMaster");
    // Under Text rules, the nameless row is skipped and the import goes on, storing rows 2 and 4.
    // Each rule set words its messages its own way.
    Import(ImportRules::Text(), rows, "text names");
    EXPECT_EQ(Items().size(), 2u);
    EXPECT_EQ(Messages(), (QStringList{" There is no item name, so it can't be saved.", "To import Text File is completed"}));
}

TEST_F(ImportRulesTest, AFailureKeepsTheRowsBeforeItAndSaysWhereItStopped)
{
    // Row 3's unit price "12ab" is not a number, and under Text rules this makes the run fail
    // there instead of storing 0.
    ItemImport run(ImportRules::Text(),
                   std::make_unique<RowsSource>(std::vector<ImportRow>{
                       Row({{PluNo, "1"}, {Commodity1, "A"}}, 1), Row({{PluNo, "2"}, {Commodity1, "B"}}, 2),
                       Row({{PluNo, "3"}, {Commodity1, "C"}, {UnitPrice, "12ab"}}, 3),
                       Row({{PluNo, "4"}, {Commodity1, "D"}}, 4)}),
                   "failing");
    while (!run.RunSlice(1000)) {
    }
    EXPECT_EQ(run.State(), ItemImport::Outcome::Failed);
    EXPECT_EQ(Items().size(), 2u);
    // The failure shows exactly one box, holding the error and the line where the import stopped,
    // and no completion message follows it.
    ASSERT_EQ(env.seam().messages().size(), 1u);
    const SeamCall box = env.seam().messages()[0];
    EXPECT_EQ(box.icon, MsgIcon::Critical);
    EXPECT_EQ(box.text, "<Error>\r\nType mismatch: the Unit Price \"12ab\" of line 3 is not a number.\r\n"
                        "The import stopped at line 3; the lines before it are stored.\r\nNumber : 13");
    // The log stays as written: its first line only.
    EXPECT_EQ(LogLines(run.LogPath()).back(), "failing");
}

TEST_F(ImportRulesTest, ALogWithoutLinesIsDroppedAndAnEarlierImportsLinesStay)
{
    // Two logs share this path, so the second opens a file that already holds the first one's
    // lines.
    const QString path = env.home() + "/ErrLog/same-second.txt";
    {
        ImportLog first(path, "first source");
        first.Write("kept line");
        // Finish returns true when a line was written after the source line.
        EXPECT_TRUE(first.Finish());
    }
    ImportLog second(path, "second source");
    // With no lines of its own, Finish returns false, and the file keeps the first log's source
    // and line.
    EXPECT_FALSE(second.Finish());
    EXPECT_EQ(LogLines(path), (QStringList{"first source", "kept line"}));
    const QString alone = env.home() + "/ErrLog/alone.txt";
    ImportLog third(alone, "third source");
    // On a path of its own, an empty log leaves no file at all.
    EXPECT_FALSE(third.Finish());
    EXPECT_FALSE(QFile::exists(alone));
}

TEST(ImportNumbers, TextsAreReadAsNumbers)
{
    // The leading reading is never refused. The strict and whole readings are empty where the text
    // is refused.
    struct Case {
        QString text;
        double leading;
        std::optional<double> strict;
        std::optional<double> whole;
    };
    // LeadingNumber reads the number the text starts with, skipping blanks and stopping at any
    // other character: " 1 2 " gives 12, "1,5" gives 1 and "abc" gives 0. NumberOfText accepts
    // only a text that is wholly a number, and a text of blanks only reads as 0. WholeNumber
    // rounds that result half to even (12.5 to 12, 13.5 to 14, .5 to 0) and refuses what
    // NumberOfText refuses.
    const std::vector<Case> cases = {
        {"12", 12, 12, 12},          {" 1 2 ", 12, std::nullopt, std::nullopt},
        {"12ab", 12, std::nullopt, std::nullopt},
        {"abc", 0, std::nullopt, std::nullopt},
        {"", 0, 0, 0},               {"   ", 0, 0, 0},
        {"-5", -5, -5, -5},          {"12.5", 12.5, 12.5, 12},
        {"13.5", 13.5, 13.5, 14},    {"1e3", 1000, 1000, 1000},
        {".5", 0.5, 0.5, 0},         {"1,5", 1, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(LeadingNumber(c.text), c.leading);
        EXPECT_EQ(NumberOfText(c.text), c.strict);
        EXPECT_EQ(WholeNumber(c.text), c.whole);
    }
    // NumberText puts a blank in the sign's place for zero and positive numbers, and writes
    // negative zero as " 0".
    EXPECT_EQ(NumberText(12), " 12");
    EXPECT_EQ(NumberText(-5), "-5");
    EXPECT_EQ(NumberText(-0.0), " 0");
}

TEST(ImportNumbers, NumbersAreWrittenInDigitsWithoutAnExponent)
{
    // Very large and very small values are written out in full digits, with the sign's place kept:
    // 1e20 becomes a 1 followed by 20 zeros, and 1e-5 becomes 0.00001.
    const std::vector<std::pair<double, QString>> cases = {
        {1e20, " 100000000000000000000"}, {-1.5e16, "-15000000000000000"}, {1e15, " 1000000000000000"},
        {1e-5, " 0.00001"},               {1234.5, " 1234.5"},             {1e3, " 1000"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(NumberText(value), text) << value;
}

TEST(ImportTextLines, LinesEndAtCrLfCrOrLf)
{
    // A CR directly followed by LF is one line end, while an LF followed by a CR is two ends and
    // makes an empty line. A final end adds no empty line after it. An empty input gives no lines,
    // and a lone LF gives one empty line.
    const std::vector<std::pair<QByteArray, std::vector<QByteArray>>> cases = {
        {"a\r\nb\r\n", {"a", "b"}}, {"a\nb", {"a", "b"}},  {"a\rb\r", {"a", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}}, {"", {}},          {"\n", {""}},
        {"a\n\rb", {"a", "", "b"}},
    };
    for (const auto& [bytes, lines] : cases)
        EXPECT_EQ(SplitLines(bytes), lines) << bytes.toStdString();
}
