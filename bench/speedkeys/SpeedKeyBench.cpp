// Saving a 120-key layout, every key already stored, through the editors as
// the Save button runs it, on real encrypted files (headless):
//   main     the layout editor's SpeedKey01 in the main database;
//   network  the network editor's SpeedKey in a scale's key database.
// Goal: 0.1 s a save.
#include "core/ProgramSettings.h"
#include "db/DataAccess.h"
#include "db/DatabaseFile.h"
#include "db/KeyDatabase.h"
#include "desktop/ReportedDataAccess.h"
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
        m->Load();
        return m;
    }();
    return main;
}

// The editor of the window once its start step has read the layout.
SpeedKeyEditor* OpenEditor(ChildForm form)
{
    SharedMainWindow()->CloseChildWindow();
    Settle();
    if (!OpenChildForm(SharedMainWindow()->DbSession(), form))
        return nullptr;
    auto* editor = qobject_cast<SpeedKeyEditor*>(SharedMainWindow()->ChildWindow());
    QElapsedTimer waited;
    waited.start();
    while (editor && !editor->Started() && waited.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    return editor && editor->Started() ? editor : nullptr;
}

void SaveLayout(benchmark::State& state, const char* communication, ChildForm form)
{
    Settings().communicationType = communication;
    SpeedKeyEditor* editor = OpenEditor(form);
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

void BM_SaveLayout120Main(benchmark::State& state) { SaveLayout(state, "RS232C", ChildForm::SpeedKeyLayout); }
void BM_SaveLayout120KeyDatabase(benchmark::State& state) { SaveLayout(state, "TCP/IP", ChildForm::ScaleSpeedKeys); }

} // namespace

BENCHMARK(BM_SaveLayout120Main)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_SaveLayout120KeyDatabase)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

int main(int argc, char** argv)
{
    FigureReporter reporter([](const std::string& name, double ms) {
        const bool main = name.find("Main") != std::string::npos;
        PrintBesideGoal(main ? "save of a 120-key layout (Speed Key, main database)"
                             : "save of a 120-key layout (network Speed Key, key database)",
                        ms, kSaveGoalMs);
    });
    return RunDatabaseWindowBenchmarks(
        argc, argv, QStringLiteral("keys.mdb"),
        [] {
            RegisterSpeedKeyForms();
            FillShop({200, 0, 0, 0});
            ExecuteSql(QStringLiteral("INSERT INTO ScaleName (cScaleNa, cIPAddre, cSocketN, cDepartC, cSelectS) "
                                      "VALUES ('Deli', '10.0.0.2', '5001', '  0', '1')"));
            LoadScaleList(SharedMainWindow()->DbSession());
        },
        reporter,
        [] {
            SharedMainWindow()->CloseChildWindow();
            Settle();
        },
        []() -> Session& { return SharedMainWindow()->DbSession(); });
}
