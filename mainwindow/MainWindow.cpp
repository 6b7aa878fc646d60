#include "mainwindow/MainWindow.h"

#include "core/AppError.h"
#include "core/AppPaths.h"
#include "core/MainWindowPort.h"
#include "core/ProgramSettings.h"
#include "core/SerialPortSettings.h"
#include "core/Settings.h"
#include "db/DataAccess.h"
#include "db/DatabaseFile.h"
#include "desktop/DatabaseDialogs.h"
#include "desktop/Desktop.h"
#include "desktop/ErrorMessage.h"
#include "desktop/ReportedDataAccess.h"
#include "desktop/Seam.h"
#include "mainwindow/AboutBox.h"
#include "mainwindow/BandPicture.h"
#include "mainwindow/ChildWindows.h"
#include "mainwindow/CommTypeDialogs.h"
#include "mainwindow/InstanceLock.h"
#include "mainwindow/PortSettingsDialog.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDate>
#include <QDesktopServices>
#include <QDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProcess>
#include <QSessionManager>
#include <QStatusBar>
#include <QTime>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <algorithm>
#include <memory>

namespace {

constexpr double kMinWidthTwips = 15360;
constexpr double kMinHeightTwips = 11520;

// Runs a command; a failure inside it ends the command with the error box.
void runCommand(const std::function<void()>& command)
{
    try {
        command();
    } catch (const std::exception& e) {
        ShowErrorMessage(e); // an AppError keeps its number
    }
}

bool isSerial()
{
    return Settings().communicationType == QLatin1String("RS232C");
}

// The child window area: white, with the program's picture in the middle.
class MainArea : public QMdiArea {
public:
    explicit MainArea(QWidget* parent) : QMdiArea(parent)
    {
        setObjectName(QStringLiteral("mdiArea"));
        setBackground(Qt::white);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QMdiArea::paintEvent(event);
        QPainter p(viewport());
        const QPixmap& pic = picture();
        const QRect area = viewport()->rect();
        p.drawPixmap(area.center() - QPoint(pic.width() / 2, pic.height() / 2), pic);
    }

private:
    static const QPixmap& picture()
    {
        static const QPixmap pic =
            BandPicture(860, 589, QRectF(40, 200, 780, 190), 24,
                        {{QRectF(40, 215, 780, 90), QFont(QStringLiteral("DejaVu Sans"), 40, QFont::Bold),
                          QStringLiteral("Tevra Download")},
                         {QRectF(40, 300, 780, 60), QFont(QStringLiteral("DejaVu Sans"), 16),
                          QStringLiteral("Label printing scales - master data and transfers")}});
        return pic;
    }
};

// Names of the 22 commands that EnableMainMenus switches, in its order.
const char* const kMainCommands[] = {
    "mnu_File_Open",          "mnu_File_Compact",   "mnu_File_Conv",      "mnu_File_Conv_Text",
    "mnu_File_Port",          "mnu_File_Scale",     "mnu_File_DePart",    "mnu_File_Select",
    "mnu_File_Option",        "mnu_File_Version",   "mnu_Exit",           "mnu_Input_Item",
    "mnu_Input_Speedkey",     "mnu_Input_ShopName", "mnu_Input_Group",    "mnu_Input_Operator",
    "mnu_Trans_Item_Select",  "mnu_Trans_All",      "mnu_Trans_Label",    "mnu_Receive_Data",
    "mnu_Help_Content",       "mnu_Help_About",
};

// The entries that SetMenuVisible shows or hides for each code.
const std::map<int, std::vector<const char*>>& visibilityTable()
{
    static const std::map<int, std::vector<const char*>> table = {
        {1, {"mnu_File"}},
        {2, {"mnu_Input"}},
        {3, {"mnu_Trans"}},
        {4, {"mnu_Receive"}},
        {5, {"mnu_Help"}},
        {101, {"mnu_File_Open"}},
        {102, {"mnu_File_Compact"}},
        {103, {"mnu_File_Conv"}},
        {1031, {"mnu_File_Conv_Text"}},
        {104, {"mnu_File_Port"}},
        {105, {"mnu_File_Scale"}},
        {106, {"mnu_File_DePart"}},
        {107, {"mnu_File_Select"}},
        {108, {"mnu_File_Option"}},
        {109, {"mnu_File_Version"}},
        {110, {"mnu_Exit"}},
        {201, {"mnu_Input_Item"}},
        {202, {"mnu_Input_Speedkey"}},
        {204, {"mnu_Input_ShopName"}},
        {205, {"mnu_Input_Group"}},
        {206, {"mnu_Input_Operator"}},
        {301, {"mnu_Trans_Item_Select"}},
        {302, {"mnu_Trans_All", "mnu_Trans_Label"}},
        {401, {"mnu_Receive_Data"}},
        {501, {"mnu_Help_Content"}},
        {502, {"mnu_Help_About"}},
    };
    return table;
}

} // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMAIN"));
    setWindowTitle(kMainCaption);
    mdiArea_ = new MainArea(this);
    setCentralWidget(mdiArea_);
    buildMenus();
    buildStatusBar();
    // The database routines show the open file in the caption and panel 1.
    QPointer<MainWindow> self(this);
    SetDatabaseDisplay(
        [self](const QString& caption) {
            if (self)
                self->setWindowTitle(caption);
        },
        [self](const QString& path) {
            if (self)
                self->SetPanelText(1, path);
        });
    watchSessionEnd();
    InstallMainWindow(this);
}

void MainWindow::watchSessionEnd()
{
    // Log-out and shut-down end the program as Quit's Yes does: the session
    // manager asks for the data first, then tells the program to quit; a
    // loop that ends any other way still closes the database and stores
    // the position.
#if QT_CONFIG(sessionmanager)
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { EndSession(); });
#endif
    connect(qGuiApp, &QCoreApplication::aboutToQuit, this, &MainWindow::EndSession);
    qGuiApp->installEventFilter(this);
}

MainWindow::~MainWindow()
{
    if (InstalledMainWindow() == this)
        InstallMainWindow(nullptr);
}

QMenu* MainWindow::addTopMenu(const QString& name, const QString& caption)
{
    QMenu* menu = menuBar()->addMenu(caption);
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(name);
    actions_[name] = menu->menuAction();
    return menu;
}

QAction* MainWindow::addEntry(QMenu* menu, const QString& name, const QString& caption, const QString& shortcut,
                           std::function<void()> handler)
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    if (!shortcut.isEmpty())
        action->setShortcut(QKeySequence(shortcut));
    connect(action, &QAction::triggered, this, [handler = std::move(handler)] { runCommand(handler); });
    actions_[name] = action;
    return action;
}

void MainWindow::addSeparator(QMenu* menu, const QString& name)
{
    QAction* sep = menu->addSeparator();
    sep->setObjectName(name);
    actions_[name] = sep;
}

void MainWindow::buildMenus()
{
    // The commands under the rule that a database is open first; some open
    // the twin window of the communication type.
    const auto openWithDatabase = [this](ChildForm form) {
        return [this, form] { withDatabase([this, form] { OpenChildForm(session_, form); }); };
    };
    const auto openBySide = [this](ChildForm serial, ChildForm network) {
        return [this, serial, network] {
            withDatabase([this, serial, network] { OpenChildForm(session_, isSerial() ? serial : network); });
        };
    };
    QMenu* file = addTopMenu(QStringLiteral("mnu_File"), QStringLiteral("File(&F)"));
    addEntry(file, "mnu_File_Open", "DB Open(&O)", "Ctrl+O",
             [this] { OpenChildForm(session_, ChildForm::OpenDatabase); });
    addEntry(file, "mnu_File_Compact", "DB Compact(&C)", "Ctrl+C", openWithDatabase(ChildForm::CompactDatabase));
    addSeparator(file, "mnu_bar0");
    addEntry(file, "mnu_File_Conv", "Excel File Import(&I)", "Ctrl+I", openWithDatabase(ChildForm::ExcelImport));
    addEntry(file, "mnu_File_Conv_Text", "Text File Import", "", openWithDatabase(ChildForm::TextImport));
    addSeparator(file, "mnu_bar1");
    addEntry(file, "mnu_File_Port", "Com Port(&P)", "Ctrl+P", [this] { openChangePort(); });
    addEntry(file, "mnu_File_Scale", "Scale Registration", "", openWithDatabase(ChildForm::ScaleEditor));
    addEntry(file, "mnu_File_DePart", "Depart Registration", "", openWithDatabase(ChildForm::DepartmentEditor));
    addEntry(file, "mnu_File_Select", "Select Scale", "", openWithDatabase(ChildForm::ScaleSelect));
    addSeparator(file, "mnu_bar2");
    addEntry(file, "mnu_File_Option", "Option", "", [this] { openOption(); });
    addEntry(file, "mnu_File_Version", "Version ", "", [this] { withDatabase([this] { openVersion(); }); });
    addSeparator(file, "mnu_bar3");
    addEntry(file, "mnu_Exit", "Quit(&Q)", "Ctrl+Q", [this] { Quit(); });

    QMenu* input = addTopMenu(QStringLiteral("mnu_Input"), QStringLiteral("Item(&I)"));
    addEntry(input, "mnu_Input_Item", "PLU Data", "", openWithDatabase(ChildForm::ItemEditor));
    addEntry(input, "mnu_Input_Speedkey", "Speed Key", "",
             openBySide(ChildForm::SpeedKeyLayout, ChildForm::ScaleSpeedKeys));
    addEntry(input, "mnu_Input_ShopName", "Store Name", "", openWithDatabase(ChildForm::ShopNameEditor));
    addEntry(input, "mnu_Input_Group", "Group Name", "", openWithDatabase(ChildForm::GroupEditor));
    addEntry(input, "mnu_Input_Operator", "Operator", "", openWithDatabase(ChildForm::OperatorEditor));
    addEntry(input, "mnu_Input_LabelEditor", "LabelEditor", "", [this] { startLabelEditor(); });

    QMenu* trans = addTopMenu(QStringLiteral("mnu_Trans"), QStringLiteral("Send(&T)"));
    addEntry(trans, "mnu_Trans_Item_Select", "Select Send", "",
             openBySide(ChildForm::SerialSendSelect, ChildForm::NetworkSendSelect));
    addEntry(trans, "mnu_Trans_All", "Send", "", openBySide(ChildForm::SerialSendAll, ChildForm::NetworkSendAll));
    addEntry(trans, "mnu_Trans_Label", "Send Label Format", "",
             openBySide(ChildForm::SerialLabelSend, ChildForm::NetworkLabelSend));

    QMenu* receive = addTopMenu(QStringLiteral("mnu_Receive"), QStringLiteral("Receive(&R)"));
    addEntry(receive, "mnu_Receive_Data", "Receive", "", [this] { receiveData(); });

    QMenu* help = addTopMenu(QStringLiteral("mnu_Help"), QStringLiteral("Help(&H)"));
    addEntry(help, "mnu_Help_Content", "Help Content(&H)", "Ctrl+H", [this] { showHelp(); });
    addSeparator(help, "mnu_bar4");
    addEntry(help, "mnu_Help_About", "Qel Info(&A)", "Ctrl+A", [this] { showAbout(); });

    // Popup menus of the key sheets: never on the menu bar.
    popup120_ = new QMenu(QStringLiteral("PopupMenu120"), this);
    popup120_->setObjectName(QStringLiteral("mnuPopup120"));
    addEntry(popup120_, "mnuPopup120_Font", "Font", "", [this] { showModalForm("frmFont120", popupSheet_); });
    addEntry(popup120_, "mnuPopup120_Color", "Color", "", [this] { showModalForm("frmSelect120", popupSheet_); });
    popup60_ = new QMenu(QStringLiteral("PopupMenu60"), this);
    popup60_->setObjectName(QStringLiteral("mnuPopup60"));
    addEntry(popup60_, "mnuPopup60_Font", "Font", "", [this] { showModalForm("frmFont60", popupSheet_); });
    addEntry(popup60_, "mnuPopup60_Color", "Color", "", [this] { showModalForm("frmSelect60", popupSheet_); });
}

QMenu* MainWindow::KeySheetPopupMenu(QWidget* sheet, int keyCount)
{
    popupSheet_ = sheet;
    return keyCount == 60 ? popup60_ : popup120_;
}

void MainWindow::buildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("stsStatusBar"));
    bar->setSizeGripEnabled(true);
    QFont font(QStringLiteral("Arial"), 9);
    bar->setFont(font);
    const char* designTexts[5] = {"", "COM1", "OLD", "", ""};
    for (int i = 0; i < 5; ++i) {
        auto* label = new QLabel(QString::fromLatin1(designTexts[i]), bar);
        label->setObjectName(QStringLiteral("stsStatusBar_Panel%1").arg(i + 1));
        label->setFont(font);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setContentsMargins(4, 0, 4, 0);
        panels_[i] = label;
        if (i == 0) {
            bar->addWidget(label, 1); // the database path: the widest panel
        } else {
            label->setMinimumWidth(i == 1 || i == 2 ? 90 : 80);
            label->setAlignment(Qt::AlignCenter);
            bar->addPermanentWidget(label);
        }
    }
    clock_ = new QTimer(this);
    clock_->setObjectName(QStringLiteral("tmrClock"));
    clock_->setInterval(1000);
    connect(clock_, &QTimer::timeout, this, &MainWindow::updateClock);
    clock_->start();
    updateClock();
}

void MainWindow::updateClock()
{
    const QLocale locale = QLocale::system();
    panels_[3]->setText(locale.toString(QDate::currentDate(), QLocale::ShortFormat));
    panels_[4]->setText(locale.toString(QTime::currentTime(), QLocale::ShortFormat));
}

QLabel* MainWindow::Panel(int panel) const
{
    if (panel < 1 || panel > 5)
        throw AppError(ErrNo::SubscriptOutOfRange);
    return panels_[panel - 1];
}

void MainWindow::SetPanelText(int panel, const QString& text)
{
    Panel(panel)->setText(text);
}

QString MainWindow::PanelText(int panel) const
{
    return Panel(panel)->text();
}

QAction* MainWindow::MenuAction(const QString& name) const
{
    const auto it = actions_.find(name);
    return it == actions_.end() ? nullptr : it->second;
}

void MainWindow::Load()
{
    ForgetCurrentChildForm();
    placeWindow();
    SetMenuVisible(0, true);
    ApplyCommunicationType();
}

namespace {

// The window's frame: its title bar and borders around the client area.
QRect frameAt(const QPoint& pos, const QSize& client, const QMargins& frame)
{
    return QRect(pos, client.grownBy(frame));
}

} // namespace

QSize MainWindow::designSize() const
{
    return QSize(TwipsToPixels(kMinWidthTwips, this), TwipsToPixels(kMinHeightTwips, this));
}

void MainWindow::fitMinimumSize(const ScreenRoom& room)
{
    // The design size, but never more than the screen's free area less the
    // frame: on a 1366x768 laptop the panel and the title bar take part of
    // the 768 lines, and a window that cannot shrink would push its title
    // bar or its status bar (the database's path) off the screen, also when
    // the window manager maximises it.
    fitted_ = room;
    setMinimumSize(designSize().boundedTo(room.freeArea.size().shrunkBy(room.frame)).expandedTo(QSize(1, 1)));
}

void MainWindow::refitToRoom()
{
    // The window manager tells its frame only once the window is shown, and
    // a move can bring another screen: the allowance taken until then gives
    // way to the real measures.
    const ScreenRoom room = RoomOf(*this);
    if (room.freeArea == fitted_.freeArea && room.frame == fitted_.frame)
        return;
    const bool frameTold = room.frame != fitted_.frame;
    const bool atMinimum = size() == minimumSize();
    fitMinimumSize(room);
    if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    if (atMinimum)
        resize(minimumSize());
    // A window dragged to another screen stays where the user put it.
    if (frameTold)
        keepFrameIn(room);
}

void MainWindow::keepFrameIn(const ScreenRoom& room)
{
    const QRect frame = frameAt(pos(), size(), room.frame);
    const QRect free = room.freeArea;
    if (free.contains(frame))
        return;
    // Its top-left corner (the title bar) first where the frame is too large.
    const int x = std::max(free.left(), std::min(frame.left(), free.right() + 1 - frame.width()));
    const int y = std::max(free.top(), std::min(frame.top(), free.bottom() + 1 - frame.height()));
    move(x, y);
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    refitToRoom();
    // A move to another screen brings that screen's free area.
    if (QWindow* window = windowHandle())
        connect(window, &QWindow::screenChanged, this, &MainWindow::refitToRoom, Qt::UniqueConnection);
}

void MainWindow::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    if (isVisible())
        refitToRoom();
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (isVisible())
        refitToRoom();
}

bool MainWindow::takeBackStoredPlace(const ScreenRoom& room)
{
    const QString section = QStringLiteral("V50");
    if (!HasSetting(section, QStringLiteral("MainLeft")) && !HasSetting(section, QStringLiteral("MainTop")))
        return false;
    auto pixels = [&](const char* key) {
        return TwipsToPixels(GetSetting(section, QString::fromLatin1(key)).toFloat(), this);
    };
    const QPoint pos(pixels("MainLeft"), pixels("MainTop"));
    // Only the place is taken back: MainWidth and MainHeight are written for
    // other programs' sake and never read. A place stored on a larger or
    // another screen is used only where the whole frame is on one of the
    // present screens.
    for (const QRect& free : FreeAreas()) {
        if (free.contains(frameAt(pos, minimumSize(), room.frame))) {
            resize(minimumSize());
            move(pos);
            return true;
        }
    }
    return false;
}

void MainWindow::placeWindow()
{
    const QList<QRect> screens = FreeAreas();
    ScreenRoom room = RoomOf(*this);
    if (!screens.isEmpty())
        room.freeArea = screens.front(); // the first showing is on the primary screen
    fitMinimumSize(room);
    if (takeBackStoredPlace(room))
        return;
    resize(minimumSize());
    // Centred; the frame of a window larger than the screen keeps its title
    // bar on it.
    const QRect frame = frameAt(QPoint(), size(), room.frame);
    const QRect free = room.freeArea;
    const QPoint centred = free.center() - frame.center();
    move(std::max(centred.x(), free.left()), std::max(centred.y(), free.top()));
}

void MainWindow::ApplyCommunicationType()
{
    if (!isSerial()) {
        SetMenuVisible(104, false);
        SetMenuVisible(105, true);
        SetMenuVisible(106, true);
        SetMenuVisible(107, true);
        SetPanelText(2, QStringLiteral("TCP/IP"));
    } else {
        SetMenuVisible(104, true);
        SetMenuVisible(105, false);
        SetMenuVisible(106, false);
        SetMenuVisible(107, false);
        SetPanelText(2, ComPortCaption(Settings().comPort));
    }
}

void MainWindow::EnableMainMenus(bool enable)
{
    for (const char* name : kMainCommands)
        actions_.at(QString::fromLatin1(name))->setEnabled(enable);
}

void MainWindow::SetMenuVisible(int code, bool visible)
{
    if (code == 0) {
        if (!visible) {
            MsgBox(QStringLiteral("All menus must be displayed."));
            return;
        }
        for (const char* top : {"mnu_File", "mnu_Input", "mnu_Trans", "mnu_Receive", "mnu_Help"})
            actions_.at(QString::fromLatin1(top))->setVisible(true);
        for (const char* name : kMainCommands)
            actions_.at(QString::fromLatin1(name))->setVisible(true);
        return;
    }
    const auto it = visibilityTable().find(code);
    if (it == visibilityTable().end())
        return;
    for (const char* name : it->second)
        actions_.at(QString::fromLatin1(name))->setVisible(visible);
}

QWidget* MainWindow::ChildWindow() const
{
    return child_ ? child_->widget() : nullptr;
}

void MainWindow::CloseChildWindow()
{
    if (!child_)
        return;
    QMdiSubWindow* sub = child_;
    child_.clear();
    sub->close();
}

void MainWindow::ShowChildWindow(QWidget* child)
{
    child->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow* sub = mdiArea_->addSubWindow(child);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // A child that closes itself takes its frame with it (queued: the frame
    // may itself be the one deleting the child).
    connect(child, &QObject::destroyed, sub, &QMdiSubWindow::close, Qt::QueuedConnection);
    child_ = sub;
    sub->show();
    child->setFocus();
}

bool MainWindow::ensureDatabaseOpen()
{
    if (!session_.dbOpen)
        OpenChildForm(session_, ChildForm::OpenDatabase);
    return session_.dbOpen;
}

void MainWindow::withDatabase(const std::function<void()>& action)
{
    if (ensureDatabaseOpen())
        action();
}

void MainWindow::showModalForm(const QString& name, QWidget* owner)
{
    std::unique_ptr<QDialog> dialog(CreateModalForm(name, session_, owner));
    if (dialog)
        Seam().execModal(*dialog);
}

void MainWindow::openChangePort()
{
    PortSettingsDialog dialog(this);
    Seam().execModal(dialog);
}

void MainWindow::openOption()
{
    OpenChildForm(session_, ChildForm::None);
    OptionDialog dialog(this);
    Seam().execModal(dialog);
}

void MainWindow::openVersion()
{
    OpenChildForm(session_, ChildForm::None);
    showModalForm(isSerial() ? QStringLiteral("frmVersion") : QStringLiteral("frmVersionTCP"), this);
}

void MainWindow::receiveData()
{
    if (!isSerial()) {
        withDatabase([this] { OpenChildForm(session_, ChildForm::NetworkReceive); });
        return;
    }
    // The serial receive window opens or creates its own target database.
    if (session_.dbOpen)
        ClosingReset(session_);
    OpenChildForm(session_, ChildForm::SerialReceive);
}

void MainWindow::startLabelEditor()
{
    const QString program = InstallFolder() + QStringLiteral("/Lumagraf/Ulmar Scale.exe");
    if (!QFileInfo(program).isFile() || !QProcess::startDetached(program, {}, QFileInfo(program).absolutePath()))
        MsgBox(QStringLiteral("Can not start the label editor \"") + program + QStringLiteral("\"."));
}

void MainWindow::showHelp()
{
    const QString file = InstallFolder() + QStringLiteral("/Qel51_TKEN.HLP");
    if (!QFileInfo(file).isFile()) {
        MsgBox(QStringLiteral("The help file \"") + file + QStringLiteral("\" was not found."));
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(file)))
        MsgBox(QStringLiteral("No program is set up to open the help file \"") + file + QStringLiteral("\"."));
}

void MainWindow::showAbout()
{
    AboutBox dialog(this);
    Seam().execModal(dialog);
}

void MainWindow::BringToFront()
{
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void MainWindow::Quit()
{
    if (MsgBox(QStringLiteral("Quit the program?"), MsgButtons::YesNo) != vbYes) {
        EnableMainMenus(true);
        return;
    }
    endProgram();
}

void MainWindow::EndSession()
{
    if (!quitRequested_)
        endProgram();
}

void MainWindow::endProgram()
{
    if (session_.dbOpen)
        CloseDatabase(session_);
    if (!isMinimized()) {
        const QString section = QStringLiteral("V50");
        auto twips = [this](int px) { return QString::number(static_cast<float>(PixelsToTwips(px, this)), 'g', 7); };
        SaveSetting(section, QStringLiteral("MainLeft"), twips(x()));
        SaveSetting(section, QStringLiteral("MainTop"), twips(y()));
        SaveSetting(section, QStringLiteral("MainWidth"), twips(width()));
        SaveSetting(section, QStringLiteral("MainHeight"), twips(height()));
    }
    quitRequested_ = true;
    ReleaseInstanceLock();
    // Ends the event loop at once; child windows get no close handling.
    QCoreApplication::exit(0);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // The frame's close (close button, Alt+F4) first gives back every
    // command, so that a window that left them locked cannot trap the user,
    // then is a way out like Quit.
    if (!quitRequested_) {
        EnableMainMenus(true);
        runCommand([this] { Quit(); });
    }
    if (quitRequested_)
        event->accept();
    else
        event->ignore();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // A quit request of the platform (the session manager ending the
    // session) closes every window first; it must not meet the question.
    if (event->type() == QEvent::Quit && watched == QCoreApplication::instance()
        && InstalledMainWindow() == this)
        EndSession();
    return QMainWindow::eventFilter(watched, event);
}
