// Send all of 2,000 items, 10 groups, 10 operators and 60 keys to the
// simulated scale on a pseudo-terminal that answers at once, through the
// real send window. Reports records per second and the program's own time
// per record beside its goal: from each arrival of the scale's answer (the
// event loop waking for the port's readable line, before the port reads it)
// to the write of the program's next frame, summed over the records'
// exchanges; and the scale's time: from that write to the next arrival.
#include "core/ProgramSettings.h"
#include "core/Settings.h"
#include "db/DataAccess.h"
#include "db/DatabaseFile.h"
#include "desktop/DatabaseDialogs.h"
#include "desktop/ReportedDataAccess.h"
#include "mainwindow/MainWindow.h"
#include "serial/SerialTransfer.h"
#include "serial/SendAllWindow.h"
#include "simscale/PtySimScale.h"
#include "simscale/SimScale.h"
#include "support/BenchSupport.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QSocketNotifier>
#include <QPushButton>
#include <QSerialPort>
#include <benchmark/benchmark.h>
#include <functional>

namespace {

constexpr int kItems = 2000;
constexpr int kGroups = 10;
constexpr int kOperators = 10;
constexpr int kKeys = 60;
constexpr int kRecords = kItems + kGroups + kOperators + kKeys + 1; // + store name
constexpr double kOwnGoalUs = 1200.0;

// Calls back when the read notifier of a port is about to be handled: the
// moment the scale's bytes are there for the program, before any of the
// port's own signals (whose order among their receivers says nothing).
class ArrivalWatch : public QObject {
public:
    ArrivalWatch(QObject& port, std::function<void()> onArrival) : port_(port), onArrival_(std::move(onArrival))
    {
        qApp->installEventFilter(this);
    }
    ~ArrivalWatch() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::SockAct && watched->parent() == &port_) {
            auto* notifier = qobject_cast<QSocketNotifier*>(watched);
            if (notifier && notifier->type() == QSocketNotifier::Read)
                onArrival_();
        }
        return false;
    }

private:
    QObject& port_;
    std::function<void()> onArrival_;
};

void BM_SendAllToPty(benchmark::State& state)
{
    TestEnv env;
    simscale::SimScale scale;
    simscale::PtySimScale pty(scale);
    if (!pty.isOpen()) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    SaveSetting("V50", "Port", pty.slavePath());
    Settings().transferTimeout = 5000;
    MainWindow main;
    env.seam().pushFile(env.home() + "/DATA/bench.mdb");
    OpenDatabase(main.DbSession(), false);
    FillShop({kItems, kKeys, kGroups, kOperators});

    double ownNs = 0;
    double scaleNs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        scale.clearTranscript();
        scale.clearReceived();
        env.seam().clear();
        auto* w = new SendAllWindow;
        for (const char* box : {"chkItemMaster", "chkSpeedKey", "chkShopName", "chkGroupName", "chkOperator"})
            w->findChild<QCheckBox*>(box)->setChecked(true);
        // Time from the scale's answer to the program's next write, and back.
        QElapsedTimer clock;
        clock.start();
        qint64 lastArrival = -1, lastWrite = -1;
        double own = 0, answer = 0;
        QSerialPort& port = w->Transfer().Port();
        ArrivalWatch arrivals(port, [&] {
            const qint64 now = clock.nsecsElapsed();
            if (lastWrite >= 0 && lastArrival < lastWrite)
                answer += now - lastWrite;
            lastArrival = now;
        });
        QObject::connect(&port, &QSerialPort::bytesWritten, [&] {
            const qint64 now = clock.nsecsElapsed();
            if (lastArrival >= 0 && lastWrite < lastArrival)
                own += now - lastArrival;
            lastWrite = now;
        });
        state.ResumeTiming();

        w->findChild<QPushButton*>("cmdSend")->click();
        const bool done = WaitUntil([&] { return !env.seam().messages().empty(); }, 120000);

        state.PauseTiming();
        if (!done || env.seam().messages().back().text != QLatin1String("Transmission is completed"))
            state.SkipWithError("the send did not complete");
        if (scale.received().size() != kRecords)
            state.SkipWithError("the scale did not get every record");
        ownNs += own;
        scaleNs += answer;
        delete w;
        ExecuteSql(QStringLiteral("UPDATE ItemMaster SET cSelectF = 'O'"));
        state.ResumeTiming();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["records_per_s"] =
        benchmark::Counter(static_cast<double>(kRecords) * runs, benchmark::Counter::kIsRate);
    state.counters["own_us_per_record"] = ownNs / runs / kRecords / 1000.0;
    state.counters["own_goal_us"] = kOwnGoalUs;
    state.counters["own_of_goal"] = ownNs / runs / kRecords / 1000.0 / kOwnGoalUs;
    state.counters["scale_us_per_record"] = scaleNs / runs / kRecords / 1000.0;
    CloseDatabase(main.DbSession());
}
BENCHMARK(BM_SendAllToPty)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return RunWindowBenchmarks(argc, argv);
}
