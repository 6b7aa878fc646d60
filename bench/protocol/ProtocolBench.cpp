// How fast PLU records are built (both framings, every ingredient line
// full) and how fast received PLU frames are checked and read. Prints
// records per second ("records/s").
//
//   build-xxx/bench/protocol/protocol_bench
#include "core/CodePage.h"
#include "protocol/Builders.h"
#include "protocol/ReceivedRecords.h"

#include <QByteArray>
#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kItems = 100000;

// 100,000 items generated on the fly: every text fills its column (as the
// editors let it), Turkish letters among them, so each field is converted.
class FullItems : public RowSource {
public:
    FullItems()
    {
        const QString line = QStringLiteral("İÇİNDEKİLER: şeker, süt tozu, kakao yağı, fındık ezmesi, ");
        for (int n = 0; n < 10; ++n)
            ingredients_.push_back((QString::number(n) + line).left(56));
        name1_ = QStringLiteral("ÇİKOLATALI GOFRET ÜRÜN ADI 1 X").left(28);
        name2_ = QStringLiteral("ŞEKERLİ KREMALI ÖZEL SERİ 2 Y").left(28);
    }
    void MoveTo(int index) override { pos_ = index; }
    void MoveNext() override { ++pos_; }
    std::optional<QString> Value(const QString& column) const override
    {
        if (column.startsWith(QLatin1String("cIngre")))
            return ingredients_[column.mid(6).toInt() - 1];
        if (column == QLatin1String("cItmNam1"))
            return name1_;
        if (column == QLatin1String("cItmNam2"))
            return name2_;
        if (column == QLatin1String("cPluNumb"))
            return QString::number(pos_ % 99999 + 1).rightJustified(5);
        if (column == QLatin1String("cGroupCo"))
            return QStringLiteral(" 5");
        if (column == QLatin1String("cUnitPri"))
            return QStringLiteral("  1250");
        if (column == QLatin1String("cItmCode"))
            return QStringLiteral("000123");
        if (column == QLatin1String("cShelfDt"))
            return QStringLiteral("  7");
        if (column == QLatin1String("cTareWei"))
            return QStringLiteral("  015");
        return std::nullopt;
    }

private:
    int pos_ = 0;
    std::vector<QString> ingredients_;
    QString name1_, name2_;
};

void BuildAll(benchmark::State& state, bool network)
{
    FullItems items;
    BuiltFrame last;
    for (auto _ : state) {
        for (int i = 0; i < kItems; ++i) {
            last = network ? MakePluDataTCP(items, i) : MakePluData(items, i);
            benchmark::DoNotOptimize(last.frame.constData());
        }
    }
    if (!last)
        state.SkipWithError(last.error.description().toStdString().c_str());
    state.counters["records/s"] =
        benchmark::Counter(double(kItems) * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["bytes/record"] = last.frame.size();
}

void BM_BuildPluSerial(benchmark::State& state)
{
    BuildAll(state, false);
}
void BM_BuildPluNetwork(benchmark::State& state)
{
    BuildAll(state, true);
}

// Received frames: serial upload records "50" and network replies "16",
// made from the program's own records. The serial upload keeps the download
// layout; the network reply has the group behind the price and four bytes
// between its data and the ETX.
std::vector<QByteArray> ReceivedFrames(bool network)
{
    FullItems items;
    std::vector<QByteArray> frames;
    frames.reserve(kItems);
    for (int i = 0; i < kItems; ++i) {
        if (!network) {
            QByteArray frame = MakePluData(items, i).frame;
            frame[1] = '5';
            frames.push_back(frame);
        } else {
            const QByteArray sent = MakePluDataTCP(items, i).frame;  // STX, L, "02", "00", group, PLU, price, ...
            QByteArray frame = sent.left(4) + "16" + sent.mid(6, 2) + sent.mid(10, 16) + sent.mid(8, 2) +
                               sent.mid(26, sent.size() - 5 - 26);  // to the last data byte
            frame += " 123\x03";
            frames.push_back(frame);
        }
    }
    return frames;
}

void BM_ParsePluSerial(benchmark::State& state)
{
    const std::vector<QByteArray> frames = ReceivedFrames(false);
    for (auto _ : state) {
        for (const QByteArray& frame : frames) {
            if (!CheckSerialRecord(frame, frame.size() - 1, '5', '0'))
                state.SkipWithError("frame check failed");
            ReceivedPlu plu = ParseSerialPluRecord(frame);
            benchmark::DoNotOptimize(plu);
        }
    }
    state.counters["records/s"] =
        benchmark::Counter(double(kItems) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_ParsePluNetwork(benchmark::State& state)
{
    const std::vector<QByteArray> frames = ReceivedFrames(true);
    // The length field equals the frame's length up to its ETX less 11.
    if (FieldNumber(frames.front(), 1, 3) != frames.front().size() - 11)
        state.SkipWithError("reply frame length");
    for (auto _ : state) {
        for (const QByteArray& frame : frames) {
            ReceivedPlu plu = ParsePluReplyRecord(frame);
            benchmark::DoNotOptimize(plu);
        }
    }
    state.counters["records/s"] =
        benchmark::Counter(double(kItems) * state.iterations(), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_BuildPluSerial)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BuildPluNetwork)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ParsePluSerial)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ParsePluNetwork)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    SetCodePageName(QStringLiteral("WINDOWS-1254"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
