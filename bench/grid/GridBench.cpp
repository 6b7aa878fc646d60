// PLU Data Select Send on a database of 100,000 items, through the real
// window: the time from the window's making to its first drawn list, and
// the memory the open window holds beyond what the program held before
// (resident set, and its peak while opening); then All Select and All Clear,
// each turning the mark of every item, from the click to the drawn list
// (the window answers again), and from the click until every mark is stored
// (the slices after the click), and beside them one UPDATE of every item run
// alone.
// Each figure is printed beside its goal.
#include "core/Settings.h"
#include "db/DataAccess.h"
#include "db/DatabaseFile.h"
#include "db/SqlDb.h"
#include "desktop/DatabaseDialogs.h"
#include "desktop/ReportedDataAccess.h"
#include "grid/SpreadGrid.h"
#include "mainwindow/MainWindow.h"
#include "serial/SendSelectWindow.h"
#include "support/BenchSupport.h"
#include "tests/support/TestSupport.h"
#include "widgets/PendingItemMarks.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <benchmark/benchmark.h>
#include <memory>
#include <unistd.h>

namespace {

constexpr int kItems = 100000;
constexpr double kOpenGoalS = 0.3;
constexpr double kExtraGoalMB = 50.0;
constexpr double kMarkAllGoalS = 0.1;

// Resident set and its peak, in MB, from /proc.
double StatusMB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}
double RssMB() { return StatusMB("VmRSS:"); }
double PeakMB() { return StatusMB("VmHWM:"); }

// Clears the peak so that VmHWM shows the peak of what follows.
void ResetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// Items as a shop keeps them: two name lines, codes, a price, a shelf life,
// a tare, two lines of ingredients; the rest of the text lines empty.
void FillItems()
{
    auto db = MainDbConnection();
    sqldb::Transaction transaction(*db);
    sqldb::Statement insert(*db, QStringLiteral(
        "INSERT INTO ItemMaster (cPluNumb, cItmNam1, cItmNam2, cGroupCo, cItmCode, cUnitPri, cShelfDt, cNativeC, "
        "cTareWei, cTitleNo, cShelfTm, cDatePrn, cImageNo, cIngre01, cIngre02, cDepartC, cSelectF) "
        "VALUES (?, ?, ?, ' 1', ?, ?, '  7', '  0', '  250', ' 0', ' 0', '0', ' 0', ?, ?, '  0', ' ')"));
    for (int plu = 0; plu < kItems; ++plu) { // PLU 0 to 99999, the widest the field takes
        const QString number = QString::number(plu);
        insert.bind({number.rightJustified(5), QStringLiteral("BEYAZ PEYNIR ") + number, QStringLiteral("TAM YAGLI"),
                     QString::number(100000 + plu).rightJustified(6), QString::number(1250 + plu % 500).rightJustified(6),
                     QStringLiteral("Sut, tuz, peynir mayasi"), QStringLiteral("Kalsiyum klorur")});
        insert.step();
        insert.reset();
    }
    transaction.commit();
}

struct Shop {
    TestEnv env;
    std::unique_ptr<MainWindow> main;
    Shop()
    {
        main = std::make_unique<MainWindow>();
        env.seam().pushFile(env.home() + "/DATA/grid.mdb");
        OpenDatabase(main->DbSession(), false);
        // The program has drawn its windows before: fonts and styles are
        // loaded once, not by the list.
        auto first = std::make_unique<SendSelectWindow>();
        first->show();
        first->grab();
        first.reset();
        FillItems();
    }
    ~Shop()
    {
        CloseDatabase(main->DbSession());
    }
};

Shop& TheShop()
{
    static Shop shop;
    return shop;
}

void BM_OpenSelectList(benchmark::State& state)
{
    TheShop();
    double seconds = 0, slowest = 0, extra = 0, peak = 0;
    for (auto _ : state) {
        const double before = RssMB();
        ResetPeak();
        QElapsedTimer clock;
        clock.start();
        auto w = std::make_unique<SendSelectWindow>();
        w->resize(1024, 700);
        w->show();
        w->grab(); // the first drawing of the list
        const double took = clock.nsecsElapsed() / 1e9;
        state.PauseTiming();
        if (w->RowCount() != kItems)
            state.SkipWithError("the list is not complete");
        seconds += took;
        slowest = std::max(slowest, took);
        extra = std::max(extra, RssMB() - before);
        peak = std::max(peak, PeakMB() - before);
        w.reset();
        state.ResumeTiming();
    }
    state.counters["open_s"] = seconds / double(state.iterations());
    state.counters["open_max_s"] = slowest;
    state.counters["open_goal_s"] = kOpenGoalS;
    state.counters["extra_MB"] = extra;
    state.counters["peak_extra_MB"] = peak;
    state.counters["extra_goal_MB"] = kExtraGoalMB;
    state.counters["open_of_goal"] = seconds / double(state.iterations()) / kOpenGoalS;
    state.counters["extra_of_goal"] = extra / kExtraGoalMB;
    // The database's share of the opening: the list's query alone.
    QElapsedTimer clock;
    clock.start();
    auto list = OpenRecordset(QStringLiteral("SELECT cSelectF, cPluNumb, cItmNam1, cItmNam2, cGroupCo, cItmCode, "
                                             "cUnitPri, cShelfDt, cTareWei, cIngre01, cIngre02, cIngre03, cIngre04, "
                                             "cIngre05, cIngre06, cIngre07, cIngre08, cIngre09, cIngre10 FROM "
                                             "ItemMaster ORDER BY cPluNumb"));
    state.counters["query_alone_s"] = clock.nsecsElapsed() / 1e9;
}
BENCHMARK(BM_OpenSelectList)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The time until every mark is stored: the slices run from the window's
// timer, so the event loop runs until the writer has none left. The longest
// stretch between two turns of the loop is the longest the window did not
// answer meanwhile (a slice).
double StoredAfter(const QElapsedTimer& clock, PendingItemMarks* writer, benchmark::State& state, double& longestGap)
{
    qint64 lastTurn = clock.nsecsElapsed();
    const bool stored = WaitUntil(
        [&] {
            const qint64 now = clock.nsecsElapsed();
            longestGap = std::max(longestGap, (now - lastTurn) / 1e9);
            lastTurn = now;
            return !writer->Pending();
        },
        60000);
    if (!stored)
        state.SkipWithError("the marks were not stored");
    return clock.nsecsElapsed() / 1e9;
}

void BM_AllSelectAllClear(benchmark::State& state)
{
    TheShop();
    auto w = std::make_unique<SendSelectWindow>();
    w->resize(1024, 700);
    w->show();
    w->grab();
    auto* allSelect = w->findChild<QPushButton*>(QStringLiteral("cmdAllYMark"));
    auto* allClear = w->findChild<QPushButton*>(QStringLiteral("cmdAllNMark"));
    auto* writer = w->findChild<PendingItemMarks*>();
    auto stored = [](const char* mark) {
        auto rs = OpenRecordset(QStringLiteral("SELECT count(*) FROM ItemMaster WHERE cSelectF = ?"), {mark});
        return rs && rs->RecordCount() == 1 && (rs->MoveFirst(), rs->Field(0).toInt() == kItems);
    };
    double select = 0, clear = 0, storedSelect = 0, storedClear = 0, slice = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        allSelect->click();
        w->grab();
        select = std::max(select, clock.nsecsElapsed() / 1e9);
        storedSelect = std::max(storedSelect, StoredAfter(clock, writer, state, slice));
        state.PauseTiming();
        if (w->Grid().Model()->CellText(kItems, 1) != QLatin1String("O") || !stored("O"))
            state.SkipWithError("All Select left an item unmarked");
        state.ResumeTiming();
        clock.restart();
        allClear->click();
        w->grab();
        clear = std::max(clear, clock.nsecsElapsed() / 1e9);
        storedClear = std::max(storedClear, StoredAfter(clock, writer, state, slice));
        state.PauseTiming();
        if (w->Grid().Model()->CellText(1, 1) != QLatin1String(" ") || !stored(" "))
            state.SkipWithError("All Clear left an item marked");
        state.ResumeTiming();
    }
    state.counters["all_select_s"] = select;
    state.counters["all_clear_s"] = clear;
    state.counters["goal_s"] = kMarkAllGoalS;
    state.counters["all_select_of_goal"] = select / kMarkAllGoalS;
    state.counters["all_clear_of_goal"] = clear / kMarkAllGoalS;
    state.counters["stored_select_s"] = storedSelect;
    state.counters["stored_clear_s"] = storedClear;
    state.counters["stored_s"] = std::max(storedSelect, storedClear);
    state.counters["slice_max_s"] = slice;
    double update = 0;
    for (const char* mark : {"O", " "}) {
        QElapsedTimer clock;
        clock.start();
        ExecuteSql(QStringLiteral("UPDATE ItemMaster SET cSelectF = ? WHERE cSelectF IS NOT ?"), {mark, mark});
        update = std::max(update, clock.nsecsElapsed() / 1e9);
    }
    state.counters["update_alone_s"] = update;
}
BENCHMARK(BM_AllSelectAllClear)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return RunWindowBenchmarks(argc, argv);
}
