#include "desktop/Desktop.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLayout>
#include <QMessageBox>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QThread>
#include <QWidget>

#include <algorithm>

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

int TitleBarWidth(const QWidget& window)
{
    QString title = window.windowTitle();
    title.remove(QStringLiteral("[*]"));
    if (title.isEmpty())
        return 0;
    // Managers draw the title in a bold font of about the program's size,
    // with the window menu icon on its left and minimise, maximise and close
    // on its right, each about as wide as the bar is high, and padding
    // around each of them and the title: room for five such buttons (a
    // common manager's default look takes four and a half).
    QFont font = window.font();
    font.setBold(true);
    const QFontMetrics metrics(font);
    const int button = std::max(window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window),
                                metrics.height() + 6);
    return metrics.horizontalAdvance(title) + 5 * button;
}

void WidenForTitle(QWidget* window)
{
    const int needed = TitleBarWidth(*window);
    if (auto* box = qobject_cast<QMessageBox*>(window)) {
        // A message box sizes itself as it is shown, to its layout's least
        // width: the row of its buttons, which spans the box, asks for the
        // title's room.
        auto* buttons = box->findChild<QDialogButtonBox*>();
        if (buttons && box->layout()) {
            const QMargins margins = box->layout()->contentsMargins();
            buttons->setMinimumWidth(std::max(buttons->minimumWidth(), needed - margins.left() - margins.right()));
        }
        return;
    }
    if (window->minimumWidth() < needed && window->maximumWidth() >= needed)
        window->setMinimumWidth(needed);
    if (window->width() < needed)
        window->resize(needed, window->isVisible() ? window->height() : window->sizeHint().height());
}

namespace {

// Sees every top-level dialog as it is about to show.
class TitleWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* dialog = qobject_cast<QDialog*>(watched);
            if (dialog && dialog->isWindow() && !(dialog->windowFlags() & Qt::FramelessWindowHint))
                WidenForTitle(dialog);
        }
        return false;
    }
};

void WatchDialogTitles()
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        qApp->installEventFilter(new TitleWatch(qApp));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(WatchDialogTitles)
