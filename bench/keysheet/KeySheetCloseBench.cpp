// Closing a 120-key sheet after a change of every key's look, as its Exit
// command does, on real encrypted files (headless): the close writes every
// key back.
//   main     a layout table of the main database (SpeedKey01);
//   network  the SpeedKey table of a scale's key database.
// Goal: 0.1 s a close.
#include "db/DataAccess.h"
#include "db/KeyDatabase.h"
#include "desktop/ReportedDataAccess.h"
#include "keysheet/KeySheetForms.h"
#include "keysheet/KeySheetWindow.h"
#include "keysheet/SheetSelection.h"
#include "mainwindow/ChildWindows.h"
#include "support/BenchSupport.h"

#include <QAction>
#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

constexpr double kCloseGoalMs = 100;
const QString kScaleAddress = QStringLiteral("10.0.0.2");

void CloseSheet(benchmark::State& state, const QString& form)
{
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<KeySheetWindow> sheet(
            qobject_cast<KeySheetWindow*>(CreateKeySheet(form, SheetSource{0, kScaleAddress, BenchSession().KeyDatabasePath(kScaleAddress)}, nullptr)));
        if (!sheet || !sheet->Loaded()) {
            state.SkipWithError("no sheet");
            return;
        }
        ++round;
        for (int i = 0; i < sheet->KeyCount(); ++i) {
            SheetKey key = sheet->Key(i);
            key.caption = QStringLiteral("KEY %1 ROUND %2").arg(i + 1).arg(round);
            key.look.fontName = round % 2 ? QStringLiteral("DejaVu Sans") : QStringLiteral("Arial");
            sheet->SetKey(i, key);
        }
        QAction* exit = sheet->findChild<QAction*>(QStringLiteral("mnuExit"));
        state.ResumeTiming();
        exit->trigger();
    }
}

void BM_CloseSheet120Main(benchmark::State& state) { CloseSheet(state, QStringLiteral("frmKeySheet120")); }
void BM_CloseSheet120KeyDatabase(benchmark::State& state) { CloseSheet(state, QStringLiteral("frmKeySheet120TCP")); }

} // namespace

BENCHMARK(BM_CloseSheet120Main)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_CloseSheet120KeyDatabase)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

int main(int argc, char** argv)
{
    FigureReporter reporter([](const std::string& name, double ms) {
        const bool main = name.find("Main") != std::string::npos;
        PrintBesideGoal(main ? "close of a 120-key sheet (main database)" : "close of a 120-key sheet (key database)", ms,
                        kCloseGoalMs);
    });
    return RunDatabaseWindowBenchmarks(argc, argv, QStringLiteral("sheets.mdb"), [] {
        RegisterKeySheetForms();
        CreateKeyDatabase(BenchSession().KeyDatabasePath(kScaleAddress));
        // the key database's connection
        OpenKeyRecordset(BenchSession().KeyDatabasePath(kScaleAddress), QStringLiteral("SELECT cPreKeyN FROM SpeedKey"));
    }, reporter, [] { CloseKeyDatabase(BenchSession().KeyDatabasePath(kScaleAddress)); });
}
