/*
 * Exercises ReadIni and WriteIni against files written byte for byte in a TestEnv home folder.
 * Reads give an empty string for a missing file, section, key or value, match names without regard
 * to case and trim blanks around values. Writes change a value in its own line, add new keys at
 * the end of their section and new sections at the end of the file, and keep comments and
 * untouched lines as they were. A file made by WriteIni uses bare LF, text goes through the
 * current code page, and values are cut to 1023 bytes without splitting a double-byte character.
 */
#include "core/CodePage.h"
#include "core/IniFile.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Raw bytes with no code page conversion, so tests compare exactly what is on disk; open failures
// are not checked.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

// Mixes CR LF endings, comments starting with ';' and '#', a blank line, blanks around '=' and
// after a value, a quoted value and an empty one.
const QByteArray kFile =
    "; settings of the program\r\n"
    "[Qel]\r\n"
    "Country = TURKEY  \r\n"
    "CommType=RS232C\r\n"
    "\r\n"
    "# layout\r\n"
    "[Excel Format]\r\n"
    "Field00=\"PLU No.\"\r\n"
    "Field01=\r\n"
    "[Other]\r\n"
    "Key=other value\r\n";

} // namespace

TEST(IniFile, MissingFileSectionOrKeyReadsEmpty)
{
    TestEnv env;
    const QString ini = env.home() + "/Qel.ini";
    EXPECT_EQ(ReadIni("Qel", "Country", ini), "");
    writeAll(ini, kFile);
    EXPECT_EQ(ReadIni("Nope", "Country", ini), "");
    EXPECT_EQ(ReadIni("Qel", "Nope", ini), "");
    // "Field01=" is present but empty, and it reads the same as a missing key.
    EXPECT_EQ(ReadIni("Excel Format", "Field01", ini), "");
}

TEST(IniFile, ReadsTrimmedValuesWithCaseInsensitiveNames)
{
    TestEnv env;
    const QString ini = env.home() + "/Qel.ini";
    writeAll(ini, kFile);
    struct {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"Qel", "Country", "TURKEY"},   {"QEL", "country", "TURKEY"},     {"qel", "COMMTYPE", "RS232C"},
        {"excel format", "FIELD00", "PLU No."}, {"Other", "Key", "other value"},
    };
    // "Country = TURKEY  " reads as TURKEY, and the quotes around "PLU No." are dropped.
    for (const auto& c : cases)
        EXPECT_EQ(ReadIni(c.section, c.key, ini), c.value) << c.section << "/" << c.key;
}

TEST(IniFile, WriteKeepsOtherSectionsAndComments)
{
    TestEnv env;
    const QString ini = env.home() + "/Qel.ini";
    writeAll(ini, kFile);
    // The line stays in place but takes the key's spelling from this call ("commtype"), while the
    // untouched "Country = TURKEY  " line keeps its blanks.
    WriteIni("qel", "commtype", "TCP/IP", ini);    // existing key, other spelling
    // Field02 lands after Field01, before the [Other] header, and takes the file's CR LF ending.
    WriteIni("Excel Format", "Field02", "Tare", ini); // new key in an existing section
    WriteIni("Text Format", "Start00", "1", ini);    // new section
    EXPECT_EQ(readAll(ini), QByteArray("; settings of the program\r\n"
                                       "[Qel]\r\n"
                                       "Country = TURKEY  \r\n"
                                       "commtype=TCP/IP\r\n"
                                       "\r\n"
                                       "# layout\r\n"
                                       "[Excel Format]\r\n"
                                       "Field00=\"PLU No.\"\r\n"
                                       "Field01=\r\n"
                                       "Field02=Tare\r\n"
                                       "[Other]\r\n"
                                       "Key=other value\r\n"
                                       "[Text Format]\r\n"
                                       "Start00=1\r\n"));
    EXPECT_EQ(ReadIni("Qel", "CommType", ini), "TCP/IP");
    EXPECT_EQ(ReadIni("Text Format", "Start00", ini), "1");
}

TEST(IniFile, WriteCreatesTheFileAndEmptyValuesReadBackEmpty)
{
    TestEnv env;
    const QString ini = env.home() + "/Qel.ini";
    WriteIni("Qel", "Country", "TURKEY", ini);
    WriteIni("Qel", "CommType", "", ini);
    // A file created by WriteIni uses LF endings, and an empty value is written as "CommType=".
    EXPECT_EQ(readAll(ini), QByteArray("[Qel]\nCountry=TURKEY\nCommType=\n"));
    EXPECT_EQ(ReadIni("Qel", "CommType", ini), "");
}

TEST(IniFile, WriteIntoMissingFolderReportsNothing)
{
    TestEnv env;
    const QString ini = env.home() + "/no/such/folder/Qel.ini";
    // A folder that cannot be found makes WriteIni fail silently: there is no throw and no file.
    WriteIni("Qel", "Country", "TURKEY", ini);
    EXPECT_FALSE(QFile::exists(ini));
    EXPECT_EQ(ReadIni("Qel", "Country", ini), "");
}

TEST(IniFile, ValueIsCutTo1023Bytes)
{
    TestEnv env;
    const QString ini = env.home() + "/Qel.ini";
    WriteIni("Qel", "Long", QString(1500, QLatin1Char('x')), ini);
    // 1500 characters go in and only the first 1023 come back.
    EXPECT_EQ(ReadIni("Qel", "Long", ini), QString(1023, QLatin1Char('x')));
}

TEST(IniFile, TextIsStoredInTheCodePage)
{
    TestEnv env;
    const QString ini = env.home() + "/Qel.ini";
    const QString turkish = QString::fromUtf8("\xC4\x9F\xC3\xBC\xC5\x9F");
    WriteIni("Qel", "Name", turkish, ini);
    // The file holds single code-page bytes rather than UTF-8, and ReadIni converts them back to
    // the same string.
    EXPECT_EQ(readAll(ini), QByteArray("[Qel]\nName=\xF0\xFC\xFE\n"));
    EXPECT_EQ(ReadIni("Qel", "Name", ini), turkish);
}

TEST(IniFile, CutNeverLeavesHalfADoubleByteCharacter)
{
    TestEnv env;
    // Under CP949 the repeated character takes two bytes, so "x" plus 511 of them is 1 + 1022 =
    // 1023 bytes; a 512th would cross the limit, so it is dropped whole.
    SetCodePageName("CP949");
    const QString ini = env.home() + "/Qel.ini";
    const QString syllable = QString::fromUtf8("\xED\x95\x9C");
    WriteIni("Qel", "Long", "x" + syllable.repeated(600), ini);
    EXPECT_EQ(ReadIni("Qel", "Long", ini), "x" + syllable.repeated(511));
}

TEST(IniFile, FirstOfTwoEqualSectionsWins)
{
    TestEnv env;
    const QString ini = env.home() + "/Qel.ini";
    writeAll(ini, "[Qel]\nA=1\n[QEL]\nA=2\n");
    // [Qel] and [QEL] count as one name; both reading and writing use only the first.
    EXPECT_EQ(ReadIni("Qel", "A", ini), "1");
    WriteIni("Qel", "A", "3", ini);
    EXPECT_EQ(readAll(ini), QByteArray("[Qel]\nA=3\n[QEL]\nA=2\n"));
}

TEST(IniFile, ASectionHeaderEndsAtACarriageReturn)
{
    struct Case {
        const char* name;
        QByteArray file;
    } cases[] = {
        {"two CRs, no LF", "[Setting\r\r"},
        {"two CRs and LF", "[Setting\r\r\nOther=1\n"},
        {"closed, then CR", "[Setting]\r\r\n"},
        {"CR inside the line", "[Setting\rjunk\n"},
        {"CR before the bracket", "[Setting\r]\n"},
    };
    for (const Case& c : cases) {
        // Each case gets its own TestEnv, so one case's file never leaks into the next.
        TestEnv env;
        const QString ini = env.home() + "/Qel.ini";
        writeAll(ini, c.file);
        // Every header here is broken by a CR, yet WriteIni still finds it as [Setting] instead of
        // appending a second header.
        WriteIni("Setting", "Key", "kept", ini);
        EXPECT_EQ(ReadIni("Setting", "Key", ini), "kept") << c.name;
        // The key joins the section that is there; none is made anew.
        EXPECT_EQ(readAll(ini).count("[Setting"), 1) << c.name;
    }
}
