// The item editor on a real encrypted file of 100,000 items, inside the
// main window as the program shows it (headless):
//   open     the editor through its menu command, list filled and painted
//            (goal 0.3 s, and at most 50 MB more memory than before);
//   scroll   to the last row and paint it;
//   reorder  by "Commodity-1" and back to "PLU No." (goal 0.3 s each);
//   look-up  of one item by its PLU number, as leaving the PLU box runs it.
#include "core/ProgramSettings.h"
#include "db/DataAccess.h"
#include "db/DatabaseFile.h"
#include "desktop/ReportedDataAccess.h"
#include "editors/EditorForms.h"
#include "editors/ListEditor.h"
#include "mainwindow/MainWindow.h"
#include "support/BenchSupport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QRadioButton>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <malloc.h>
#include <unistd.h>

namespace {

constexpr int kItems = 100000;
constexpr double kOpenGoalSeconds = 0.3;
constexpr double kReorderGoalSeconds = 0.3;
constexpr double kExtraMemoryGoalMB = 50;

double ResidentMB()
{
    long pages = 0;
    long resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / 1e6;
}

void FillItems()
{
    InsertItemRows(kItems, [](int i) {
        const QString plu = QString::number(i).rightJustified(5).right(5);
        // Names in another order than the numbers, so the re-order moves rows.
        QVariantList row{plu, QStringLiteral("Item %1").arg((i * 7919) % kItems, 6, 10, QChar('0')), "Tam yağlı", " 1",
                         QString::number(i).rightJustified(6), "  1250", "  7", "  0", "  250", " 0", " 0", "0", " 0"};
        for (int k = 0; k < 10; ++k)
            row << QStringLiteral("Un, şeker, tuz, maya, su ve katkı maddeleri");
        row << "  0" << " ";
        return row;
    });
}

MainWindow* SharedMainWindow()
{
    static MainWindow* main = [] {
        auto* m = new MainWindow;
        m->Load();
        m->resize(1280, 900);
        m->show();
        return m;
    }();
    return main;
}

ListEditor* OpenItemEditor()
{
    SharedMainWindow()->MenuAction("mnu_Input_Item")->trigger();
    Settle(); // laid out and painted
    return qobject_cast<ListEditor*>(SharedMainWindow()->ChildWindow());
}

void ReportGoal(benchmark::State& state, double goalSeconds)
{
    state.counters["goal_s"] = goalSeconds;
}

void BM_OpenItemEditor100k(benchmark::State& state)
{
    double worstExtra = 0;
    double retained = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SharedMainWindow()->CloseChildWindow();
        Settle();
        const double before = ResidentMB();
        state.ResumeTiming();
        ListEditor* editor = OpenItemEditor();
        state.PauseTiming();
        if (!editor || editor->RowCount() != kItems)
            state.SkipWithError("the list is incomplete");
        worstExtra = std::max(worstExtra, ResidentMB() - before);
        // What stays once the freed blocks go back to the system: the open
        // editor's own share, without the peak of filling it.
        malloc_trim(0);
        retained = std::max(retained, ResidentMB() - before);
        state.ResumeTiming();
    }
    ReportGoal(state, kOpenGoalSeconds);
    state.counters["extra_MB"] = worstExtra;
    state.counters["kept_MB"] = retained;
    state.counters["goal_MB"] = kExtraMemoryGoalMB;
}

void BM_ScrollToEnd100k(benchmark::State& state)
{
    ListEditor* editor = OpenItemEditor();
    for (auto _ : state) {
        editor->Grid()->scrollToTop();
        Settle();
        editor->Grid()->scrollToBottom();
        Settle();
    }
}

void BM_Reorder100k(benchmark::State& state)
{
    ListEditor* editor = OpenItemEditor();
    auto* byName = editor->findChild<QRadioButton*>("optOrder_1");
    auto* byPlu = editor->findChild<QRadioButton*>("optOrder_0");
    bool toName = true;
    for (auto _ : state) {
        (toName ? byName : byPlu)->click();
        Settle();
        toName = !toName;
    }
    ReportGoal(state, kReorderGoalSeconds);
}

// What leaving the PLU box with a new number costs: one look-up by key.
void BM_PluLookUp100k(benchmark::State& state)
{
    int plu = 1;
    for (auto _ : state) {
        auto rs = OpenRecordset("SELECT * FROM ItemMaster WHERE cPluNumb = ?",
                                {QString::number(plu).rightJustified(5)});
        if (!rs || rs->RecordCount() != 1)
            state.SkipWithError("not found");
        plu = plu % kItems + 7;
    }
}

BENCHMARK(BM_OpenItemEditor100k)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ScrollToEnd100k)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Reorder100k)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_PluLookUp100k)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    UseBenchHome();
    QApplication app(argc, argv);
    SilentSeam seam(SilentSeam::Print::Everything);
    SetSeam(&seam);
    Settings().communicationType = "TCP/IP";
    RegisterEditorForms();

    NewOpenDatabase("items.mdb", SharedMainWindow()->DbSession());
    FillItems();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SharedMainWindow()->CloseChildWindow();
    Settle();
    CloseDatabase(SharedMainWindow()->DbSession());
    SetSeam(nullptr);
    return 0;
}
