// Drawing and printing a 120-key sheet: every key with a caption, a look of
// its own and the background picture, on the screen's scale (render) and
// as a landscape PDF page at printer resolution (print). Goal: render under
// 50 ms per sheet.
#include "keysheet/KeySheetPainter.h"
#include "support/BenchSupport.h"

#include <QApplication>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

// Main compares this only against benchmarks whose name contains "Render".
constexpr double kRenderGoalMs = 50.0;

std::vector<SheetKey> FullKeys()
{
    // Every key differs in caption, PLU text, colours, font size or italics, so each key draws
    // with a look of its own.
    std::vector<SheetKey> keys(120);
    for (int i = 0; i < 120; ++i) {
        SheetKey& key = keys[std::size_t(i)];
        key.caption = QStringLiteral("ITEM %1 FRESH CHEESE").arg(i + 1);
        // The number is right-aligned in six places: i = 0 gives "   100".
        key.pluText = QStringLiteral("%1").arg(i + 100, 6);
        // The product scatters the colours across keys, and the mask keeps them within 24 bits.
        key.look.backColor = (i * 2654435) & 0xFFFFFF;
        // Odd keys get 0 and even keys get 16777215, the largest 24-bit value.
        key.look.textColor = i % 2 ? 0 : 16777215;
        // Font sizes cycle through 8, 9, 10 and 11.
        key.look.fontSize = 8 + i % 4;
        key.look.italic = i % 3 == 0;
        key.fromRow = true;
    }
    return keys;
}

// The drawing holds pointers to keys and background, so both must outlive it. Each caller keeps
// them as locals across its whole loop.
SheetDrawing Drawing(const std::vector<SheetKey>& keys, const QImage& background)
{
    SheetDrawing sheet;
    sheet.background = &background;
    sheet.keyCount = 120;
    sheet.keys = &keys;
    sheet.scaleText = QStringLiteral("192.168.100.200");
    sheet.drawScaleLabel = true;
    return sheet;
}


void BM_RenderSheet120(benchmark::State& state)
{
    const std::vector<SheetKey> keys = FullKeys();
    const QImage background = PlainSheetPicture(QSize(891, 410));
    // The print path scales by resolution / 1440, so sheet units are 1440 to the inch, and 96 /
    // 1440 = 1/15.
    const double scale = 1.0 / 15; // a 96 dpi screen
    // One image is reused by every iteration, and each pass paints over the last.
    QImage image(891, 410, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        PaintKeySheet(painter, Drawing(keys, background), scale);
        painter.end();
        // Keeps the painted pixels in use, so the painting counts as work.
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_PrintSheet120ToPdf(benchmark::State& state)
{
    const std::vector<SheetKey> keys = FullKeys();
    const QImage background = PlainSheetPicture(QSize(891, 410));
    QTemporaryDir dir;
    for (auto _ : state) {
        // A new printer each iteration writes and closes a complete PDF, overwriting the same file
        // each time.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.path() + QStringLiteral("/sheet.pdf"));
        printer.setPageOrientation(QPageLayout::Landscape);
        QPainter painter(&printer);
        // For example, a printer reporting 1200 dpi gives a scale of 1200 / 1440, about 0.83.
        PaintKeySheet(painter, Drawing(keys, background), printer.resolution() / 1440.0);
        painter.end();
    }
}

} // namespace

BENCHMARK(BM_RenderSheet120)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PrintSheet120ToPdf)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Each benchmark's time per sheet, the render beside its goal.
    FigureReporter reporter([](const std::string& name, double ms) {
        if (name.find("Render") != std::string::npos)
            PrintBesideGoal("render 120-key sheet, per sheet", ms, kRenderGoalMs);
        else
            std::printf("print 120-key sheet to PDF: %.2f ms per sheet\n", ms);
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
