// Figures of the data layer on a real encrypted file of 100,000 items:
//   bulk insert through the data layer in one transaction (rows/s),
//   a static snapshot of every item, and compaction of that database.
#include "db/DataAccess.h"
#include "db/DatabaseFile.h"
#include "desktop/DatabaseDialogs.h"
#include "desktop/ReportedDataAccess.h"
#include "support/BenchSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {

// Rows are numbered 1 to 100,000 and stored as PLU 0 to 99999, as the i - 1 in InsertItems shows.
constexpr int kItems = 100000;

void InsertItems(int count)
{
    // This one long text fills all ten ingredient fields, so each row has the bulk of a full item.
    const QString ingredient = QStringLiteral("Un, şeker, tuz, maya, su ve katkı maddeleri");
    InsertItemRows(count, [&](int i) {
        const QString plu = QString::number(i - 1).rightJustified(5); // PLU 0 to 99999
        QVariantList row{plu, "Beyaz peynir " + plu, "Tam yağlı", " 1", QString::number(i).rightJustified(6),
                         "  1250", "  7", "  1", "  250", " 1", " 0", "1", " 0"};
        for (int k = 0; k < 10; ++k)
            row << ingredient;
        row << "  0" << "O";
        return row;
    });
}

// The new file is made with timing paused, so each iteration inserts into an empty table and only
// the inserts are timed.
void BM_BulkInsert100k(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        NewOpenDatabase("insert.mdb");
        state.ResumeTiming();
        InsertItems(kItems);
    }
    // kIsRate divides by the total time. Three iterations of 100,000 rows count 300,000 rows over
    // the whole timed span.
    state.counters["rows/s"] = benchmark::Counter(double(kItems) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_Snapshot100k(benchmark::State& state)
{
    NewOpenDatabase("snapshot.mdb");
    InsertItems(kItems);
    for (auto _ : state) {
        auto rs = OpenRecordset("SELECT * FROM ItemMaster ORDER BY cPluNumb");
        // A snapshot short of 100,000 rows marks the run as failed, so a fast but partial read is
        // not reported.
        if (!rs || rs->RecordCount() != kItems)
            state.SkipWithError("snapshot incomplete");
        benchmark::DoNotOptimize(rs);
    }
    state.counters["rows/s"] = benchmark::Counter(double(kItems) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_Compact100k(benchmark::State& state)
{
    NewOpenDatabase("compact.mdb");
    InsertItems(kItems);
    // The file size is taken once, before any compaction, in MB of 1e6 bytes.
    state.counters["MB"] = double(QFile(BenchSession().dbPath).size()) / 1e6;
    for (auto _ : state) {
        CloseDatabase(BenchSession());
        // The run counts as failed unless the session is open again after the compaction.
        CompactDatabase(BenchSession());
        if (!BenchSession().dbOpen)
            state.SkipWithError("compaction failed");
    }
}

// Iteration counts are fixed because each iteration writes or rewrites 100,000 rows.
BENCHMARK(BM_BulkInsert100k)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Snapshot100k)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Compact100k)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    UseBenchHome();
    SilentSeam seam;
    SetSeam(&seam);
    RunBenchmarksAndCloseDatabase(argc, argv);
    // Unhooks the stack object seam before it goes out of scope.
    SetSeam(nullptr);
    return 0;
}
