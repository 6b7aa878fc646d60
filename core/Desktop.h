#pragma once
// Measures and waits of the desktop the program runs on.
class QWidget;

// Waits while window events keep running. Never used by transfer code,
// which is driven by timers instead.
void Delay(double seconds);

// Window measures of the program are in twips (1/1440 inch); they convert
// at the logical DPI of the widget's screen (the primary one without widget).
int TwipsToPixels(double twips, const QWidget* widget = nullptr);
double PixelsToTwips(int pixels, const QWidget* widget = nullptr);

// Widens a top-level window whose title the desktop's title bar would cut:
// the bold title beside the window's icon and its buttons. Called once the
// window's layout is built, so its height stays what the layout asks.
void WidenForTitle(QWidget* window);
