#pragma once
// Measures and waits of the desktop the program runs on.
#include <QList>
#include <QMargins>
#include <QRect>

#include <optional>

class QWidget;

// Waits while window events keep running. Never used by transfer code,
// which is driven by timers instead.
void Delay(double seconds);

// Window measures of the program are in twips (1/1440 inch); they convert
// at the logical DPI of the widget's screen (the primary one without widget).
int TwipsToPixels(double twips, const QWidget* widget = nullptr);
double PixelsToTwips(int pixels, const QWidget* widget = nullptr);

// What a top-level window may take of a screen: the screen less the
// desktop's panels, and the title bar and borders that the window manager
// puts around the window. A window's frame is QRect(pos(), size() grown by
// frame): pos() is where the frame begins.
struct ScreenRoom {
    QRect freeArea;
    QMargins frame;
};

// The room on the screen that holds the window's middle (the primary
// screen when none does). The frame is the window manager's own once it has
// told it; before that (not shown yet, or a manager that tells late) an
// allowance as large as the usual title bars, so that the first showing fits.
ScreenRoom RoomOf(const QWidget& window);
// Every screen's free area, the primary screen's first.
QList<QRect> FreeAreas();

// A desktop of given screens and frame in place of the platform's (tests:
// a laptop screen with a panel under the headless platform, which has
// neither panels nor frames). nullopt gives the platform's back.
struct DesktopStandIn {
    QList<QRect> freeAreas; // the primary first
    QMargins frame;
};
void SetDesktopStandIn(const std::optional<DesktopStandIn>& desktop);

// The width a top-level window needs for the desktop's title bar to show
// its title whole: the title in the bar's bold font beside the window's
// icon and the manager's buttons.
int TitleBarWidth(const QWidget& window);
// Widens a top-level window whose title the desktop's title bar would cut;
// its height stays what its layout asks. Every dialog of the program gets
// this as it is shown (message boxes and the desktop's file dialogs too):
// the desktop watches the showing of each one, so no dialog calls it.
void WidenForTitle(QWidget* window);
