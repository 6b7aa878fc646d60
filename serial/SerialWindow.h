#pragma once
// Small helpers shared by the serial transfer windows.
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

// Locks or unlocks the main window's commands while a transfer runs.
void SetMainMenusEnabled(bool enable);
// Panel 3 of the main window's status bar (the scale version).
void ShowScaleVersionInStatusBar(const QString& version);
// Closes a child window: its MDI frame when it has one, else itself.
void UnloadWindow(QWidget* window);
// The two lines of one message box, CR LF between them.
QString TwoLines(const QString& first, const QString& second);

QPushButton* MakeButton(QWidget* parent, const QString& name, const QString& caption, const QString& toolTip);
QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& caption);

// A text read as a number the way the windows read entries and cells:
// leading blanks skipped, then an optional sign and digits; 0 without any.
long ValOf(const QString& text);

class Recordset;
// Clears the send mark of every item of the set (by its cPluNumb), in
// statements of a bounded number of parameters. False when one failed.
bool ClearItemMarks(Recordset& items);
