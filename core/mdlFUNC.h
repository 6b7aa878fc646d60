#pragma once
// Common routines used by every window and module of the program.
#include <QString>
#include <cstdint>
#include <exception>

class AppError;

// The common error box: "<Error>", the description and "Number : n" on
// three lines joined by CR LF, after a beep; critical icon, title
// "Ulmar Scale"; nothing for the cancel error 32755.
void ShowErrorMessage(const AppError& err);
void ShowErrorMessage(int number, const QString& description);
// For a catch (...) or a std::exception that is not an AppError.
void ShowErrorMessage(const std::exception& err);

// Byte routines: lengths and cuts in bytes of the configured code page,
// 1-based; a cut two-byte character becomes one space. Counts past 32767
// throw AppError(ErrNo::Overflow).
int16_t ByteLen(const QString& text);
int16_t DbcsBoundary(const QString& text, int n);
QString ByteLeft(const QString& text, int n);
QString ByteMid(const QString& text, int start, int length);
QString ByteRight(const QString& text, int n);

QString RemoveSpaces(const QString& text);
// Blanks off both ends; tabs and line breaks stay.
QString TrimBlanks(const QString& text);
QString SqueezeRightAlign(const QString& text);
QString DotsToUnderscores(const QString& text);
// A text read as a number the way the windows read entries and cells:
// leading blanks skipped, then an optional sign and digits; 0 without any.
long ValOf(const QString& text);
// The two lines of one message box, CR LF between them.
QString TwoLines(const QString& first, const QString& second);

// Waits while window events keep running. Never used by transfer code,
// which is driven by timers instead.
void Delay(double seconds);

// ---- Start-up, child-window switcher and menus (with frmMAIN) ----

// The child-window code last passed to OpenChildForm; 0 after the main
// window loads.
extern int16_t CurrentChild;

// The start-up sequence. Returns true when the main window is shown and the
// program should run its event loop; false when it must end (second
// instance, start-up failure already reported).
bool Main();
// False when another instance of the program runs (its message shown);
// otherwise this process holds the instance lock until it ends.
bool CheckPrevInstance();
// The instance lock file in the user's runtime folder.
QString InstanceLockPath();
// Drops this process's instance lock (tests, orderly end).
void ReleaseInstanceLock();

// Closes the open child window and opens the one of the code (101 and 102:
// open and compact the database). A code that names no child window, or
// whose window is not registered, opens nothing. False after a failure
// (already reported).
bool OpenChildForm(int code);
// Enables or disables the 22 menu commands of the main window.
void EnableMainMenus(bool enable);
// Shows or hides the menu entries of a code (0: all, visible only).
void SetMenuVisible(int code, bool visible);

// Window measures of the program are in twips (1/1440 inch); they convert
// at the logical DPI of the widget's screen (the primary one without widget).
class QWidget;
int TwipsToPixels(double twips, const QWidget* widget = nullptr);
double PixelsToTwips(int pixels, const QWidget* widget = nullptr);
