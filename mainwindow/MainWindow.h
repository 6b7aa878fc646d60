#pragma once
// The main window: menu bar with every command of the program, the child
// window area, the status bar (database path, communication type, scale
// version, date, time) and the two popup menus of the key sheets.
//
// Object names, for tests and other windows: every menu entry and menu is a
// QAction named as the entry ("mnu_File_Open", "mnu_File", "mnuPopup60_Font";
// separators "mnu_bar0".."mnu_bar4"), the popups are QMenus "mnuPopup60" and
// "mnuPopup120", the status bar is "stsStatusBar" with the QLabels
// "stsStatusBar_Panel1".."stsStatusBar_Panel5", the child area "mdiArea".
#include "core/MainWindowPort.h"
#include "db/DatabaseFile.h"
#include "db/Session.h"
#include "desktop/Desktop.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <functional>
#include <map>

class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTimer;

// The caption with no database open: the one the database routines restore.
inline const QString kMainCaption = kClosedDbCaption;

class MainWindow : public QMainWindow, public MainWindowPort {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // The window's load handling: position, size, menus by communication
    // type, status bar panel 2. Main calls it once the window is made.
    void Load();

    // Status bar panels 1..5 (path, communication, version, date, time).
    void SetPanelText(int panel, const QString& text) override;
    QString PanelText(int panel) const;
    QLabel* Panel(int panel) const;

    QMdiArea* MdiArea() const { return mdiArea_; }
    QMenu* PopupMenu60() const { return popup60_; }
    QMenu* PopupMenu120() const { return popup120_; }
    QMenu* KeySheetPopupMenu(QWidget* sheet, int keyCount) override;
    // A menu entry or top-level menu by its name, e.g. "mnu_File_Open".
    QAction* MenuAction(const QString& name) const;

    // The child window shown now, nullptr when none.
    QWidget* ChildWindow() const;
    // Used by OpenChildForm.
    void CloseChildWindow() override;
    void ShowChildWindow(QWidget* child) override;

    void EnableMainMenus(bool enable) override;
    void SetMenuVisible(int code, bool visible) override;
    // Menus and panel 2 after communicationType.
    void ApplyCommunicationType() override;

    // The open database with its lists, which this window owns for the
    // program's run. Its commands give it to the child-window switcher,
    // which hands it to each window it makes through the window's
    // constructor; the database routines take it as a parameter.
    Session& DbSession() { return session_; }

    // A later start of the program: this window to the front instead.
    void BringToFront();

    // The Quit command (with its question). Closing the window by its frame
    // asks the same, after giving back every command.
    void Quit();
    // The end of the desktop session (log-out, shut-down) or a quit request
    // of the platform: ends the program as Quit's Yes does, without asking.
    void EndSession();
    bool QuitRequested() const { return quitRequested_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildMenus();
    void buildStatusBar();
    QAction* addEntry(QMenu* menu, const QString& name, const QString& caption, const QString& shortcut,
                      std::function<void()> handler);
    void addSeparator(QMenu* menu, const QString& name);
    QMenu* addTopMenu(const QString& name, const QString& caption);
    void updateClock();
    QSize designSize() const;
    void placeWindow();
    bool takeBackStoredPlace(const ScreenRoom& room);
    void fitMinimumSize(const ScreenRoom& room);
    void refitToRoom();
    void keepFrameIn(const ScreenRoom& room);
    void watchSessionEnd();
    void endProgram();

    // Command helpers.
    bool ensureDatabaseOpen();
    void withDatabase(const std::function<void()>& action);
    void showModalForm(const QString& name, QWidget* owner);
    void openChangePort();
    void openOption();
    void openVersion();
    void receiveData();
    void startLabelEditor();
    void showHelp();
    void showAbout();

    Session session_;
    QMdiArea* mdiArea_ = nullptr;
    QMenu* popup60_ = nullptr;
    QMenu* popup120_ = nullptr;
    QPointer<QWidget> popupSheet_; // the key sheet the popup menus were opened on last
    QLabel* panels_[5] = {};
    QTimer* clock_ = nullptr;
    QPointer<QMdiSubWindow> child_;
    std::map<QString, QAction*> actions_;
    ScreenRoom fitted_; // the room the minimum size was fitted to
    bool quitRequested_ = false;
};

// The main window installed now, nullptr when there is none: for tests and
// tools (the windows reach it through MainWindowPort).
inline MainWindow* ShownMainWindow()
{
    return dynamic_cast<MainWindow*>(InstalledMainWindow());
}
