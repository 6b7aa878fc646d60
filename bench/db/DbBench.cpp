// Figures of the data layer on a real encrypted file of 100,000 items:
//   bulk insert through the data layer in one transaction (rows/s),
//   a static snapshot of every item, and compaction of that database.
#include "core/Seam.h"
#include "core/SqlDb.h"
#include "core/mdlADODB.h"
#include "core/mdlDBC.h"
#include "core/mdlDEC.h"
#include "core/DbSchema.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

constexpr int kItems = 100000;

// Answers every box with its first button and shows nothing.
class SilentSeam : public DialogSeam {
public:
    int messageBox(const QString& text, MsgButtons, MsgIcon, const QString&) override
    {
        if (text.startsWith("<Error>"))
            std::fprintf(stderr, "%s\n", qPrintable(text));
        return vbOK;
    }
    QString openFileName(const FileDialogRequest&) override { return {}; }
    QString saveFileName(const FileDialogRequest&) override { return {}; }
    bool chooseColor(QColor&, const QString&) override { return false; }
    bool chooseFont(QFont&, const QString&) override { return false; }
    bool choosePrinter(QPrinter&) override { return false; }
    int execModal(QDialog&) override { return 0; }
    void beep() override {}
};

QTemporaryDir& Home()
{
    static QTemporaryDir dir;
    return dir;
}

// A new, empty database file, connected as the open database.
void NewOpenDatabase(const QString& name)
{
    if (DbOpen)
        CloseDatabase();
    DbPath = Home().path() + "/DATA/" + name;
    sqldb::RemoveDatabaseFile(DbPath);
    sqldb::CreateDatabaseFile(DbPath, MainDbTables());
    if (ConnectDatabase() != "T")
        std::abort();
}

void InsertItems(int count)
{
    auto db = MainDbConnection();
    sqldb::Transaction transaction(*db);
    QString sql = "INSERT INTO ItemMaster (cPluNumb, cItmNam1, cItmNam2, cGroupCo, cItmCode, cUnitPri, cShelfDt, "
                  "cNativeC, cTareWei, cTitleNo, cShelfTm, cDatePrn, cImageNo";
    for (int i = 1; i <= 10; ++i)
        sql += QStringLiteral(", cIngre%1").arg(i, 2, 10, QChar('0'));
    sql += ", cDepartC, cSelectF) VALUES (?" + QString(", ?").repeated(24) + ")";
    sqldb::Statement insert(*db, sql);
    const QString ingredient = QStringLiteral("Un, şeker, tuz, maya, su ve katkı maddeleri");
    for (int i = 1; i <= count; ++i) {
        const QString plu = QString::number(i - 1).rightJustified(5); // PLU 0 to 99999
        QVariantList row{plu, "Beyaz peynir " + plu, "Tam yağlı", " 1", QString::number(i).rightJustified(6),
                         "  1250", "  7", "  1", "  250", " 1", " 0", "1", " 0"};
        for (int k = 0; k < 10; ++k)
            row << ingredient;
        row << "  0" << "O";
        insert.bind(row);
        insert.step();
        insert.reset();
    }
    transaction.commit();
}

void BM_BulkInsert100k(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        NewOpenDatabase("insert.mdb");
        state.ResumeTiming();
        InsertItems(kItems);
    }
    state.counters["rows/s"] = benchmark::Counter(double(kItems) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_Snapshot100k(benchmark::State& state)
{
    NewOpenDatabase("snapshot.mdb");
    InsertItems(kItems);
    for (auto _ : state) {
        auto rs = OpenRecordset("SELECT * FROM ItemMaster ORDER BY cPluNumb");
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
    state.counters["MB"] = double(QFile(DbPath).size()) / 1e6;
    for (auto _ : state) {
        CloseDatabase();
        CompactDatabase();
        if (!DbOpen)
            state.SkipWithError("compaction failed");
    }
}

BENCHMARK(BM_BulkInsert100k)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Snapshot100k)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Compact100k)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qputenv("QEL51_HOME", Home().path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (Home().path() + "/config").toLocal8Bit());
    QDir().mkpath(Home().path() + "/DATA");
    SilentSeam seam;
    SetSeam(&seam);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (DbOpen)
        CloseDatabase();
    SetSeam(nullptr);
    return 0;
}
