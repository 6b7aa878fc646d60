/*
 * Tests the test harness itself. TestEnv points ProgramFolder and XDG_CONFIG_HOME at private
 * folders, installs its recording seam as Seam() and restores the variable when it ends. Under a
 * TestEnv, message boxes and the file, color, printer and modal calls are recorded and answered
 * from queues filled by the push methods, with a fixed default once a queue is empty; outside one,
 * a box fails the test instead of waiting. ScopedVariable sets HOME, XDG_DATA_HOME and QEL51_HOME
 * to show how ProgramFolder picks its folder, and the last test clears the seam to drive a real
 * QMessageBox.
 */
#include "core/AppPaths.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QDialog>
#include <QDir>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

TEST(TestSupport, EnvironmentPointsAtPrivateFoldersAndIsRestored)
{
    const QByteArray before = qgetenv("XDG_CONFIG_HOME");
    {
        TestEnv env;
        EXPECT_EQ(ProgramFolder(), env.home());
        EXPECT_TRUE(QDir(env.home()).exists());
        EXPECT_EQ(qgetenv("XDG_CONFIG_HOME"), env.configHome().toLocal8Bit());
        EXPECT_EQ(&Seam(), &env.seam());
    }
    EXPECT_EQ(qgetenv("XDG_CONFIG_HOME"), before);
}

TEST(TestSupport, UnscriptedBoxesGiveTheirFirstButton)
{
    TestEnv env;
    // With nothing scripted, each box returns the first button of its set (OK, Yes, Abort, Retry)
    // and is still recorded.
    EXPECT_EQ(MsgBox("a"), vbOK);
    EXPECT_EQ(MsgBox("b", MsgButtons::YesNo), vbYes);
    EXPECT_EQ(MsgBox("c", MsgButtons::AbortRetryIgnore), vbAbort);
    EXPECT_EQ(MsgBox("d", MsgButtons::RetryCancel), vbRetry);
    EXPECT_EQ(env.seam().messages().size(), 4u);
}

TEST(TestSupport, ScriptedAnswersAreUsedInOrder)
{
    TestEnv env;
    env.seam().pushAnswer(vbNo);
    env.seam().pushFile("/tmp/a.mdb");
    EXPECT_EQ(MsgBox("Quit the program?", MsgButtons::YesNo), vbNo);
    EXPECT_EQ(Seam().openFileName({"Open", "", "", ""}), "/tmp/a.mdb");
    // The file queue is used up, so the second dialog answers an empty name.
    EXPECT_EQ(Seam().openFileName({"Open", "", "", ""}), "");
    QColor color(Qt::red);
    // With no color queued, chooseColor answers false.
    EXPECT_FALSE(Seam().chooseColor(color, "Color"));
    env.seam().pushColor(Qt::blue);
    EXPECT_TRUE(Seam().chooseColor(color, "Color"));
    EXPECT_EQ(color, QColor(Qt::blue));
    QPrinter printer(QPrinter::ScreenResolution);
    env.seam().pushPrinter(true);
    EXPECT_TRUE(Seam().choosePrinter(printer));
    // The single queued printer answer was consumed, so the next call answers false.
    EXPECT_FALSE(Seam().choosePrinter(printer));
}

TEST(TestSupport, ModalWindowsRunTheirHandlerInsteadOfShowing)
{
    TestEnv env;
    QDialog dialog;
    dialog.setObjectName("frmAbout");
    // With no handler queued, the dialog is not shown and the result is Rejected.
    EXPECT_EQ(Seam().execModal(dialog), QDialog::Rejected);
    env.seam().pushModal([](QDialog& d) {
        d.accept();
        return d.result();
    });
    EXPECT_EQ(Seam().execModal(dialog), QDialog::Accepted);
    // The call is recorded under the dialog's object name.
    EXPECT_EQ(env.seam().calls().back().objectName, "frmAbout");
}

TEST(TestSupport, WaitUntilRunsTheEventLoop)
{
    bool fired = false;
    QTimer::singleShot(20, [&] { fired = true; });
    EXPECT_TRUE(WaitUntil([&] { return fired; }, 5000));
    // A condition that never holds returns false once the 30 ms run out.
    EXPECT_FALSE(WaitUntil([] { return false; }, 30));
}

namespace {
// Sets an environment variable for one scope.
struct ScopedVariable {
    const char* name;
    QByteArray old;
    bool wasSet;
    // A null QByteArray unsets the variable instead of setting it empty, and wasSet lets the
    // destructor tell an unset variable from an empty one.
    ScopedVariable(const char* variable, const QByteArray& value)
        : name(variable), old(qgetenv(variable)), wasSet(qEnvironmentVariableIsSet(variable))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~ScopedVariable()
    {
        if (wasSet)
            qputenv(name, old);
        else
            qunsetenv(name);
    }
};
} // namespace

TEST(TestSupport, WithoutQEL51_HOMEDataLiveInThePerUserDataFolder)
{
    TestEnv env;
    QTemporaryDir userData;
    ScopedVariable xdg("XDG_DATA_HOME", userData.path().toLocal8Bit());
    qunsetenv("QEL51_HOME");
    // A build folder is wiped by `make clean`: never the executable's folder.
    EXPECT_EQ(ProgramFolder(), userData.path() + "/Qel51");
    EXPECT_TRUE(QDir(userData.path() + "/Qel51").exists());
    EXPECT_EQ(InstallFolder(), QCoreApplication::applicationDirPath());
}

TEST(TestSupport, WithoutAnyDataSettingTheFolderIsUnderHome)
{
    TestEnv env;
    QTemporaryDir home;
    ScopedVariable homeVariable("HOME", home.path().toLocal8Bit());
    ScopedVariable xdg("XDG_DATA_HOME", QByteArray());
    qunsetenv("QEL51_HOME");
    // With neither QEL51_HOME nor XDG_DATA_HOME set, the folder falls back to .local/share/Qel51
    // under HOME.
    EXPECT_EQ(ProgramFolder(), home.path() + "/.local/share/Qel51");
}

TEST(TestSupport, QEL51_HOMEIsTheDataFolderAsGiven)
{
    TestEnv env;
    QTemporaryDir shop;
    ScopedVariable home("QEL51_HOME", (shop.path() + "/shop/").toLocal8Bit());
    // The trailing slash of the given path is dropped.
    EXPECT_EQ(ProgramFolder(), shop.path() + "/shop");
}

TEST(TestSupport, ARelativeQEL51_HOMEStaysWhereItPointedWhenTheWorkingFolderChanges)
{
    TestEnv env;
    QTemporaryDir start;
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(start.path()));
    ScopedVariable home("QEL51_HOME", "shop");
    const QString first = ProgramFolder();
    ASSERT_TRUE(QDir::setCurrent(QDir::tempPath()));
    // The relative "shop" is resolved once to an absolute path, so a later change of working
    // folder does not move it.
    EXPECT_EQ(ProgramFolder(), first);
    EXPECT_TRUE(QDir::isAbsolutePath(first));
    // Restores the working folder so later tests start where they expect.
    QDir::setCurrent(before);
}

TEST(TestSupport, ABoxOutsideATestEnvFailsTheTestInsteadOfWaiting)
{
    // The failure text quotes the box's message, while the file dialog's text names the kind of
    // dialog.
    EXPECT_NONFATAL_FAILURE(MsgBox("Nobody scripted this."), "message box outside a TestEnv: Nobody scripted this.");
    EXPECT_NONFATAL_FAILURE(Seam().openFileName(FileDialogRequest{"Open", "", "", ""}), "open file dialog");
}

TEST(InteractiveSeam, MessageBoxShowsPlainTextAndReturnsTheButtonClicked)
{
    // Without a seam a real box opens. The zero-interval timer then runs inside its modal loop,
    // reads the box and clicks No.
    SetSeam(nullptr);
    QString shownText;
    QString shownTitle;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shownText = box->text();
        shownTitle = box->windowTitle();
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(MsgBox("<Error>\r\nsecond line", MsgButtons::YesNo), vbNo);
    // CR LF shows as one line break, and plain text format keeps "<Error>" from being read as
    // markup.
    EXPECT_EQ(shownText, "<Error>\nsecond line");
    EXPECT_EQ(shownTitle, "Ulmar Scale");
}
