#pragma once
// What the windows need of the main window: its menus, its status bar, the
// popup menus of the key sheets and the frame that holds the child window.
// The main window installs itself here, so the windows reach it without
// including it (it includes them, through the child-window registry). With
// no main window (tests of single windows, the start-up dialogs) every call
// does nothing.
#include <QString>

class QMenu;
class QWidget;

class MainWindowPort {
public:
    virtual ~MainWindowPort() = default;
    // Enables or disables the 22 menu commands.
    virtual void EnableMainMenus(bool enable) = 0;
    // Shows or hides the menu entries of a code (0: all, visible only).
    virtual void SetMenuVisible(int code, bool visible) = 0;
    // Status bar panels 1..5 (path, communication, version, date, time).
    virtual void SetPanelText(int panel, const QString& text) = 0;
    // The popup menu of the key sheets of 60 or 120 keys, its style
    // dialogs made for sheet.
    virtual QMenu* KeySheetPopupMenu(QWidget* sheet, int keyCount) = 0;
    // Menus and status bar panel 2 after the communication type.
    virtual void ApplyCommunicationType() = 0;
    virtual void CloseChildWindow() = 0;
    virtual void ShowChildWindow(QWidget* child) = 0;
};

// The main window shown now, nullptr when there is none.
MainWindowPort* InstalledMainWindow();
// The main window installs itself when it is made and removes itself (with
// nullptr) when it goes.
void InstallMainWindow(MainWindowPort* window);

// The main window's 22 commands stay disabled while a transfer or an edit
// runs. The running transfer or edit holds this lock as a member: its
// destruction releases it, so whatever way the run ends (a normal end, an
// error, a time-out, the window closed or destroyed) the commands come back,
// and no path has to remember to give them back. Locks nest: the commands
// come back when the last one held is released. Hold and Release may be
// repeated; only the change counts.
class MainMenuLock {
public:
    MainMenuLock() = default;
    ~MainMenuLock() { Release(); }
    MainMenuLock(const MainMenuLock&) = delete;
    MainMenuLock& operator=(const MainMenuLock&) = delete;

    void Hold();
    void Release();
    // Holds while a run goes, releases when it has stopped.
    void HoldWhile(bool running) { running ? Hold() : Release(); }
    bool Held() const { return held_; }

private:
    bool held_ = false;
};

void SetMenuVisible(int code, bool visible);
void ShowInStatusBar(int panel, const QString& text);
// nullptr without a main window.
QMenu* KeySheetPopupMenu(QWidget* sheet, int keyCount);
