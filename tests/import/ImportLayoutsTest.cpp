/*
 * Tests the import layouts kept in the ini file. These are the two 20-entry title tables,
 * InitExcelFormat, LoadExcelFormat and LoadTextFormat. InitExcelFormat writes the default Excel
 * layout back only when no Field key holds text. LoadExcelFormat only reads the current keys, and
 * LoadTextFormat reads 19 Start, End and Length keys. Each test points the ini path into its own
 * test home, where the tests expect no file until one is written.
 */
#include "core/IniFile.h"
#include "core/ProgramSettings.h"
#include "db/ItemColumns.h"
#include "import/ImportLayouts.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

class ImportLayoutsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Settings().iniPath = env.home() + QStringLiteral("/Qel.ini");
    }
    // Builds keys Field00 to Field19 with two zero-padded digits, so 5 gives "Field05".
    QString fieldKey(int j) const { return QStringLiteral("Field%1").arg(j, 2, 10, QLatin1Char('0')); }

    TestEnv env;
};

// The two tables differ in order and spelling. The item setting table has "Plu No." second and
// Depart No. tenth, while the import table has Depart No. second and "PLU No." third. Both hold
// Text-1 to Text-10 at indices 10 to 19, which is 9 + k.
TEST_F(ImportLayoutsTest, TitleTablesHoldTheirTwentyTextsInOrder)
{
    const QStringList item = {"Selected",  "Plu No.", "Commodity-1", "Commodity-2", "Group Code",
                              "Item Code", "Unit Price", "Valid Day", "Tare",        "Depart No."};
    const QStringList import = {"Selected",  "Depart No.", "PLU No.",    "Commodity-1", "Commodity-2",
                                "Group Code", "Item Code", "Unit Price", "Valid Day",   "Tare"};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(ItemSettingTitles()[i], item[i]) << i;
        EXPECT_EQ(ImportFieldNames()[i], import[i]) << i;
    }
    for (int k = 1; k <= 10; ++k) {
        EXPECT_EQ(ItemSettingTitles()[9 + k], QStringLiteral("Text-%1").arg(k));
        EXPECT_EQ(ImportFieldNames()[9 + k], QStringLiteral("Text-%1").arg(k));
    }
    EXPECT_EQ(ItemSettingTitles()[1], "Plu No.");
    EXPECT_EQ(ImportFieldNames()[2], "PLU No.");
}

TEST_F(ImportLayoutsTest, MissingExcelLayoutGetsTheDefaultWrittenBack)
{
    // A key in another section, written before the layout, must survive the write-back.
    WriteIni("Qel", "Country", "TURKEY", Settings().iniPath);
    const ExcelFormat fields = InitExcelFormat();
    for (int j = 0; j < 20; ++j) {
        EXPECT_EQ(fields[j], ImportFieldNames()[j]) << j;
        EXPECT_EQ(ReadIni("Excel Format", fieldKey(j), Settings().iniPath), ImportFieldNames()[j]) << j;
    }
    EXPECT_EQ(fields[0], "Selected");
    EXPECT_EQ(fields[19], "Text-10");
    EXPECT_EQ(ReadIni("Qel", "Country", Settings().iniPath), "TURKEY"); // the rest of the file stays
}

TEST_F(ImportLayoutsTest, MissingIniFileIsCreatedWithTheDefaultLayout)
{
    ASSERT_FALSE(QFile::exists(Settings().iniPath));
    InitExcelFormat();
    EXPECT_TRUE(QFile::exists(Settings().iniPath));
    EXPECT_EQ(LoadExcelFormat()[2], "PLU No.");
}

// Keys that exist but are all empty count as no layout, so the default is written, for example
// Tare at Field09.
TEST_F(ImportLayoutsTest, ExplicitlyEmptyKeysCountAsNoLayout)
{
    for (int j = 0; j < 20; ++j)
        WriteIni("Excel Format", fieldKey(j), "", Settings().iniPath);
    InitExcelFormat();
    EXPECT_EQ(ReadIni("Excel Format", "Field09", Settings().iniPath), "Tare");
}

// With one key holding text, the layout is used as read. The other nineteen fields stay empty, and
// the file's bytes are left unchanged.
TEST_F(ImportLayoutsTest, OneStoredFieldIsUsedAsReadAndNothingIsWritten)
{
    WriteIni("Excel Format", "Field05", "Tare", Settings().iniPath);
    QFile before(Settings().iniPath);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray bytes = before.readAll();
    before.close();

    const ExcelFormat fields = InitExcelFormat();
    for (int j = 0; j < 20; ++j)
        EXPECT_EQ(fields[j], j == 5 ? QStringLiteral("Tare") : QString()) << j;

    QFile after(Settings().iniPath);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), bytes);
}

// Without an ini file every field reads empty, and no file is created.
TEST_F(ImportLayoutsTest, LoadExcelFormatNeverWrites)
{
    for (const QString& field : LoadExcelFormat())
        EXPECT_TRUE(field.isEmpty());
    EXPECT_FALSE(QFile::exists(Settings().iniPath));
}

// A changed layout is read back exactly as written: a moved PLU and an emptied key are not
// replaced by defaults.
TEST_F(ImportLayoutsTest, LoadExcelFormatRereadsAChangedLayout)
{
    InitExcelFormat();
    WriteIni("Excel Format", "Field00", "PLU No.", Settings().iniPath);
    WriteIni("Excel Format", "Field02", "", Settings().iniPath);
    const ExcelFormat fields = LoadExcelFormat();
    EXPECT_EQ(fields[0], "PLU No.");
    EXPECT_EQ(fields[2], "");
    EXPECT_EQ(fields[3], "Commodity-1");
}

// 19 fields times the three keys Start, End and Length gives 57 keys. For k = 18 the start is 181
// and the end is 189.
TEST_F(ImportLayoutsTest, TextLayoutReadsItsFiftySevenKeys)
{
    for (int k = 0; k < 19; ++k) {
        const QString n = QStringLiteral("%1").arg(k, 2, 10, QLatin1Char('0'));
        WriteIni("Text Format", "Start" + n, QString::number(k * 10 + 1), Settings().iniPath);
        WriteIni("Text Format", "End" + n, QString::number(k * 10 + 9), Settings().iniPath);
        WriteIni("Text Format", "Length" + n, "9", Settings().iniPath);
    }
    const TextFormat format = LoadTextFormat();
    EXPECT_EQ(format.start[0], "1");
    EXPECT_EQ(format.end[0], "9");
    EXPECT_EQ(format.start[18], "181");
    EXPECT_EQ(format.end[18], "189");
    EXPECT_EQ(format.length[18], "9");
}

// A missing text layout leaves all 57 texts empty and creates no file.
TEST_F(ImportLayoutsTest, MissingTextLayoutLeavesEveryTextEmptyAndWritesNothing)
{
    const TextFormat format = LoadTextFormat();
    for (int k = 0; k < 19; ++k) {
        EXPECT_TRUE(format.start[k].isEmpty());
        EXPECT_TRUE(format.end[k].isEmpty());
        EXPECT_TRUE(format.length[k].isEmpty());
    }
    EXPECT_FALSE(QFile::exists(Settings().iniPath));
}

} // namespace
