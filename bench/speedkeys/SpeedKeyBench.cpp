// Saving a 120-key layout, every key already stored, through the editors as
// the Save button runs it, on real encrypted files (headless):
//   main     the layout editor's SpeedKey01 in the main database;
//   network  the network editor's SpeedKey in a scale's key database.
// Goal: 0.1 s a save.
#include "db/DataAccess.h"
#include "db/DatabaseFile.h"
#include "db/KeyDatabase.h"
#include "mainwindow/ChildWindows.h"
#include "mainwindow/MainWindow.h"
#include "speedkeys/SpeedKeyEditor.h"
#include "speedkeys/SpeedKeyForms.h"
#include "support/BenchSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr double kSaveGoalMs = 100;

MainWindow* SharedMainWindow()
{
    static MainWindow* main = [] {
        auto* m = new MainWindow;
        MainForm = m;
        m->Load();
        return m;
    }();
    return main;
}

void Settle()
{
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

// The editor of the window code once its start step has read the layout.
SpeedKeyEditor* OpenEditor(int code)
{
    SharedMainWindow()->CloseChildWindow();
    Settle();
    if (!OpenChildForm(code))
        return nullptr;
    auto* editor = qobject_cast<SpeedKeyEditor*>(SharedMainWindow()->ChildWindow());
    QElapsedTimer waited;
    waited.start();
    while (editor && !editor->Started() && waited.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    return editor && editor->Started() ? editor : nullptr;
}

void SaveLayout(benchmark::State& state, const char* communication, int code)
{
    CommunicationType = communication;
    SpeedKeyEditor* editor = OpenEditor(code);
    if (!editor || editor->CellCount() != 120) {
        state.SkipWithError("no 120-key editor");
        return;
    }
    editor->SaveSpeedKeys(); // the first save inserts the rows; the timed ones rewrite every key
    for (auto _ : state) {
        if (!editor->SaveSpeedKeys())
            state.SkipWithError("the save failed");
    }
}

void BM_SaveLayout120Main(benchmark::State& state) { SaveLayout(state, "RS232C", 2021); }
void BM_SaveLayout120KeyDatabase(benchmark::State& state) { SaveLayout(state, "TCP/IP", 2022); }

// Prints each save's time beside the goal.
class GoalReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const double ms = run.GetAdjustedRealTime() * 1e3 / benchmark::GetTimeUnitMultiplier(run.time_unit);
            const bool main = run.benchmark_name().find("Main") != std::string::npos;
            std::printf("save of a 120-key layout (%s): %.1f ms (goal <= %.0f ms) %s\n",
                        main ? "main database, Speed Key" : "key database, network Speed Key", ms, kSaveGoalMs,
                        ms <= kSaveGoalMs ? "OK" : "OVER GOAL");
        }
    }
};

} // namespace

BENCHMARK(BM_SaveLayout120Main)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_SaveLayout120KeyDatabase)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    UseBenchHome();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Qel51"));
    SilentSeam seam;
    SetSeam(&seam);
    RegisterSpeedKeyForms();

    NewOpenDatabase("keys.mdb");
    FillShop({200, 0, 0, 0});
    ExecuteSql(QStringLiteral("INSERT INTO ScaleName (cScaleNa, cIPAddre, cSocketN, cDepartC, cSelectS) "
                              "VALUES ('Deli', '10.0.0.2', '5001', '  0', '1')"));
    LoadScaleList();

    benchmark::Initialize(&argc, argv);
    GoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    SharedMainWindow()->CloseChildWindow();
    Settle();
    CloseKeyDatabase();
    CloseDatabase();
    SetSeam(nullptr);
    return 0;
}
