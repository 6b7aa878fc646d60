/*
 * Helpers for main window tests. They open a database through the seam's queued file, check box
 * titles and menu states, and close the window before its database. They also size the window as
 * on a given screen and check that controls lie wholly inside the child area's viewport.
 */
#include "tests/support/MainWindowSupport.h"

#include "db/DataAccess.h"
#include "db/DatabaseFile.h"
#include "desktop/DatabaseDialogs.h"
#include "desktop/ReportedDataAccess.h"
#include "mainwindow/ChildWindows.h"
#include "mainwindow/MainWindow.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QApplication>
#include <QMdiArea>
#include <gtest/gtest.h>

void OpenTestDatabase(TestEnv& env, const QString& path)
{
    env.seam().pushFile(path);
    OpenDatabase(ShownMainWindow()->DbSession(), false);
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
    // The child is closed and its deferred deletion is run before the database closes and the
    // window is destroyed.
    WaitUntil([] { return false; }, 20); // deferred deletes of the child
    if (main) {
        CloseDatabase(main->DbSession());
        main->DbSession().dbOpen = false;
    }
    main.reset();
}

bool MenuCommandsAre(const MainWindow& main, std::span<const char* const> names, bool enabled)
{
    for (const char* name : names)
        if (main.MenuAction(name)->isEnabled() != enabled)
            return false;
    return true;
}

void SizeAsOnScreen(MainWindow& main, QSize screen, int panel)
{
    constexpr int kTitleBar = 30;
    // For example, a 1024 x 768 screen with a panel of 0 gives a window of 1024 x 738.
    const QSize size(screen.width(), screen.height() - panel - kTitleBar);
    main.show(); // the window's own placement first, then the screen's size
    // Clearing the minimum size lets resize shrink the window; the size check below then shows
    // whether a child's needs pushed it back out.
    main.setMinimumSize(0, 0);
    main.resize(size);
    // The layouts follow the new size (posted layout requests, each of
    // which may post the next level's) before the test looks.
    for (int level = 0; level < 4; ++level)
        QApplication::processEvents();
    // A child that needs more room than the screen has pushes the main
    // window past the screen's edges.
    EXPECT_EQ(main.size(), size) << "the main window grew to " << main.width() << " x " << main.height();
}

LaptopDesktopFont::LaptopDesktopFont() : headless_(QApplication::font())
{
    QFont desktop = headless_;
    desktop.setPointSizeF(11);
    QApplication::setFont(desktop);
}

LaptopDesktopFont::~LaptopDesktopFont()
{
    QApplication::setFont(headless_);
}

bool ShownWholeInChildArea(const MainWindow& main, const QWidget& widget)
{
    auto* area = main.findChild<QMdiArea*>();
    if (!area || !widget.isVisible())
        return false;
    // The widget's rectangle in viewport coordinates; a widget clipped at any edge fails the
    // containment test.
    const QRect inArea(widget.mapTo(area->viewport(), QPoint(0, 0)), widget.size());
    return area->viewport()->rect().contains(inArea);
}

QStringList ControlsCutOff(const MainWindow& main, const QWidget& window)
{
    QStringList cut;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        // Only labels, buttons, line edits, combo boxes and item views count as controls here.
        const bool control = qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w) ||
                             qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
                             qobject_cast<QAbstractItemView*>(w);
        // Unnamed parts belong to a named control (a combo's list, a grid's
        // corner button).
        if (control && !w->objectName().isEmpty() && w->isVisible() && !ShownWholeInChildArea(main, *w))
            cut << w->objectName();
    }
    return cut;
}

void ExpectChildWindowsFillTheArea(MainWindow& main, std::initializer_list<ChildForm> forms)
{
    for (ChildForm form : forms) {
        SCOPED_TRACE(int(form));
        ASSERT_TRUE(OpenChildForm(main.DbSession(), form));
        QWidget* window = main.ChildWindow();
        ASSERT_TRUE(window);
        QApplication::processEvents();
        // Each child window is expected to match the viewport's size exactly, not just fit inside
        // it.
        EXPECT_EQ(window->size(), main.findChild<QMdiArea*>()->viewport()->size());
        EXPECT_EQ(ControlsCutOff(main, *window), QStringList());
    }
}
