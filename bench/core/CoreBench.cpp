// The routines a transfer goes through: the settings it keeps and reads
// (the scale version a version query stores, the resend limit read at every
// start), the byte cuts of every record's fields, and an INI read.
#include "core/ByteText.h"
#include "core/CodePage.h"
#include "core/IniFile.h"
#include "core/Settings.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QTemporaryDir& scratch()
{
    static QTemporaryDir dir;
    return dir;
}

void SettingsSaveAndRead(benchmark::State& state)
{
    int i = 0;
    for (auto _ : state) {
        // Each pass stores a value that differs from the one before: odd i stores "TV-50 V1.02"
        // and even i stores "TV-50 V1.03". The read-back and ResendLimit both follow that save.
        SaveSetting("V50", "Version", (++i & 1) ? "TV-50 V1.02" : "TV-50 V1.03");
        benchmark::DoNotOptimize(GetSetting("V50", "Version"));
        benchmark::DoNotOptimize(ResendLimit());
    }
}
BENCHMARK(SettingsSaveAndRead);

// The code page is set once, outside the timed loop, so every cut in the loop runs under that
// page. The two captures put the same three cuts under a single-byte page and under a multi-byte
// one.
void ByteCuts(benchmark::State& state, const char* page, const QString& text)
{
    SetCodePageName(page);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ByteLeft(text, 28));
        benchmark::DoNotOptimize(ByteMid(text, 3, 20));
        benchmark::DoNotOptimize(ByteLen(text));
    }
    // Runs after the loop, so the next capture, which sets another page, starts from a fresh
    // cache.
    ResetCodePageCache();
}
BENCHMARK_CAPTURE(ByteCuts, turkish, "WINDOWS-1254",
                  QString::fromUtf8("KA\xC5\x9E" "AR PEYN\xC4\xB0R\xC4\xB0 TAM YA\xC4\x9ELI 1 KG ABCDEFGHIJ"));
BENCHMARK_CAPTURE(ByteCuts, korean, "CP949",
                  QString::fromUtf8("\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4 ABC \xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4 "
                                    "1234 \xED\x95\x9C\xEA\xB5\xAD"));

void IniRead(benchmark::State& state)
{
    // Twenty keys, Field00 to Field19, are written once before timing. arg(k, 2, 10, '0') pads to
    // two digits, so k = 7 gives "Field07". The loop then reads the last key written.
    const QString ini = scratch().path() + "/Qel.ini";
    for (int k = 0; k < 20; ++k)
        WriteIni("Excel Format", QString("Field%1").arg(k, 2, 10, QLatin1Char('0')), "PLU No.", ini);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadIni("Excel Format", "Field19", ini));
}
BENCHMARK(IniRead);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Points the config home at the scratch directory before any benchmark runs, so the stored
    // settings and the INI file stay inside it.
    qputenv("XDG_CONFIG_HOME", scratch().path().toLocal8Bit());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Runs after every benchmark and before the application and the scratch directory are
    // destroyed.
    CloseSettings();
    return 0;
}
