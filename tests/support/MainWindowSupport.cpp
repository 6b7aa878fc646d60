#include "tests/support/MainWindowSupport.h"

#include "db/DataAccess.h"
#include "db/DatabaseFile.h"
#include "mainwindow/MainWindow.h"

#include <QAction>
#include <gtest/gtest.h>

void OpenTestDatabase(TestEnv& env, const QString& path)
{
    env.seam().pushFile(path);
    OpenDatabase(false);
    env.seam().clear();
}

void ExpectAppBoxTitles(const ScriptedSeam& seam)
{
    for (const SeamCall& m : seam.messages())
        EXPECT_EQ(m.title, kAppBoxTitle) << m.text.toStdString();
}

void CloseMainWindow(std::unique_ptr<MainWindow>& main)
{
    if (main)
        main->CloseChildWindow();
    WaitUntil([] { return false; }, 20); // deferred deletes of the child
    CloseDatabase();
    DbOpen = false;
    main.reset();
    MainForm = nullptr;
}

bool MenuCommandsAre(const MainWindow& main, std::span<const char* const> names, bool enabled)
{
    for (const char* name : names)
        if (main.MenuAction(name)->isEnabled() != enabled)
            return false;
    return true;
}
