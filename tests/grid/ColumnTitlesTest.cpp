/*
 * Checks the item and import column title tables and how the Excel and text layouts are read from,
 * and written back to, the ini file. Each test gets a fresh TestEnv, and SetUp points the ini path
 * into its home and builds both title tables before the test runs. InitExcelFormat fills in the
 * default Excel layout and writes it back when none is stored. LoadExcelFormat and LoadTextFormat
 * only read.
 */
#include "core/IniFile.h"
#include "core/ProgramSettings.h"
#include "grid/ColumnTitles.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

class ColumnTitlesTest : public ::testing::Test {
protected:
    // The ini file starts absent under the fresh home, as the file-creation test asserts. The
    // title tables must exist first because the Excel tests compare against ImportColTitles.
    void SetUp() override
    {
        Settings().iniPath = env.home() + QStringLiteral("/Qel.ini");
        InitItemColumnTitles();
        InitImportColumnTitles();
    }
    // The key is zero-padded to two digits: j = 5 gives "Field05" and j = 19 gives "Field19".
    QString fieldKey(int j) const { return QStringLiteral("Field%1").arg(j, 2, 10, QLatin1Char('0')); }

    TestEnv env;
};

TEST_F(ColumnTitlesTest, TitleTablesHoldTheirTwentyTextsInOrder)
{
    const QStringList item = {"Selected",  "Plu No.", "Commodity-1", "Commodity-2", "Group Code",
                              "Item Code", "Unit Price", "Valid Day", "Tare",        "Depart No."};
    const QStringList import = {"Selected",  "Depart No.", "PLU No.",    "Commodity-1", "Commodity-2",
                                "Group Code", "Item Code", "Unit Price", "Valid Day",   "Tare"};
    // Only the first ten titles differ between the tables: the import table moves "Depart No."
    // from index 9 to index 1, which shifts PLU and the commodity titles one place later.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(ItemColTitles[i], item[i]) << i;
        EXPECT_EQ(ImportColTitles[i], import[i]) << i;
    }
    // Both tables end in the same ten texts: k = 1 checks index 10 for "Text-1", and k = 10 checks
    // index 19 for "Text-10".
    for (int k = 1; k <= 10; ++k) {
        EXPECT_EQ(ItemColTitles[9 + k], QStringLiteral("Text-%1").arg(k));
        EXPECT_EQ(ImportColTitles[9 + k], QStringLiteral("Text-%1").arg(k));
    }
    EXPECT_EQ(ItemColTitles[1], "Plu No.");
    EXPECT_EQ(ImportColTitles[2], "PLU No.");
}

TEST_F(ColumnTitlesTest, MissingExcelLayoutGetsTheDefaultWrittenBack)
{
    WriteIni("Qel", "Country", "TURKEY", Settings().iniPath);
    InitExcelFormat();
    // Each of the twenty defaults must land both in ExcelFields and on disk under its FieldNN key.
    for (int j = 0; j < 20; ++j) {
        EXPECT_EQ(ExcelFields[j], ImportColTitles[j]) << j;
        EXPECT_EQ(ReadIni("Excel Format", fieldKey(j), Settings().iniPath), ImportColTitles[j]) << j;
    }
    EXPECT_EQ(ExcelFields[0], "Selected");
    EXPECT_EQ(ExcelFields[19], "Text-10");
    EXPECT_EQ(ReadIni("Qel", "Country", Settings().iniPath), "TURKEY"); // the rest of the file stays
}

TEST_F(ColumnTitlesTest, MissingIniFileIsCreatedWithTheDefaultLayout)
{
    ASSERT_FALSE(QFile::exists(Settings().iniPath));
    InitExcelFormat();
    EXPECT_TRUE(QFile::exists(Settings().iniPath));
    LoadExcelFormat();
    EXPECT_EQ(ExcelFields[2], "PLU No.");
}

TEST_F(ColumnTitlesTest, ExplicitlyEmptyKeysCountAsNoLayout)
{
    // All twenty keys exist but are empty, so InitExcelFormat still writes the defaults. Field09
    // is import index 9, "Tare".
    for (int j = 0; j < 20; ++j)
        WriteIni("Excel Format", fieldKey(j), "", Settings().iniPath);
    InitExcelFormat();
    EXPECT_EQ(ReadIni("Excel Format", "Field09", Settings().iniPath), "Tare");
}

TEST_F(ColumnTitlesTest, OneStoredFieldIsUsedAsReadAndNothingIsWritten)
{
    WriteIni("Excel Format", "Field05", "Tare", Settings().iniPath);
    QFile before(Settings().iniPath);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray bytes = before.readAll();
    before.close();

    InitExcelFormat();
    // A single stored key blocks the defaults, so the other nineteen fields stay empty.
    for (int j = 0; j < 20; ++j)
        EXPECT_EQ(ExcelFields[j], j == 5 ? QStringLiteral("Tare") : QString()) << j;

    // Comparing the whole file byte for byte shows that InitExcelFormat wrote nothing.
    QFile after(Settings().iniPath);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), bytes);
}

TEST_F(ColumnTitlesTest, LoadExcelFormatNeverWrites)
{
    LoadExcelFormat();
    for (const QString& field : ExcelFields)
        EXPECT_TRUE(field.isEmpty());
    EXPECT_FALSE(QFile::exists(Settings().iniPath));
}

TEST_F(ColumnTitlesTest, LoadExcelFormatRereadsAChangedLayout)
{
    // Init writes the defaults first. The reload must then pick up a changed key and an emptied
    // key, while Field03 keeps its default.
    InitExcelFormat();
    WriteIni("Excel Format", "Field00", "PLU No.", Settings().iniPath);
    WriteIni("Excel Format", "Field02", "", Settings().iniPath);
    LoadExcelFormat();
    EXPECT_EQ(ExcelFields[0], "PLU No.");
    EXPECT_EQ(ExcelFields[2], "");
    EXPECT_EQ(ExcelFields[3], "Commodity-1");
}

TEST_F(ColumnTitlesTest, TextLayoutReadsItsFiftySevenKeys)
{
    // Nineteen positions with Start, End and Length each make 57 keys; k = 18 writes Start 181 and
    // End 189.
    for (int k = 0; k < 19; ++k) {
        const QString n = QStringLiteral("%1").arg(k, 2, 10, QLatin1Char('0'));
        WriteIni("Text Format", "Start" + n, QString::number(k * 10 + 1), Settings().iniPath);
        WriteIni("Text Format", "End" + n, QString::number(k * 10 + 9), Settings().iniPath);
        WriteIni("Text Format", "Length" + n, "9", Settings().iniPath);
    }
    LoadTextFormat();
    EXPECT_EQ(TextStart[0], "1");
    EXPECT_EQ(TextEnd[0], "9");
    EXPECT_EQ(TextStart[18], "181");
    EXPECT_EQ(TextEnd[18], "189");
    EXPECT_EQ(TextLength[18], "9");
}

TEST_F(ColumnTitlesTest, MissingTextLayoutLeavesEveryTextEmptyAndWritesNothing)
{
    // Filling the arrays with "old" shows that loading with no section clears stale values rather
    // than keeping them.
    TextStart.fill("old");
    TextEnd.fill("old");
    TextLength.fill("old");
    LoadTextFormat();
    for (int k = 0; k < 19; ++k) {
        EXPECT_TRUE(TextStart[k].isEmpty());
        EXPECT_TRUE(TextEnd[k].isEmpty());
        EXPECT_TRUE(TextLength[k].isEmpty());
    }
    EXPECT_FALSE(QFile::exists(Settings().iniPath));
}

} // namespace
