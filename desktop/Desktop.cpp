#include "desktop/Desktop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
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

namespace {

std::optional<DesktopStandIn>& standIn()
{
    static std::optional<DesktopStandIn> desktop;
    return desktop;
}

// Title bars of the common window managers are up to two lines of the
// desktop's font high; borders a few pixels.
QMargins frameAllowance()
{
    const int line = QFontMetrics(QGuiApplication::font()).height();
    return QMargins(4, 2 * line + 4, 4, 4);
}

QMargins reportedFrame(const QWidget& window)
{
    if (!window.isWindow() || !window.isVisible() || (window.windowFlags() & Qt::FramelessWindowHint))
        return {};
    const QRect frame = window.frameGeometry();
    const QRect client = window.geometry();
    return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                    frame.bottom() - client.bottom());
}

QRect areaHolding(const QList<QRect>& areas, const QPoint& point)
{
    for (const QRect& area : areas)
        if (area.contains(point))
            return area;
    return areas.isEmpty() ? QRect() : areas.front();
}

} // namespace

ScreenRoom RoomOf(const QWidget& window)
{
    const QPoint middle = window.frameGeometry().center();
    if (const auto& desktop = standIn())
        return {areaHolding(desktop->freeAreas, middle), desktop->frame};
    QScreen* screen = QGuiApplication::screenAt(middle);
    if (!screen)
        screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    ScreenRoom room;
    if (screen)
        room.freeArea = screen->availableGeometry();
    if (window.windowFlags() & Qt::FramelessWindowHint)
        return room;
    const QMargins told = reportedFrame(window);
    room.frame = told.isNull() ? frameAllowance() : told;
    return room;
}

QList<QRect> FreeAreas()
{
    if (const auto& desktop = standIn())
        return desktop->freeAreas;
    QList<QRect> areas;
    if (QScreen* primary = QGuiApplication::primaryScreen())
        areas << primary->availableGeometry();
    for (QScreen* screen : QGuiApplication::screens())
        if (screen != QGuiApplication::primaryScreen())
            areas << screen->availableGeometry();
    return areas;
}

void SetDesktopStandIn(const std::optional<DesktopStandIn>& desktop)
{
    standIn() = desktop;
}

void WidenForTitle(QWidget* window)
{
    QFont font = window->font();
    font.setBold(true);
    const int button = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
    const int needed = QFontMetrics(font).horizontalAdvance(window->windowTitle()) + 4 * button;
    const QSize hint = window->sizeHint();
    if (needed > hint.width())
        window->resize(needed, hint.height());
}
