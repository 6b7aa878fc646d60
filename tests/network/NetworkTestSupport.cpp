/*
 * Test support for the network window tests. NetworkWindowTest::SetUp builds the settings, main
 * window and open database. AddScale and the other Add and Insert helpers fill the scale,
 * department and item tables, then rebuild the window lists. The message, menu and mark helpers
 * read back what the window did. EndingClock times how long an ending takes, and MilkFormat builds
 * label format files of an exact size.
 */
#include "NetworkTestSupport.h"

#include "core/ProgramSettings.h"
#include "core/Settings.h"
#include "db/DataAccess.h"
#include "db/DatabaseFile.h"
#include "desktop/DatabaseDialogs.h"
#include "desktop/ReportedDataAccess.h"
#include "mainwindow/MainWindow.h"
#include "network/NetworkForms.h"

#include <QAction>

namespace {
// The menu commands the window locks during a transfer; EndingClock watches only the first one.
const char* const kLockedCommands[] = {"mnu_File_Open", "mnu_File_Version", "mnu_Trans_Item_Select",
                                       "mnu_Trans_All", "mnu_Trans_Label", "mnu_Receive_Data"};
}

EndingClock::EndingClock(MainWindow& main, simscale::SimScale& sim)
{
    // fromNs_ stays 0 until Mark() or the scale's first send, so without either the ending is
    // timed from construction.
    clock_.start();
    QObject::connect(&sim, &simscale::SimScale::sent, &context_, [this] { Mark(); });
    QAction* menu = main.MenuAction(kLockedCommands[0]);
    // Only the first enabling after construction is kept (endNs_ < 0), so later menu changes don't
    // move the end.
    QObject::connect(menu, &QAction::changed, &context_, [this, menu] {
        if (menu->isEnabled() && endNs_ < 0)
            endNs_ = clock_.nsecsElapsed();
    });
}

QList<qint64> NetScale::Plus() const
{
    QList<qint64> plus;
    for (const auto& rec : sim->received(simscale::Kind::Plu))
        plus << rec.number("plu");
    return plus;
}

void NetworkWindowTest::SetUp()
{
    // Settings are written before MainWindow exists so that the window starts in TCP/IP mode with
    // these values.
    SetTimeout(kTestTimeoutMs);
    SaveSetting("V50", "ResendLimit", "3");
    Settings().communicationType = "TCP/IP";
    Settings().scaleVersion = "OLD";
    RegisterNetworkForms();
    main = std::make_unique<MainWindow>();
    main->ApplyCommunicationType();
    // The database path is pushed to the seam before OpenDatabase, and the seam is cleared
    // afterwards, so TearDown checks only the boxes the test itself raised.
    env.seam().pushFile(env.home() + "/DATA/network.mdb");
    OpenDatabase(main->DbSession(), false);
    ASSERT_TRUE(main->DbSession().dbOpen);
    env.seam().clear();
}

void NetworkWindowTest::TearDown()
{
    // Every box the test raised must carry the program's own title.
    for (const SeamCall& m : env.seam().messages())
        EXPECT_EQ(m.title, kAppBoxTitle) << m.text.toStdString();
    if (main)
        main->CloseChildWindow();
    // The predicate is never true, so this only lets events run for 20 ms after the child window
    // closes.
    WaitUntil([] { return false; }, 20);
    // The scales are dropped before the database and the window, which still hold their rows and
    // connections.
    scales.clear();
    CloseDatabase(main->DbSession());
    main->DbSession().dbOpen = false;
    main.reset();
}

void NetworkWindowTest::SetTimeout(int ms)
{
    // Both the stored setting and the live setting are set, so a window opened before or after
    // this call sees the same time-out.
    SaveSetting("V50", "ErrorTime", QString::number(ms));
    Settings().transferTimeout = ms;
}

NetScale& NetworkWindowTest::AddScale(const QString& department, bool selected, const QString& name)
{
    auto s = std::make_unique<NetScale>();
    // sim is declared before tcp, so the TCP front, which refers to it, is destroyed first.
    s->sim = std::make_unique<simscale::SimScale>();
    s->tcp = std::make_unique<simscale::TcpSimScale>(*s->sim);
    EXPECT_TRUE(s->tcp->isListening()) << s->tcp->errorString().toStdString();
    s->ip = s->tcp->address();
    Exec("INSERT INTO ScaleName (cScaleNa, cIPAddre, cScaleDe, cSocketN, cDepartC, cSelectS) VALUES (?, ?, '', ?, ?, ?)",
         {name, s->ip, QString::number(s->tcp->port()), department, selected ? "1" : "0"});
    // The lists are rebuilt so the window's address box offers the new row.
    ReloadLists();
    scales.push_back(std::move(s));
    // The reference stays valid as the vector grows, because each scale lives behind its own
    // unique_ptr.
    return *scales.back();
}

void NetworkWindowTest::AddScaleRow(const QString& ip, const QString& port, const QString& department, bool selected)
{
    Exec("INSERT INTO ScaleName (cScaleNa, cIPAddre, cScaleDe, cSocketN, cDepartC, cSelectS) VALUES ('ROW', ?, '', ?, ?, ?)",
         {ip, port, department, selected ? "1" : "0"});
    ReloadLists();
}

void NetworkWindowTest::AddDepartment(const QString& code, const QString& name)
{
    Exec("INSERT OR REPLACE INTO DepartName (cDepartC, cDepName, cDepDesc) VALUES (?, ?, '')", {code, name});
    ReloadLists();
}

void NetworkWindowTest::ReloadLists()
{
    LoadDepartmentList(main->DbSession());
    LoadScaleList(main->DbSession());
}

void NetworkWindowTest::InsertItem(int plu, const QString& name1, const QString& department, const QString& mark)
{
    Exec("INSERT INTO ItemMaster (cPluNumb, cItmNam1, cItmNam2, cGroupCo, cItmCode, cUnitPri, cShelfDt, "
         "cNativeC, cTareWei, cTitleNo, cShelfTm, cDatePrn, cImageNo, cDepartC, cSelectF) "
         "VALUES (?, ?, NULL, ' 1', '   123', '   150', '  3', '  0', '    5', ' 0', ' 0', '0', ' 0', ?, ?)",
         {QString::number(plu).rightJustified(5, ' '), name1, department, mark});
}

void NetworkWindowTest::Exec(const QString& sql, const QVariantList& params)
{
    ASSERT_TRUE(ExecuteSql(sql, params)) << sql.toStdString();
}

bool NetworkWindowTest::WaitForMessage(int timeoutMs)
{
    return WaitUntil([this] { return !env.seam().messages().empty(); }, timeoutMs);
}

QString NetworkWindowTest::LastMessage() const
{
    // The const_cast is there because seam() is only reachable through a non-const TestEnv.
    const auto messages = const_cast<TestEnv&>(env).seam().messages();
    return messages.empty() ? QString() : messages.back().text;
}

int NetworkWindowTest::MessageCount() const
{
    return int(const_cast<TestEnv&>(env).seam().messages().size());
}

// In a mixed state both MenusEnabled and MenusDisabled return false.
bool NetworkWindowTest::MenusEnabled() const
{
    for (const char* name : kLockedCommands)
        if (!main->MenuAction(name)->isEnabled())
            return false;
    return true;
}

bool NetworkWindowTest::MenusDisabled() const
{
    for (const char* name : kLockedCommands)
        if (main->MenuAction(name)->isEnabled())
            return false;
    return true;
}

QStringList NetworkWindowTest::Marks()
{
    QStringList marks;
    // cPluNumb is space-padded text, so sorting it as text gives numeric order for PLUs of up to
    // five digits.
    auto rs = OpenRecordset("SELECT cSelectF FROM ItemMaster ORDER BY cPluNumb");
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        marks << rs->Text("cSelectF");
    return marks;
}

// A label format file of exactly `bytes` bytes whose description is MILK:
// n values, the first two giving n, values 6 to 35 the description.
QByteArray MilkFormat(int bytes)
{
    // Tries each n from 40 upward and returns the first that fits. For example, with n = 40 the
    // head is 103 bytes and the four fillers need at least 8 more, 111 in all. A request for 115
    // bytes then widens the first two fillers to "111,".
    for (int n = 40;; ++n) {
        QByteArray head = QByteArray::number(n % 256) + ',' + QByteArray::number(n / 256) + ",0,0,0,0,77,73,76,75,";
        for (int i = 10; i <= 35; ++i)
            head += "32,";
        const int fillers = n - 36;
        const int least = head.size() + 2 * fillers;
        if (least > bytes)
            continue;
        int extra = bytes - least;
        if (extra > 2 * fillers)
            continue;
        QByteArray text = head;
        for (int i = 0; i < fillers; ++i) {
            const int widen = std::min(extra, 2);
            extra -= widen;
            text += QByteArray(1 + widen, '1') + ',';
        }
        return text;
    }
}
