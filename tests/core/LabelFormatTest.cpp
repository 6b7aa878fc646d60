/*
 * Tests the label format file helpers. LoadLabelFormatFile keeps a file's raw bytes and its
 * comma-ended tokens, and sets valid when the count held in the first two values (low + 256 ×
 * high) matches the number of values; 39 values are refused even when the count agrees. A failed
 * load carries over the count, and with no comma also the values, of the former file passed as the
 * second argument. LabelFmtDescription turns values 6 to 35 into text through the ANSI code page,
 * LabelFmtSizeMessage checks a file against a link's byte limit, and RenameLabelFormatFile appends
 * a description to the file name. FmtText builds well-formed files, which each case edits to break
 * one rule.
 */
#include "core/AppError.h"
#include "core/LabelFormat.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// The text of a label format file: count values, the first two giving
// low and high (count by default), values 6 to 35 the description's codes
// padded with blanks, the others 0.
QByteArray FmtText(int count, const QString& description = QStringLiteral("MILK"), int low = -1, int high = -1)
{
    QByteArray text;
    for (int i = 0; i < count; ++i) {
        int value = 0;
        // By default the first two values encode count itself: 300 gives 44 and 1, since 44 + 1 ×
        // 256 = 300. Passing low or high overrides them to build a mismatch.
        if (i == 0)
            value = low >= 0 ? low : count % 256;
        else if (i == 1)
            value = high >= 0 ? high : count / 256;
        else if (i >= 6 && i <= 35)
            value = i - 6 < description.size() ? description.at(i - 6).unicode() : 32;
        // Each value, the last included, is followed by a comma, so a built file always ends in
        // ','.
        text += QByteArray::number(value) + ',';
    }
    return text;
}

// Each test gets a fresh TestEnv with a DATA folder made under its home before the test body runs.
class LabelFormatTest : public ::testing::Test {
protected:
    // Overwrites any file of that name and returns its full path for the loader.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = folder() + QStringLiteral("/") + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    QByteArray read(const QString& path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return file.readAll();
    }
    QString folder() const { return env.home() + QStringLiteral("/DATA"); }
    void SetUp() override { QDir().mkpath(folder()); }

    TestEnv env;
};

struct ReaderCase {
    const char* name;
    QByteArray bytes;
    bool valid;
    int fields; // expected number of values read
};

TEST_F(LabelFormatTest, ReaderChecksTheShapeOfTheFile)
{
    QByteArray leadingBlank = FmtText(40);
    // Turns the first token "40" into " 40" to show that a leading blank does not spoil the count.
    leadingBlank.replace(0, 2, " 40");
    QByteArray lfBetween = FmtText(300, "X", 44, 1);
    // The LF lands at the start of the high-byte token and is skipped; in the CR LF version below,
    // the CR ends that token's digits, so the count no longer comes to 300.
    lfBetween.replace("44,1,", "44,\n1,");
    QByteArray crlfBetween = FmtText(300, "X", 44, 1);
    crlfBetween.replace("44,1,", "44,\r\n1,");

    // Trailing "77" without a comma is kept in bytes but is not a field, so only text ended by a
    // comma counts as a value.
    const std::vector<ReaderCase> cases = {
        {"exactly 40 values", FmtText(40), true, 40},
        {"first value one too many", FmtText(40, "MILK", 41, 0), false, 40},
        {"300 values, 44 + 256", FmtText(300, "X", 44, 1), true, 300},
        {"300 values, high byte missing", FmtText(300, "X", 44, 0), false, 300},
        {"short: 39 values", FmtText(39), false, 39},
        {"CR LF after the last comma", FmtText(40) + "\r\n", true, 40},
        {"CR after the last comma", FmtText(40) + "\r", true, 40},
        {"digits after the last comma", FmtText(40) + "77", true, 40},
        {"leading blank in a value", leadingBlank, true, 40},
        {"line feed inside a value is skipped", lfBetween, true, 300},
        {"carriage return inside a value ends its digits", crlfBetween, false, 300},
    };
    for (const ReaderCase& c : cases) {
        const QString path = write(QStringLiteral("CASE.FMT"), c.bytes);
        const LabelFormatFile file = LoadLabelFormatFile(path);
        EXPECT_EQ(file.valid, c.valid) << c.name;
        // length() is the byte size of the whole file, and bytes are kept as read even when the
        // check fails.
        EXPECT_EQ(file.length(), c.bytes.size()) << c.name;
        EXPECT_EQ(file.bytes, c.bytes) << c.name;
        EXPECT_EQ(file.fields.size(), c.fields) << c.name;
    }
}

TEST_F(LabelFormatTest, FieldsAreTheTokensAsTheyStand)
{
    QByteArray bytes = FmtText(40);
    bytes.replace(",0,0,0,0,77,", ",0, 7x,0,0,77,"); // values 2..6
    const LabelFormatFile file = LoadLabelFormatFile(write("T.FMT", bytes));
    ASSERT_TRUE(file.valid);
    EXPECT_EQ(file.fields.at(0), "40");
    // Tokens are stored untrimmed and unparsed: " 7x" stays as written and the file is still
    // valid.
    EXPECT_EQ(file.fields.at(3), " 7x");
    EXPECT_EQ(file.fields.at(6), "77");
    EXPECT_EQ(file.count, 40);
}

TEST_F(LabelFormatTest, FailedCheckKeepsTheFormerCount)
{
    const LabelFormatFile a = LoadLabelFormatFile(write("A.FMT", FmtText(300, "X", 44, 1)));
    ASSERT_TRUE(a.valid);
    EXPECT_EQ(a.count, 300);
    // 41 values against a count of 40 fail, so count keeps a's 300 while bytes and length are the
    // new file's 41 values.
    const LabelFormatFile b = LoadLabelFormatFile(write("B.FMT", FmtText(41, "X", 40, 0)), a);
    EXPECT_FALSE(b.valid);
    EXPECT_EQ(b.count, 300);
    EXPECT_EQ(b.length(), FmtText(41, "X", 40, 0).size());
}

TEST_F(LabelFormatTest, FileWithoutCommaKeepsTheFormerValues)
{
    const LabelFormatFile a = LoadLabelFormatFile(write("A.FMT", FmtText(40)));
    ASSERT_TRUE(a.valid);
    // The 16 bytes of "no values here\r\n" become the length, but the 40 fields stay those of a.
    const LabelFormatFile b = LoadLabelFormatFile(write("B.FMT", "no values here\r\n"), a);
    EXPECT_FALSE(b.valid);
    EXPECT_EQ(b.fields.size(), 40);
    EXPECT_EQ(b.length(), 16);
}

TEST_F(LabelFormatTest, MissingAndEmptyFilesAreRefused)
{
    LabelFormatFile former;
    // The former file holds 99 commas, so the zero lengths below show that missing and empty files
    // do not inherit its bytes.
    former.bytes = QByteArray(99, ',');
    const LabelFormatFile none = LoadLabelFormatFile(folder() + "/NONE.FMT", former);
    EXPECT_FALSE(none.valid);
    EXPECT_EQ(none.length(), 0);
    EXPECT_FALSE(QFile::exists(folder() + "/NONE.FMT")); // never created by looking at it

    const LabelFormatFile empty = LoadLabelFormatFile(write("EMPTY.FMT", QByteArray()), former);
    EXPECT_FALSE(empty.valid);
    EXPECT_EQ(empty.length(), 0);
}

TEST_F(LabelFormatTest, UnreadableFileRaisesTheErrorToTheCaller)
{
    // Permission bits do not stop root, so the read would succeed and the test could not fail as
    // intended.
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    const QString path = write("LOCKED.FMT", FmtText(40));
    // With only write permission the open for reading fails, and the loader throws AppError
    // instead of returning an invalid file.
    QFile::setPermissions(path, QFileDevice::WriteOwner);
    EXPECT_THROW(LoadLabelFormatFile(path), AppError);
}

TEST_F(LabelFormatTest, FolderInPlaceOfAFileRaisesTheError)
{
    // A folder carrying the file's name must raise AppError number 75.
    QDir().mkpath(folder() + "/DIR.FMT");
    try {
        LoadLabelFormatFile(folder() + "/DIR.FMT");
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), 75);
    }
}

TEST_F(LabelFormatTest, DescriptionComesFromValuesSixToThirtyFive)
{
    const LabelFormatFile a = LoadLabelFormatFile(write("A.FMT", FmtText(40, "  MILK")));
    ASSERT_TRUE(a.valid);
    // Blanks before and after the description are dropped: "  MILK" padded with blanks reads as
    // "MILK", while the inner blank of "SALAD 100G" stays.
    EXPECT_EQ(LabelFmtDescription(a), "MILK");

    const LabelFormatFile b = LoadLabelFormatFile(write("B.FMT", FmtText(40, QStringLiteral("SALAD 100G"))));
    ASSERT_TRUE(b.valid);
    EXPECT_EQ(LabelFmtDescription(b), "SALAD 100G");
}

TEST_F(LabelFormatTest, DescriptionUsesTheAnsiCodePage)
{
    // Windows-1254: 0xDE is S with cedilla, 0xD0 G with breve.
    QByteArray bytes = FmtText(40, "X");
    // The two values are taken as single code-page bytes, not as Unicode code points, which is why
    // the expected characters differ from 222 and 208.
    bytes.replace(",88,32,", ",222,208,");
    const LabelFormatFile file = LoadLabelFormatFile(write("TR.FMT", bytes));
    ASSERT_TRUE(file.valid);
    EXPECT_EQ(LabelFmtDescription(file), QStringLiteral("\u015E\u011E"));
}

TEST_F(LabelFormatTest, DescriptionValueThatIsNoNumberIsATypeMismatch)
{
    QByteArray bytes = FmtText(40, "AB");
    // A token that is not a number, here "B", raises number 13 when the description is built,
    // although the load itself stays valid.
    bytes.replace(",65,66,", ",65,B,");
    const LabelFormatFile file = LoadLabelFormatFile(write("BAD.FMT", bytes));
    ASSERT_TRUE(file.valid);
    try {
        LabelFmtDescription(file);
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), 13);
    }
}

TEST_F(LabelFormatTest, DescriptionValueBeyondAnyIntegerIsRefusedLikeAnyBadValue)
{
    struct Case {
        const char* value;
        int error;
    } cases[] = {
        {"256", 5}, {"-1", 5}, {"255.5", 5}, {"-0.5", 5},
        {"1e20", 5}, {"-1e20", 5}, {"1e300", 5}, {"9223372036854775808", 5}, {"256.6", 5},
        {"inf", 13}, {"-inf", 13}, {"nan", 13},
    };
    // Out-of-range and fractional values such as 256, -1, 255.5, -0.5 and 1e300 raise number 5,
    // while inf, -inf and nan raise 13.
    for (const Case& c : cases) {
        QByteArray bytes = FmtText(40, "AB");
        bytes.replace(",65,66,", QByteArray(",65,") + c.value + ",");
        const LabelFormatFile file = LoadLabelFormatFile(write("BIG.FMT", bytes));
        ASSERT_TRUE(file.valid) << c.value;
        try {
            LabelFmtDescription(file);
            ADD_FAILURE() << "no error for " << c.value;
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), c.error) << c.value;
        }
    }
    QByteArray bytes = FmtText(40, "AB");
    // 66.4 is accepted and yields the same "AB" as 66.
    bytes.replace(",65,66,", ",65,66.4,");
    const LabelFormatFile file = LoadLabelFormatFile(write("NEAR.FMT", bytes));
    ASSERT_TRUE(file.valid);
    EXPECT_EQ(LabelFmtDescription(file), "AB");
}

TEST_F(LabelFormatTest, SizeLimitsOfTheTwoLinks)
{
    LabelFormatFile file;
    // Exactly the serial limit gives no message; one byte more gives a message naming 10000 and
    // 9999. The network limit takes those 10000 bytes but not 32767.
    file.bytes = QByteArray(kLabelFmtSerialMaxBytes, '0');
    EXPECT_TRUE(LabelFmtSizeMessage(file, kLabelFmtSerialMaxBytes).isEmpty());
    file.bytes = QByteArray(kLabelFmtSerialMaxBytes + 1, '0');
    EXPECT_EQ(LabelFmtSizeMessage(file, kLabelFmtSerialMaxBytes),
              "The label format file is too large (10000 bytes).\r\nThe scale takes a file of at most 9999 bytes.");
    EXPECT_TRUE(LabelFmtSizeMessage(file, kLabelFmtNetworkMaxBytes).isEmpty());
    file.bytes = QByteArray(32767, '0');
    EXPECT_FALSE(LabelFmtSizeMessage(file, kLabelFmtNetworkMaxBytes).isEmpty());
}

TEST_F(LabelFormatTest, RenameAddsTheDescriptionOnce)
{
    const QByteArray bytes = FmtText(40, "SALAD 100G");
    const QString path = write("LABEL1.FMT", bytes);
    // The new name is the old base name, '_', the description and ".FMT" in the same folder; the
    // old file is gone and its bytes are unchanged.
    const QString renamed = RenameLabelFormatFile(path, "SALAD 100G");
    EXPECT_EQ(renamed, folder() + "/LABEL1_SALAD 100G.FMT");
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(read(renamed), bytes);

    // Chosen again: the name stays.
    EXPECT_EQ(RenameLabelFormatFile(renamed, "SALAD 100G"), renamed);
    EXPECT_EQ(read(renamed), bytes);
}

TEST_F(LabelFormatTest, RenameReplacesAFileOfTheNewName)
{
    const QString target = write("LABEL1_MILK.FMT", "older file");
    const QString path = write("LABEL1.FMT", FmtText(40));
    // An older LABEL1_MILK.FMT is overwritten, leaving a single file in the folder.
    EXPECT_EQ(RenameLabelFormatFile(path, "MILK"), target);
    EXPECT_EQ(read(target), FmtText(40));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files).size(), 1);
}

TEST_F(LabelFormatTest, RenameMakesTheDescriptionSafeForAFileName)
{
    struct Case {
        QString description;
        QString fileName;
    };
    // Slashes, backslashes, NUL, tab and DEL become '_', as do the dots that start the
    // description; later dots, blanks and non-ASCII letters stay. For example, "../../etc/x" gives
    // "___.._etc_x".
    const std::vector<Case> cases = {
        {"../../etc/x", "L____.._etc_x.FMT"},
        {QStringLiteral("A\\B"), "L_A_B.FMT"},
        {QStringLiteral("..hidden"), "L___hidden.FMT"},
        {QString(QChar(0)) + "NUL\tTAB\x7f", "L__NUL_TAB_.FMT"},
        {QStringLiteral("\u015EEKER 1KG"), QStringLiteral("L_\u015EEKER 1KG.FMT")},
    };
    for (const Case& c : cases) {
        const QString path = write("L.FMT", "x,");
        const QString renamed = RenameLabelFormatFile(path, c.description);
        EXPECT_EQ(renamed, folder() + "/" + c.fileName) << c.fileName.toStdString();
        EXPECT_TRUE(QFile::exists(renamed)) << c.fileName.toStdString();
        QFile::remove(renamed);
        // Chosen again, the file keeps the name it was given.
        const QString again = write(c.fileName, "x,");
        // A file already ending in the converted suffix keeps its name, so the suffix is
        // recognised in its converted form.
        EXPECT_EQ(RenameLabelFormatFile(again, c.description), again) << c.fileName.toStdString();
        QFile::remove(again);
    }
    // Every case removed its files, so nothing is left in the folder.
    EXPECT_TRUE(QDir(folder()).entryList(QDir::Files).isEmpty());
}

TEST_F(LabelFormatTest, RenameOfAMissingFileRaisesTheError)
{
    const QString target = write("GONE_MILK.FMT", "keep me");
    try {
        // A missing source raises number 53 and leaves the file of the would-be new name
        // untouched.
        RenameLabelFormatFile(folder() + "/GONE.FMT", "MILK");
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), 53);
    }
    EXPECT_EQ(read(target), "keep me");
}

TEST_F(LabelFormatTest, RenameOfAFileWithoutFolderKeepsItRelative)
{
    const QString path = write("REL.FMT", "x,");
    const QString old = QDir::currentPath();
    QDir::setCurrent(folder());
    // A name without a folder is renamed within the current folder, and the result is returned
    // without a folder too.
    const QString renamed = RenameLabelFormatFile("REL.FMT", "MILK");
    QDir::setCurrent(old);
    EXPECT_EQ(renamed, "REL_MILK.FMT");
    EXPECT_TRUE(QFile::exists(folder() + "/REL_MILK.FMT"));
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace
