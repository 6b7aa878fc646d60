#pragma once
// What the window test fixtures share around the main window: opening the
// test's database as the user does, closing everything after the test, and
// asking whether the commands a window locks are locked.
#include "mainwindow/ChildWindows.h"
#include "mainwindow/MainWindow.h"
#include "tests/support/TestSupport.h"

#include <QFont>
#include <QSize>
#include <QString>
#include <initializer_list>
#include <memory>
#include <span>

// Opens the database file at path into the shown main window's session, as
// File > Open does, the file dialog answered by the test's seam, then forgets
// the seam's calls so a test sees only its own boxes. The session's dbOpen
// tells whether it opened.
void OpenTestDatabase(TestEnv& env, const QString& path);

// Every box the test saw carries the program's title.
void ExpectAppBoxTitles(const ScriptedSeam& seam);

// Closes the child window (its deferred deletion runs before the database
// goes), the database and the main window.
void CloseMainWindow(std::unique_ptr<MainWindow>& main);

// Whether every menu command of names is enabled (enabled true) or every
// one is disabled (enabled false).
bool MenuCommandsAre(const MainWindow& main, std::span<const char* const> names, bool enabled);

// Shows the main window sized as it stands on a screen of screen pixels whose
// desktop keeps a panel of panel pixels: its frame's title bar and the panel
// come off the height. A failure when the window does not keep that size
// (a child window needs more room). The headless screen is smaller than the screens the
// program meets, so its own bound on the window is lifted first.
void SizeAsOnScreen(MainWindow& main, QSize screen, int panel);
// While it lives, the program's font is the size a laptop's desktop gives
// it (11 pt), a little larger than the headless one.
class LaptopDesktopFont {
public:
    LaptopDesktopFont();
    ~LaptopDesktopFont();
    LaptopDesktopFont(const LaptopDesktopFont&) = delete;
    LaptopDesktopFont& operator=(const LaptopDesktopFont&) = delete;

private:
    QFont headless_;
};
// Whether the widget lies whole inside the visible part of the main window's
// child area.
bool ShownWholeInChildArea(const MainWindow& main, const QWidget& widget);
// The names of the window's visible controls (labels, buttons, boxes, lists
// and grids) that do not lie whole inside the child area.
QStringList ControlsCutOff(const MainWindow& main, const QWidget& window);
// Opens each child window in turn and expects it to fill the
// child area with none of its controls cut off.
void ExpectChildWindowsFillTheArea(MainWindow& main, std::initializer_list<ChildForm> forms);
