#pragma once
// What the benchmarks share: a quiet seam, a temporary program folder, a
// new open database, a shop's database filled with made-up records, and a
// main() that runs the window benchmarks headless.
#include "db/Session.h"
#include "desktop/Seam.h"

#include <QString>
#include <QTemporaryDir>
#include <QVariantList>
#include <benchmark/benchmark.h>
#include <functional>
#include <string>

// Answers every box with OK and shows nothing, so no benchmark waits on a
// window. The boxes it prints to stderr tell why a figure is off.
class SilentSeam : public DialogSeam {
public:
    enum class Print { Errors, Everything };
    explicit SilentSeam(Print print = Print::Errors) : print_(print) {}

    int messageBox(const QString& text, MsgButtons, MsgIcon, const QString&) override;
    QString openFileName(const FileDialogRequest&) override { return {}; }
    QString saveFileName(const FileDialogRequest&) override { return {}; }
    bool chooseColor(QColor&, const QString&) override { return false; }
    bool chooseFont(QFont&, const QString&) override { return false; }
    bool choosePrinter(QPrinter&) override { return false; }
    int execModal(QDialog&) override { return 0; }
    void beep() override {}

private:
    Print print_;
};

// The benchmark's program folder: temporary, removed at exit.
QTemporaryDir& BenchHome();

// Makes BenchHome() the program folder ($QEL51_HOME, with its "DATA"
// folder) and keeps the settings of the run inside it.
void UseBenchHome();

// The open database of the benchmarks that run without a main window.
Session& BenchSession();

// A new, empty database file of that name in the program's "DATA" folder,
// connected as the open database of session; aborts when it cannot be
// opened, as no figure means anything then.
void NewOpenDatabase(const QString& name, Session& session = BenchSession());

// Inserts items 1 to count into ItemMaster through one prepared statement in
// one transaction. row(i) gives item i's 25 values: cPluNumb to cImageNo,
// the ten cIngre, cDepartC and cSelectF.
void InsertItemRows(int count, const std::function<QVariantList(int)>& row);

// Runs the benchmarks the command line chooses, then closes the database
// they left open in BenchSession().
void RunBenchmarksAndCloseDatabase(int& argc, char** argv);

// How much of each kind of record FillShop stores.
struct ShopSize {
    int items = 0;
    int keys = 0; // on key sheet 01
    int groups = 0;
    int operators = 0;
};

// Stores items 1 to size.items (all marked for sending), the keys, groups
// and operators, and the store name in the open database.
void FillShop(const ShopSize& size);

// The benchmarks' main(): a QApplication named like the program, offscreen
// unless a platform is chosen.
int RunWindowBenchmarks(int argc, char** argv);

// The main() of benchmarks on a database file in the program's windows:
// offscreen unless a platform is chosen, the program's name, the quiet
// seam, BenchHome() as the program folder, a new open database of that name
// that setUp fills; the benchmarks report through reporter; tearDown (which
// closes a key database it opened), then the database is closed. The
// database opens in the session that session gives once the application
// is made (the main window's, where the benchmarks open windows).
int RunDatabaseWindowBenchmarks(int argc, char** argv, const QString& database, const std::function<void()>& setUp,
                                benchmark::BenchmarkReporter& reporter, const std::function<void()>& tearDown = {},
                                const std::function<Session&()>& session = BenchSession);

// Lets the window's posted events, deferred deletes included, run out.
void Settle();

// The console report, then one line of its own per run: print(name, ms),
// the run's real time in milliseconds.
class FigureReporter : public benchmark::ConsoleReporter {
public:
    explicit FigureReporter(std::function<void(const std::string& name, double ms)> print) : print_(std::move(print)) {}
    void ReportRuns(const std::vector<Run>& runs) override;

private:
    std::function<void(const std::string&, double)> print_;
};

// "<what>: <ms> ms (goal <= <goal> ms) OK", or "OVER GOAL".
void PrintBesideGoal(const std::string& what, double ms, double goalMs);
