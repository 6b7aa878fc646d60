#pragma once
// The small pieces the child windows of every folder are built from: named
// buttons, labels and panels, the usage panel, and what a transfer window
// does to the main window (its commands, its status bar) and to itself when
// it closes.
#include <QString>
#include <QWidget>

class QAbstractButton;
class QFrame;
class QLabel;
class QIcon;
class QPushButton;
class QToolButton;

// A widget made of its caption, named (a label, a check box, an option, a
// group box).
template <class Widget>
Widget* MakeCaptioned(QWidget* parent, const QString& name, const QString& caption)
{
    auto* widget = new Widget(caption, parent);
    widget->setObjectName(name);
    return widget;
}

QPushButton* MakeButton(QWidget* parent, const QString& name, const QString& caption,
                        const QString& toolTip = QString());
QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& caption);
// A button of a command bar: its icon over its caption, every such button of
// one width (room for ten average characters) unless its caption needs more.
QToolButton* MakeBarButton(QWidget* parent, const QString& name, const QString& caption, const QString& toolTip,
                           const QIcon& icon);
// A framed panel of a window.
QFrame* MakePanel(QWidget* parent, const QString& name);
// The framed panel "panDiscription" that tells how to use the window: the
// text in a label at its top left.
QFrame* MakeUsagePanel(QWidget* parent, const QString& labelName, const QString& text, QLabel*& label);

// Panel 3 of the main window's status bar (the scale version).
void ShowScaleVersionInStatusBar(const QString& version);
// Closes a child window: its MDI frame when it has one, else itself.
void UnloadWindow(QWidget* window);
// Ctrl+S anywhere in window clicks its Save button, when enabled: the focus
// goes to the button first, so that the box being typed in is left (and its
// leave handling runs) as with a click of the mouse.
void SaveOnCtrlS(QWidget* window, QAbstractButton* save);
// Escape anywhere in window clicks its Cancel button, when enabled, so an
// entry is given up from the keyboard as a dialog is.
void CancelOnEscape(QWidget* window, QAbstractButton* cancel);
