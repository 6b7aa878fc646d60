// Send 1,000 items, the store name, 32 groups and 32 operators to 1, 4, 16
// and 32 simulated scales on loopback that answer at once, through the real
// send engine window. Reports the wall time, records per second per scale,
// the spread of the scales' finishing times, the worst lateness of a 10 ms
// probe timer on the window's thread, the CPU time and the resends, each
// with its goal beside it. The simulated scales run on worker threads of
// their own, so the figures are the program's, not the simulator's.
#include "core/ProgramSettings.h"
#include "core/Settings.h"
#include "db/DataAccess.h"
#include "db/DatabaseFile.h"
#include "desktop/DatabaseDialogs.h"
#include "desktop/ReportedDataAccess.h"
#include "mainwindow/ChildWindows.h"
#include "mainwindow/MainWindow.h"
#include "network/NetworkForms.h"
#include "network/SendAllProcessWindow.h"
#include "network/SendOptions.h"
#include "simscale/SimScale.h"
#include "simscale/TcpSimScale.h"
#include "support/BenchSupport.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr int kItems = 1000;
constexpr int kGroups = 32;
constexpr int kOperators = 32;
// 1000 items + 1 store name + 32 groups + 32 operators = 1065 records. Every scale must receive
// exactly this many.
constexpr int kRecords = kItems + 1 + kGroups + kOperators;
// A probe's lateness is whatever its gap exceeds this interval by.
constexpr int kProbeMs = 10;

// Arg runs 1 before 16, so the one-scale figure exists when 16 prints its ratio. If a filter skips
// 1, the ratio is left out.
std::map<int, double> g_wallMs;  // by scale count, for the ratio to one scale

double CpuSeconds()
{
    rusage use{};
    // RUSAGE_THREAD counts only the calling thread. Seconds and microseconds of user plus system
    // time are summed separately.
    getrusage(RUSAGE_THREAD, &use);  // the window's thread: the program, not the scales
    return double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) + double(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

// The scales answer side by side, as separate devices do: a worker per core.
constexpr int kScaleThreads = 8;

// A simulated scale living on one of the worker threads; every use of it
// runs there.
struct Scale {
    // Moved to a worker thread in the benchmark, so lambdas invoked on it run on that thread.
    QObject* home = nullptr;  // lives on the scale's thread
    std::unique_ptr<simscale::SimScale> sim;
    std::unique_ptr<simscale::TcpSimScale> tcp;

    template <class F>
    void On(F&& f)
    {
        // BlockingQueuedConnection returns only after the lambda has finished, so references it
        // captured and values it set can be used at once. It must be called from a thread other
        // than home's.
        QMetaObject::invokeMethod(home, std::forward<F>(f), Qt::BlockingQueuedConnection);
    }
};

void BM_SendAllToScales(benchmark::State& state)
{
    const int count = int(state.range(0));
    TestEnv env;
    Settings().transferTimeout = 30000;
    SaveSetting("V50", "ErrorTime", "30000");
    Settings().communicationType = "TCP/IP";
    RegisterNetworkForms();
    MainWindow main;
    env.seam().pushFile(env.home() + "/DATA/bench.mdb");
    OpenDatabase(main.DbSession(), false);
    FillShop({kItems, 0, kGroups, kOperators});
    std::vector<std::unique_ptr<QThread>> threads;
    std::vector<std::unique_ptr<QObject>> homes;
    // There are min(count, 8) threads. With 32 scales, scale i goes to thread i % 8, four scales
    // per thread.
    for (int t = 0; t < std::min(count, kScaleThreads); ++t) {
        threads.push_back(std::make_unique<QThread>());
        threads.back()->start();
        homes.push_back(std::make_unique<QObject>());
        homes.back()->moveToThread(threads.back().get());
    }
    std::vector<Scale> scales(count);
    for (int i = 0; i < count; ++i) {
        Scale& sc = scales[i];
        sc.home = homes[i % homes.size()].get();
        // Both simulator objects are made on the worker thread, so their sockets live there. The
        // TCP side is built over the sim.
        sc.On([&sc] {
            sc.sim = std::make_unique<simscale::SimScale>();
            sc.tcp = std::make_unique<simscale::TcpSimScale>(*sc.sim);
        });
        // Each scale becomes a selected ScaleName row with its loopback address and port. The rows
        // are inserted before the lists below are loaded.
        ExecuteSql(QStringLiteral("INSERT INTO ScaleName (cScaleNa, cIPAddre, cScaleDe, cSocketN, cDepartC, cSelectS) "
                                  "VALUES ('S', ?, '', ?, '  0', '1')"),
                   {scales[i].tcp->address(), QString::number(scales[i].tcp->port())});
    }
    LoadDepartmentList(main.DbSession());
    LoadScaleList(main.DbSession());
    const SendOptionsT options{true, 0, 0, 0, true, true, true};

    double wallMs = 0, spreadMs = 0, worstProbeMs = 0, cpuS = 0, perScaleRate = 0;
    int resends = 0;
    bool ok = true;
    for (auto _ : state) {
        // Clearing before each run makes the received count below cover this run only.
        for (auto& s : scales)
            s.On([&s] {
                s.sim->clearTranscript();
                s.sim->clearReceived();
            });
        // Completion is detected as the first seam message, so earlier messages are dropped.
        env.seam().clear();
        QElapsedTimer probeClock;
        qint64 lastTick = -1;
        double worst = 0;
        QTimer probe;
        probe.setTimerType(Qt::PreciseTimer);
        // The first tick only sets lastTick. Ticks at 0 and 27 ms give 27 - 0 - 10 = 17 ms late.
        QObject::connect(&probe, &QTimer::timeout, [&] {
            const qint64 now = probeClock.elapsed();
            if (lastTick >= 0)
                worst = std::max(worst, double(now - lastTick - kProbeMs));
            lastTick = now;
        });
        const double cpu0 = CpuSeconds();
        QElapsedTimer wall;
        wall.start();
        probeClock.start();
        probe.start(kProbeMs);
        // The clocks start before the window is made, so its creation counts in the wall time.
        OpenChildForm(main.DbSession(), ChildForm::NetworkSendAllProcess,
                      [&](Session& session) { return new SendAllProcessWindow(session, options); });
        auto* w = qobject_cast<SendAllProcessWindow*>(main.ChildWindow());
        // If no message comes within 120 s, done is false.
        const bool done = WaitUntil([&] { return !env.seam().messages().empty(); }, 120000);
        const double ms = double(wall.elapsed());
        probe.stop();
        cpuS += CpuSeconds() - cpu0;
        wallMs += ms;
        worstProbeMs = std::max(worstProbeMs, worst);
        // The run fails if no message came, no window opened, or the last message is not the
        // completion text.
        if (!done || !w || env.seam().messages().back().text != QLatin1String("Transmission is completed"))
            ok = false;
        if (w) {
            qint64 first = -1, last = 0;
            double rate = 0;
            // The spread is the last finish minus the first. The rate is kRecords * 1000 / at: a
            // finish at 500 ms gives 2130 records/s. A scale with at = 0 adds no rate.
            for (int pos = 0; pos < w->Engine().ScaleCount(); ++pos) {
                const qint64 at = w->Engine().FinishedAtMs(pos);
                first = first < 0 ? at : std::min(first, at);
                last = std::max(last, at);
                rate += at > 0 ? kRecords * 1000.0 / double(at) : 0;
            }
            spreadMs += double(last - first);
            perScaleRate += rate / count;
            resends += w->Engine().Resends();
        }
        for (auto& s : scales) {
            int received = 0;
            // The count is read on the scale's own thread, and On blocks until received is set.
            s.On([&s, &received] { received = int(s.sim->received().size()); });
            if (received != kRecords)
                ok = false;
        }
        main.CloseChildWindow();
        // The condition never holds, so this waits the full 50 ms before the next run.
        WaitUntil([] { return false; }, 50);
    }
    // ok gathers failures from every iteration and is reported once.
    if (!ok)
        state.SkipWithError("a scale did not get every record");
    const double runs = double(state.iterations());
    wallMs /= runs;
    g_wallMs[count] = wallMs;
    state.counters["wall_ms"] = wallMs;
    state.counters["records_per_s_per_scale"] = perScaleRate / runs;
    state.counters["finish_spread_ms"] = spreadMs / runs;
    state.counters["worst_probe_delay_ms"] = worstProbeMs;
    state.counters["cpu_s"] = cpuS / runs;
    state.counters["resends"] = resends;
    std::printf("\n%d scale(s): wall %.0f ms, %.0f records/s per scale, finish spread %.0f ms, "
                "worst 10 ms probe delay %.0f ms (goal <= 50), program CPU %.2f s, resends %d (goal 0)",
                count, wallMs, perScaleRate / runs, spreadMs / runs, worstProbeMs, cpuS / runs, resends);
    // The goal against the one-scale time is printed only for the 16-scale run.
    if (count == 16) {
        std::printf("; 16 scales in %.0f ms (goal <= 3300)", wallMs);
        if (g_wallMs.count(1))
            std::printf(", %.2fx one scale (goal <= 1.3x)", wallMs / g_wallMs[1]);
    }
    std::printf("\n");
    // The TCP side is reset before the sim it was built over, on the scale's own thread.
    for (auto& s : scales)
        s.On([&s] {
            s.tcp.reset();
            s.sim.reset();
        });
    scales.clear();
    // Each home is released and its deleteLater queued to its own thread before that thread is
    // asked to quit.
    for (auto& h : homes)
        QMetaObject::invokeMethod(h.release(), &QObject::deleteLater);
    for (auto& t : threads) {
        // wait joins each thread before its QThread object is destroyed.
        t->quit();
        t->wait();
    }
    CloseDatabase(main.DbSession());
}
// Each scale count runs twice in wall time, because the scales work on other threads.
BENCHMARK(BM_SendAllToScales)->Arg(1)->Arg(4)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return RunWindowBenchmarks(argc, argv);
}
