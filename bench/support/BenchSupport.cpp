/*
 * Gives the benchmark programs a world to run in: a temporary program folder set as the program's
 * home through environment variables, a fresh database file connected in a session, and shop
 * records made up in bulk. The two window runners build a QApplication, offscreen unless a
 * platform is already chosen, before any benchmark runs. RunDatabaseWindowBenchmarks also installs
 * SilentSeam so boxes print instead of waiting, and calls its steps in a fixed order: home,
 * application, seam, database, setUp, benchmarks, tearDown, close. FigureReporter and
 * PrintBesideGoal turn each run's time into milliseconds and set it beside a goal.
 */
#include "support/BenchSupport.h"

#include "db/DataAccess.h"
#include "db/DbSchema.h"
#include "db/KeyDatabase.h"
#include "db/SqlDb.h"
#include "desktop/ReportedDataAccess.h"

#include <QApplication>
#include <QDir>
#include <QStringList>
#include <QVariantList>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>

namespace {

// n right-justified in width characters, as the numbers stand in the tables.
QString Right(qint64 n, int width)
{
    // rightJustified does not cut, so a number wider than width stays whole: Right(7, 5) gives "
    // 7", Right(123456, 5) gives "123456".
    return QString::number(n).rightJustified(width, QLatin1Char(' '));
}

// The items go in a hundred to a statement: one statement each would make
// the filling, not the benchmark, the slow part.
void FillItems(int items)
{
    // With 250 items the chunks start at 1, 101 and 201, and the last one stops at 250 through the
    // inner bound; 0 items issue no statement.
    constexpr int kChunk = 100;
    for (int from = 1; from <= items; from += kChunk) {
        QStringList rows;
        QVariantList values;
        for (int plu = from; plu < from + kChunk && plu <= items; ++plu) {
            // Six placeholders per row, the other ten columns fixed; the six values below are
            // pushed in the same order, so both must change together.
            rows << QStringLiteral("(?, ?, ?, ' 1', ?, ?, '  3', '  0', '    5', ' 0', ' 0', '0', ' 0', ?, '  0', 'O')");
            // Item 42 gets cPluNumb "   42", cItmCode "    42" and cUnitPri "   142".
            values << Right(plu, 5) << QStringLiteral("ITEM NAME %1").arg(plu) << QStringLiteral("SECOND LINE")
                   << Right(plu, 6) << Right(100 + plu, 6) << QStringLiteral("INGREDIENTS OF %1").arg(plu);
        }
        ExecuteSql(QStringLiteral("INSERT INTO ItemMaster (cPluNumb, cItmNam1, cItmNam2, cGroupCo, cItmCode, cUnitPri, "
                                  "cShelfDt, cNativeC, cTareWei, cTitleNo, cShelfTm, cDatePrn, cImageNo, cIngre01, "
                                  "cDepartC, cSelectF) VALUES ") +
                       rows.join(QStringLiteral(", ")),
                   values);
    }
}

} // namespace

int SilentSeam::messageBox(const QString& text, MsgButtons, MsgIcon, const QString&)
{
    // Errors prints only texts that begin with "<Error>"; Everything prints every text with a
    // "message:" prefix.
    if (print_ == Print::Everything)
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
    else if (text.startsWith(QStringLiteral("<Error>")))
        std::fprintf(stderr, "%s\n", qPrintable(text));
    // The caller sees OK whatever buttons it asked for.
    return vbOK;
}

QTemporaryDir& BenchHome()
{
    // Made on the first call, so every call in a run gets the same folder; QTemporaryDir removes
    // it when it is destroyed at exit.
    static QTemporaryDir dir;
    return dir;
}

void UseBenchHome()
{
    qputenv("QEL51_HOME", BenchHome().path().toLocal8Bit());
    // The settings go to a config folder inside the temporary one, so a run neither reads nor
    // changes the user's own.
    qputenv("XDG_CONFIG_HOME", (BenchHome().path() + "/config").toLocal8Bit());
    // NewOpenDatabase creates its files under DATA, so the folder must exist first.
    QDir().mkpath(BenchHome().path() + "/DATA");
}

Session& BenchSession()
{
    // One session for every benchmark without a main window; RunBenchmarksAndCloseDatabase closes
    // whatever is left open in it.
    static Session session;
    return session;
}

void NewOpenDatabase(const QString& name, Session& session)
{
    // A session holds one open database, so any earlier one is closed before the path is changed.
    if (session.dbOpen)
        CloseDatabase(session);
    session.dbPath = BenchHome().path() + "/DATA/" + name;
    // Removing first makes each call start from an empty file, even when an earlier run left one
    // of the same name.
    sqldb::RemoveDatabaseFile(session.dbPath);
    sqldb::CreateDatabaseFile(session.dbPath, MainDbTables());
    if (ConnectDatabase(session) != "T")
        std::abort();
}

void InsertItemRows(int count, const std::function<QVariantList(int)>& row)
{
    auto db = MainDbConnection();
    // All rows go in under one transaction, committed once after the last insert.
    sqldb::Transaction transaction(*db);
    QString sql = "INSERT INTO ItemMaster (cPluNumb, cItmNam1, cItmNam2, cGroupCo, cItmCode, cUnitPri, cShelfDt, "
                  "cNativeC, cTareWei, cTitleNo, cShelfTm, cDatePrn, cImageNo";
    // arg(i, 2, 10, '0') pads to two digits: cIngre01 to cIngre10.
    for (int i = 1; i <= 10; ++i)
        sql += QStringLiteral(", cIngre%1").arg(i, 2, 10, QChar('0'));
    // One "?" plus 24 more gives 25 placeholders for the 13 + 10 + 2 columns, so row(i) must
    // return exactly 25 values.
    sql += ", cDepartC, cSelectF) VALUES (?" + QString(", ?").repeated(24) + ")";
    sqldb::Statement insert(*db, sql);
    for (int i = 1; i <= count; ++i) {
        insert.bind(row(i));
        insert.step();
        // Resetting after each step lets the one prepared statement run again with the next row's
        // values.
        insert.reset();
    }
    transaction.commit();
}

void RunBenchmarksAndCloseDatabase(int& argc, char** argv)
{
    // Initialize takes argc by address and can take out the flags it consumed.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (BenchSession().dbOpen)
        CloseDatabase(BenchSession());
}

void FillShop(const ShopSize& size)
{
    FillItems(size.items);
    for (int key = 1; key <= size.keys; ++key)
        ExecuteSql(QStringLiteral("INSERT INTO SpeedKey01 (cPreKeyN, cPrePluN, cPreItmN) VALUES (?, ?, ?)"),
                   {Right(key, 3), Right(key, 6), QStringLiteral("KEY")});
    for (int code = 1; code <= size.groups; ++code)
        ExecuteSql(QStringLiteral("INSERT INTO GroupName (cGroupCo, cGroupNa) VALUES (?, ?)"),
                   {Right(code, 2), QStringLiteral("GROUP %1").arg(code)});
    for (int code = 1; code <= size.operators; ++code)
        ExecuteSql(QStringLiteral("INSERT INTO OperatorName (cOperaCo, cOperaNa) VALUES (?, ?)"),
                   {Right(code, 2), QStringLiteral("OPER %1").arg(code)});
    ExecuteSql(QStringLiteral("INSERT INTO ShopName (cShopNa1, cShopNa2, cShopNa3) VALUES ('SHOP', 'STREET', '')"));
}

int RunWindowBenchmarks(int argc, char** argv)
{
    // An offscreen platform lets windows be made without a display; a platform set from outside
    // wins.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Qel51"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

int RunDatabaseWindowBenchmarks(int argc, char** argv, const QString& database, const std::function<void()>& setUp,
                                benchmark::BenchmarkReporter& reporter, const std::function<void()>& tearDown,
                                const std::function<Session&()>& session)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Must come before NewOpenDatabase, which builds its path from BenchHome() and writes under
    // DATA.
    UseBenchHome();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Qel51"));
    // The seam lives on this stack frame; SetSeam(nullptr) before returning keeps no pointer to it
    // alive.
    SilentSeam seam;
    SetSeam(&seam);
    // Asked only after the application exists, as the session may belong to a window made then.
    Session& open = session();
    NewOpenDatabase(database, open);
    // setUp fills the file just opened, before any benchmark reads it.
    setUp();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // tearDown may be empty; it runs while the database is still open.
    if (tearDown)
        tearDown();
    CloseDatabase(open);
    SetSeam(nullptr);
    return 0;
}

void Settle()
{
    // processEvents alone does not carry out deleteLater deletions here, so they are sent
    // explicitly; the second pass runs what those deletions posted.
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

void FigureReporter::ReportRuns(const std::vector<Run>& runs)
{
    ConsoleReporter::ReportRuns(runs);
    // The adjusted real time is in the run's unit; dividing by the unit's multiplier gives
    // seconds, times 1e3 gives ms: 2500 in microseconds is 2500 / 1e6 * 1e3 = 2.5 ms.
    for (const Run& run : runs)
        print_(run.benchmark_name(),
               run.GetAdjustedRealTime() * 1e3 / benchmark::GetTimeUnitMultiplier(run.time_unit));
}

void PrintBesideGoal(const std::string& what, double ms, double goalMs)
{
    // A figure equal to the goal counts as OK: 15.0 against 15 prints "OK", 15.04 prints "OVER
    // GOAL" though both show as 15.0.
    std::printf("%s: %.1f ms (goal <= %.0f ms) %s\n", what.c_str(), ms, goalMs, ms <= goalMs ? "OK" : "OVER GOAL");
}
