/*
 * Provides desktop measures: a wait that keeps window events running, conversions between twips
 * and pixels at the logical DPI of a widget's screen, and widening a window so its bold title
 * fits.
 */
#include "core/Desktop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QThread>
#include <QWidget>

void Delay(double seconds)
{
    // A monotonic clock: a wait across midnight (or a clock change) ends on time.
    QElapsedTimer clock;
    clock.start();
    // The loop runs at least once, so a zero or negative wait still handles pending events once.
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QThread::msleep(1);
    } while (static_cast<double>(clock.nsecsElapsed()) / 1e9 < seconds);
}

namespace {
double logicalDpi(const QWidget* widget)
{
    QScreen* screen = widget ? widget->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // With no screen at all, 96 DPI is assumed; at 96 DPI, 1440 twips give 96 pixels.
    return screen ? screen->logicalDotsPerInch() : 96.0;
}
} // namespace

int TwipsToPixels(double twips, const QWidget* widget)
{
    return qRound(twips * logicalDpi(widget) / 1440.0);
}

double PixelsToTwips(int pixels, const QWidget* widget)
{
    return pixels * 1440.0 / logicalDpi(widget);
}

void WidenForTitle(QWidget* window)
{
    QFont font = window->font();
    font.setBold(true);
    const int button = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
    // Four title-bar heights of room are added beside the measured title width.
    const int needed = QFontMetrics(font).horizontalAdvance(window->windowTitle()) + 4 * button;
    const QSize hint = window->sizeHint();
    if (needed > hint.width())
        window->resize(needed, hint.height());
}
