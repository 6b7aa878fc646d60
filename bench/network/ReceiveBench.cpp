// Receive 1,000 items from a simulated scale on loopback through the real
// receive window, into an empty database and into one that holds 100,000
// items (99,999: every PLU number), and send a 120-key layout to the scale
// and read it back into its key database with those items (every key's item
// is looked up by its number). Each figure is printed beside its goal: the full database at most
// 1.5 times the empty one, the key layout within 0.5 s. The scale answers
// on a worker thread of its own, so the figures are the program's.
#include "core/ProgramSettings.h"
#include "core/Settings.h"
#include "db/DataAccess.h"
#include "db/DatabaseFile.h"
#include "db/KeyDatabase.h"
#include "db/SqlDb.h"
#include "desktop/DatabaseDialogs.h"
#include "desktop/ReportedDataAccess.h"
#include "mainwindow/ChildWindows.h"
#include "mainwindow/MainWindow.h"
#include "network/NetworkForms.h"
#include "network/NetworkReceiveAllWindow.h"
#include "simscale/SimScale.h"
#include "simscale/TcpSimScale.h"
#include "speedkeys/ScaleSpeedKeyEditor.h"
#include "speedkeys/SpeedKeyForms.h"
#include "support/BenchSupport.h"
#include "support/TestSupport.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>

namespace {

constexpr int kReceivedItems = 1000;
// Every PLU number of five digits.
constexpr int kFullDatabase = 99999;
constexpr double kFullToEmptyGoal = 1.5;
constexpr double kKeyLayoutGoalMs = 500;

std::map<int, double> g_receiveMs; // by items stored before

// The simulated scale on a worker thread; every use of it runs there.
class ScaleOnThread {
public:
    ScaleOnThread()
    {
        thread_.start();
        home_.moveToThread(&thread_);
        On([this] {
            sim = std::make_unique<simscale::SimScale>();
            tcp = std::make_unique<simscale::TcpSimScale>(*sim);
        });
    }
    ~ScaleOnThread()
    {
        On([this] {
            tcp.reset();
            sim.reset();
        });
        thread_.quit();
        thread_.wait();
    }
    template <class F>
    void On(F&& f)
    {
        QMetaObject::invokeMethod(&home_, std::forward<F>(f), Qt::BlockingQueuedConnection);
    }

    std::unique_ptr<simscale::SimScale> sim;
    std::unique_ptr<simscale::TcpSimScale> tcp;

private:
    QThread thread_;
    QObject home_;
};

// A shop's database with the scale registered; items 1 to stored, each with
// its texts.
struct Shop {
    explicit Shop(int stored)
    {
        Settings().transferTimeout = 30000;
        SaveSetting("V50", "ErrorTime", "30000");
        Settings().communicationType = "TCP/IP";
        RegisterNetworkForms();
        RegisterSpeedKeyForms();
        env.seam().pushFile(env.home() + "/DATA/bench.mdb");
        OpenDatabase(main.DbSession(), false);
        InsertItemRows(stored, [](int plu) {
            QVariantList row{QString::number(plu).rightJustified(5), QStringLiteral("ITEM NAME %1").arg(plu),
                             QStringLiteral("SECOND LINE"), QStringLiteral(" 1"), QString::number(plu).rightJustified(6),
                             QStringLiteral("   150"), QStringLiteral("  3"), QStringLiteral("  0"),
                             QStringLiteral("    5"), QStringLiteral(" 0"), QStringLiteral(" 0"), QStringLiteral("0"),
                             QStringLiteral(" 0")};
            for (int line = 1; line <= 10; ++line)
                row << QStringLiteral("INGREDIENTS %1 OF %2").arg(line).arg(plu);
            return row << QStringLiteral("  0") << QStringLiteral("O");
        });
        ExecuteSql(QStringLiteral("INSERT INTO ScaleName (cScaleNa, cIPAddre, cScaleDe, cSocketN, cDepartC, cSelectS) "
                                  "VALUES ('S', ?, '', ?, '  0', '1')"),
                   {scale.tcp->address(), QString::number(scale.tcp->port())});
        LoadDepartmentList(main.DbSession());
        LoadScaleList(main.DbSession());
    }
    ~Shop()
    {
        main.CloseChildWindow();
        Settle();
        CloseKeyDatabase(main.DbSession().KeyDatabasePath(scale.tcp->address()));
        CloseDatabase(main.DbSession());
    }

    TestEnv env;
    MainWindow main;
    ScaleOnThread scale;
};

bool WaitForMessage(TestEnv& env) { return WaitUntil([&] { return !env.seam().messages().empty(); }, 300000); }

void BM_ReceiveItems(benchmark::State& state)
{
    const int stored = int(state.range(0));
    Shop shop(stored);
    QList<simscale::ScaleItem> items;
    for (int plu = 1; plu <= kReceivedItems; ++plu)
        items << simscale::ScaleItem{.plu = plu, .price = 100 + plu, .itemCode = plu, .name1 = "RECEIVED",
                                     .ingredients = {"SUGAR", "SALT"}};
    shop.scale.On([&] { shop.scale.sim->setUploadItems(items); });
    double totalMs = 0;
    bool ok = true;
    for (auto _ : state) {
        // The received items are new to the empty database every time; the
        // full one holds them already and has them rewritten.
        if (stored == 0)
            ExecuteSql(QStringLiteral("DELETE FROM ItemMaster"));
        shop.env.seam().clear();
        OpenChildForm(shop.main.DbSession(), ChildForm::NetworkReceive);
        auto* w = qobject_cast<NetworkReceiveAllWindow*>(shop.main.ChildWindow());
        auto* box = w->findChild<QComboBox*>(QStringLiteral("cbocIPAddre"));
        box->setCurrentIndex(box->findText(shop.scale.tcp->address()));
        QElapsedTimer clock;
        clock.start();
        w->findChild<QPushButton*>(QStringLiteral("cmdBackup"))->click();
        const bool ended = WaitForMessage(shop.env);
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        state.SetIterationTime(ms / 1e3);
        totalMs += ms;
        if (!ended || shop.env.seam().messages().back().text != QLatin1String("Transmission is completed. "))
            ok = false;
        shop.main.CloseChildWindow();
        Settle();
    }
    // The received items are 1 to 1,000: rewritten in the full database.
    auto count = OpenRecordset(QStringLiteral("SELECT count(*) FROM ItemMaster"));
    if (!ok || !count || count->Field(0).toInt() != std::max(stored, kReceivedItems)) {
        std::fprintf(stderr, "last message: %s, items: %d\n",
                     shop.env.seam().messages().empty() ? "none" : qPrintable(shop.env.seam().messages().back().text),
                     count ? count->Field(0).toInt() : -1);
        state.SkipWithError("the receive did not store every item");
    }
    const double ms = totalMs / double(state.iterations());
    g_receiveMs[stored] = ms;
    if (stored == 0) {
        std::printf("\nreceive of %d items into an empty database: %.0f ms\n", kReceivedItems, ms);
    } else {
        std::printf("\nreceive of %d items into a %d-item database: %.0f ms", kReceivedItems, stored, ms);
        if (g_receiveMs.count(0)) {
            const double ratio = ms / g_receiveMs[0];
            std::printf(", %.2fx the empty database (goal <= %.1fx) %s", ratio, kFullToEmptyGoal,
                        ratio <= kFullToEmptyGoal ? "OK" : "OVER GOAL");
        }
        std::printf("\n");
    }
}
BENCHMARK(BM_ReceiveItems)->Arg(0)->Arg(kFullDatabase)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

// A 120-key layout with the full database: Send puts it on the scale, Receive
// reads it back and looks up the item of every key.
void BM_KeyLayout120(benchmark::State& state)
{
    const bool receive = state.range(0) != 0;
    Shop shop(kFullDatabase);
    QList<simscale::ScaleKey> keys;
    for (int key = 1; key <= 120; ++key)
        keys << simscale::ScaleKey{.key = key, .plu = 800 * key};
    shop.scale.On([&] { shop.scale.sim->setUploadSpeedKeys(keys); });
    const QString keyDb = shop.main.DbSession().KeyDatabasePath(shop.scale.tcp->address());
    CreateKeyDatabaseFile(keyDb);
    {
        sqldb::Connection db(keyDb, sqldb::Connection::OpenMode::Existing);
        for (int key = 1; key <= 120; ++key)
            db.execute(QStringLiteral("INSERT INTO SpeedKey (cPreKeyN, cPrePluN, cPreItmN) VALUES (?, ?, ?)"),
                       {QString::number(key).rightJustified(3), QString::number(500 * key).rightJustified(6),
                        QStringLiteral("KEY")});
    }
    OpenChildForm(shop.main.DbSession(), ChildForm::ScaleSpeedKeys);
    auto* editor = qobject_cast<ScaleSpeedKeyEditor*>(shop.main.ChildWindow());
    if (!editor || !WaitUntil([editor] { return editor->Started(); })) {
        state.SkipWithError("no key editor");
        return;
    }
    editor->findChild<QRadioButton*>(QStringLiteral("optCnt_1"))->click();
    QPushButton* button =
        editor->findChild<QPushButton*>(receive ? QStringLiteral("cmdBackup") : QStringLiteral("cmdSend"));
    double totalMs = 0;
    bool ok = true;
    for (auto _ : state) {
        shop.env.seam().clear();
        QElapsedTimer clock;
        clock.start();
        button->click();
        const bool ended = WaitUntil([&] { return !editor->ExchangeRunning() && !shop.env.seam().messages().empty(); },
                                     60000);
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        state.SetIterationTime(ms / 1e3);
        totalMs += ms;
        if (!ended || !shop.env.seam().messages().back().text.startsWith(QLatin1String("Transmission is completed")))
            ok = false;
    }
    if (!ok)
        state.SkipWithError("the exchange did not complete");
    const double ms = totalMs / double(state.iterations());
    std::printf("\nspeed key %s of 120 keys with %d items: %.0f ms (goal <= %.0f ms) %s\n",
                receive ? "receive" : "send", kFullDatabase, ms, kKeyLayoutGoalMs,
                ms <= kKeyLayoutGoalMs ? "OK" : "OVER GOAL");
}
BENCHMARK(BM_KeyLayout120)->ArgName("receive")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    return RunWindowBenchmarks(argc, argv);
}
