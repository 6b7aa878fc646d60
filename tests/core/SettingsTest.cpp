/*
 * Checks the settings store kept in the INI-format file Qel51/Qel51.conf under the TestEnv's
 * config folder. Values are addressed by section and key through SaveSetting, GetSetting,
 * HasSetting and DeleteSetting. FlushSettings writes at once, and unflushed changes still reach
 * the file within the five-second wait. CloseSettings drops the open store without losing values,
 * and the path is looked up on every call, so a nested TestEnv sees its own empty store.
 */
#include "core/Settings.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QSettings>
#include <gtest/gtest.h>

TEST(Settings, FileLivesUnderTheConfigFolderOfTheTest)
{
    TestEnv env;
    EXPECT_EQ(SettingsFilePath(), env.configHome() + "/Qel51/Qel51.conf");
    SaveSetting("V50", "ErrorTime", "30000");
    FlushSettings();
    EXPECT_TRUE(QFile::exists(env.configHome() + "/Qel51/Qel51.conf"));
}

TEST(Settings, ChangesReachTheFileSoonWithoutAFlush)
{
    TestEnv env;
    SaveSetting("Settings", "Entry001", "0");
    SaveSetting("Settings", "Entry001", "1");
    const QString path = env.configHome() + "/Qel51/Qel51.conf";
    // No FlushSettings here: the file must appear by itself, and a separate QSettings reading it
    // sees the later of the two saves.
    ASSERT_TRUE(WaitUntil([&] { return QFile::exists(path); }, 5000));
    QSettings other(path, QSettings::IniFormat);
    EXPECT_EQ(other.value("Settings/Entry001").toString(), "1");
}

TEST(Settings, ValuesSurviveClosingTheStore)
{
    TestEnv env;
    // The leading blank of " 3" must survive the store being closed and reopened.
    SaveSetting("V50", "Port", " 3");
    CloseSettings();
    EXPECT_EQ(GetSetting("V50", "Port"), " 3");
}

TEST(Settings, MissingValueGivesTheDefault)
{
    TestEnv env;
    EXPECT_FALSE(HasSetting("V50", "Port"));
    EXPECT_EQ(GetSetting("V50", "Port"), "");
    // The third argument is returned only because the key is missing; with no default the result
    // is empty.
    EXPECT_EQ(GetSetting("V50", "Port", "1"), "1");
}

TEST(Settings, ValuesRoundTripExactly)
{
    TestEnv env;
    // Leading blanks, only blanks, the empty string, '=', '@', quotes, ';', non-ASCII text, long
    // digit runs and a line break must all come back unchanged, and an empty value still counts as
    // present.
    const QStringList values = {" 3", "   ", "", "9600,e,8,1", "a=b", "@x", "\"quoted\"", "semi;colon",
                                QString::fromUtf8("\xC4\x9F\xC3\xBC"), "01111111110000000000", "line\nbreak"};
    int i = 0;
    for (const QString& v : values)
        SaveSetting("V50", QString("Value%1").arg(i++), v);
    i = 0;
    for (const QString& v : values) {
        const QString key = QString("Value%1").arg(i++);
        EXPECT_TRUE(HasSetting("V50", key)) << key.toStdString();
        EXPECT_EQ(GetSetting("V50", key, "missing"), v) << key.toStdString();
    }
}

TEST(Settings, KeysRoundTripExactlyAndSectionsStayApart)
{
    TestEnv env;
    SaveSetting("Settings", "Entry001", "0");
    // Entry001 and Entry1000 stay distinct, the same key in two sections keeps two values, and a
    // key with a blank works.
    SaveSetting("Settings", "Entry1000", "1");
    SaveSetting("V50", "Entry001", "x");
    SaveSetting("V50", "Main Left", "12.5");
    EXPECT_EQ(GetSetting("Settings", "Entry001"), "0");
    EXPECT_EQ(GetSetting("Settings", "Entry1000"), "1");
    EXPECT_EQ(GetSetting("V50", "Entry001"), "x");
    EXPECT_EQ(GetSetting("V50", "Main Left"), "12.5");
}

TEST(Settings, OverwriteAndDelete)
{
    TestEnv env;
    SaveSetting("V50", "Version", "OLD");
    SaveSetting("V50", "Version", "V5.1");
    EXPECT_EQ(GetSetting("V50", "Version"), "V5.1");
    DeleteSetting("V50", "Version");
    EXPECT_FALSE(HasSetting("V50", "Version"));
}

TEST(Settings, PathFollowsTheEnvironmentOnEveryCall)
{
    TestEnv first;
    SaveSetting("V50", "Port", "2");
    {
        TestEnv second;
        // The inner environment has its own file, so the outer "2" is not visible and its "5"
        // never reaches the outer store.
        EXPECT_EQ(GetSetting("V50", "Port"), "");
        SaveSetting("V50", "Port", "5");
    }
    EXPECT_EQ(GetSetting("V50", "Port"), "2");
}
