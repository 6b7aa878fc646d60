// Figures of the item import: 10,000 items through the engine (forming,
// checks, look-up, store, log) from an .xls workbook (read by the workbook
// reader process, as the window does, within the time) and from a fixed-width
// text file, into an empty database (inserts) and over the same items again
// (updates). Goal: each import of 10,000 items under 0.5 s.
#include "import/ExcelSource.h"
#include "import/ImportLayouts.h"
#include "import/ItemImport.h"
#include "import/TextSource.h"
#include "import/XlsReadProcess.h"
#include "support/BenchSupport.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>

namespace {

constexpr int kItems = 10000;
constexpr double kGoalSeconds = 0.5;

// The layout of the benchmark's text file (see make-fixtures.js).
TextFormat BenchTextLayout()
{
    const int layout[][2] = {{1, 3}, {4, 5}, {9, 10}, {19, 10}, {29, 2}, {31, 6}, {37, 6}, {43, 3}, {46, 5}, {51, 10}};
    TextFormat format;
    for (int k = 0; k < 19; ++k) {
        format.start[std::size_t(k)] = QString::number(k < 10 ? layout[k][0] : 0);
        format.length[std::size_t(k)] = QString::number(k < 10 ? layout[k][1] : 0);
    }
    return format;
}

// Runs one import to its end through the event loop, as the window does.
int RunImport(const ImportRules& rules, std::unique_ptr<ImportSource> source)
{
    ItemImport run(rules, std::move(source), "bench");
    QEventLoop loop;
    QObject::connect(&run, &ItemImport::finished, &loop, &QEventLoop::quit);
    run.Start();
    loop.exec();
    return run.RowsStored();
}

using SourceMaker = std::function<std::unique_ptr<ImportSource>()>;

void Report(benchmark::State& state)
{
    state.counters["items/s"] = benchmark::Counter(double(kItems) * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["goal_s"] = kGoalSeconds;
}

void ImportInto(benchmark::State& state, const ImportRules& rules, const SourceMaker& source, bool overExisting)
{
    for (auto _ : state) {
        state.PauseTiming();
        NewOpenDatabase("import.mdb");
        if (overExisting && RunImport(rules, source()) != kItems)
            state.SkipWithError("first import incomplete");
        state.ResumeTiming();
        if (RunImport(rules, source()) != kItems)
            state.SkipWithError("import incomplete");
    }
    Report(state);
}

std::unique_ptr<ImportSource> XlsSource()
{
    XlsReadProcess read(IMPORT_BENCH_DATA "/items10000.xls", QStringLiteral("Sheet1"));
    QEventLoop loop;
    QObject::connect(&read, &XlsReadProcess::finished, &loop, &QEventLoop::quit);
    read.Start();
    loop.exec();
    return std::make_unique<ExcelSource>(read.TakeSheet(), ExcelColumnLayout(ImportFieldNames()));
}

std::unique_ptr<ImportSource> TxtSource() { return std::make_unique<TextSource>(IMPORT_BENCH_DATA "/items10000.txt", BenchTextLayout()); }

void BM_ExcelImport10k(benchmark::State& state) { ImportInto(state, ImportRules::Excel(), XlsSource, false); }
void BM_ExcelReimport10k(benchmark::State& state) { ImportInto(state, ImportRules::Excel(), XlsSource, true); }
void BM_TextImport10k(benchmark::State& state) { ImportInto(state, ImportRules::Text(), TxtSource, false); }
void BM_TextReimport10k(benchmark::State& state) { ImportInto(state, ImportRules::Text(), TxtSource, true); }

BENCHMARK(BM_ExcelImport10k)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExcelReimport10k)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TextImport10k)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TextReimport10k)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    UseBenchHome();
    QDir().mkpath(BenchHome().path() + "/ErrLog");
    SilentSeam seam;
    SetSeam(&seam);
    std::printf("Goal: %d items in under %.1f s each, that is over %.0f items/s.\n", kItems, kGoalSeconds,
                kItems / kGoalSeconds);
    RunBenchmarksAndCloseDatabase(argc, argv);
    SetSeam(nullptr);
    return 0;
}
