// The real program, started the way `make run` starts it, headless.
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

class Program : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QDir root(dir.path());
        for (const char* sub : {"home", "config", "runtime", "data"})
            ASSERT_TRUE(root.mkpath(sub));
        QFile::setPermissions(dir.path() + "/runtime",
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("QEL51_HOME", home());
        env.insert("XDG_CONFIG_HOME", dir.path() + "/config");
        env.insert("XDG_RUNTIME_DIR", dir.path() + "/runtime");
        env.insert("XDG_DATA_HOME", dir.path() + "/data");
        program.setProcessEnvironment(env);
        program.setProgram(QStringLiteral(QEL51_EXE));
    }
    void TearDown() override
    {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(5000);
        }
    }

    QString home() const { return dir.path() + "/home"; }
    // A serial set-up in the data folder, so that no first-run dialog waits.
    static void writeSerialIni(const QString& folder)
    {
        QDir().mkpath(folder);
        QFile ini(folder + "/Qel.ini");
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Qel]\nCountry=TURKEY\nCommType=RS232C\n");
    }
    // Starts the program; true once its main window's loop runs. Settings
    // reach the file from the running event loop, so once the last start-up
    // value is there the loop runs.
    bool startToTheMainWindow()
    {
        program.start();
        if (!program.waitForStarted(10000))
            return false;
        const bool running = WaitUntil([&] { return settings().contains("StopBit=1"); }, 20000);
        if (!running)
            ADD_FAILURE() << program.readAllStandardError().toStdString();
        return running;
    }
    // The settings file as the running program has written it.
    QByteArray settings() const
    {
        QFile f(dir.path() + "/config/Qel51/Qel51.conf");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    QProcess program;
};

} // namespace

TEST_F(Program, StartsAndRunsItsMainWindowUntilEnded)
{
    writeSerialIni(home());
    EXPECT_TRUE(startToTheMainWindow());
    EXPECT_EQ(program.state(), QProcess::Running);
    EXPECT_TRUE(QDir(home() + "/DATA").exists());
    EXPECT_TRUE(QDir(home() + "/ErrLog").exists());
}

TEST_F(Program, FirstRunWaitsInTheCommunicationDialog)
{
    program.start();
    ASSERT_TRUE(program.waitForStarted(10000));
    EXPECT_TRUE(WaitUntil([&] { return settings().contains("Version=OLD"); }, 20000))
        << program.readAllStandardError().toStdString();
    EXPECT_EQ(program.state(), QProcess::Running);
    // Nothing after the dialog has run: no Qel.ini, no serial values.
    EXPECT_FALSE(QFile::exists(home() + "/Qel.ini"));
    EXPECT_FALSE(settings().contains("Port="));
}

TEST_F(Program, WithoutQEL51_HOMEItsDataGoToThePerUserDataFolder)
{
    QProcessEnvironment env = program.processEnvironment();
    env.remove("QEL51_HOME");
    program.setProcessEnvironment(env);
    const QString data = dir.path() + "/data/Qel51";
    writeSerialIni(data);
    EXPECT_TRUE(startToTheMainWindow());
    // The databases live with the user, where `make clean` cannot reach them.
    EXPECT_TRUE(QDir(data + "/DATA").exists());
    EXPECT_TRUE(QDir(data + "/ErrLog").exists());
    EXPECT_FALSE(QDir(home() + "/DATA").exists());
}

TEST_F(Program, ARunningProgramAnswersALaterStartOnItsSocket)
{
    writeSerialIni(home());
    ASSERT_TRUE(startToTheMainWindow());
    // Where a later start of this user finds it: beside the instance lock.
    const QString socketPath = QString("%1/runtime/Qel51-%2.socket").arg(dir.path()).arg(getuid());
    QLocalSocket later;
    later.connectToServer(socketPath);
    ASSERT_TRUE(later.waitForConnected(10000)) << later.errorString().toStdString();
    // It brings its window forward, then lets the later start go on.
    EXPECT_TRUE(WaitUntil([&] { return later.state() == QLocalSocket::UnconnectedState; }));
    EXPECT_EQ(program.state(), QProcess::Running);
}
