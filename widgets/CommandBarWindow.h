#pragma once
// A child window of the command bar pattern: the bar "picCmdBotton" of
// buttons on top, the window's panel below it filling the rest; the window
// is gone once it closes.
#include <QList>
#include <QString>
#include <QWidget>

class QFrame;
class QPushButton;

class CommandBarWindow : public QWidget {
    Q_OBJECT
protected:
    // name: the window's objectName.
    CommandBarWindow(QWidget* parent, const QString& name, const QString& title);

    // A button of the command bar, and its "Cancel" button "cmdCancel".
    QPushButton* MakeCommandButton(const QString& name, const QString& caption, const QString& toolTip);
    QPushButton* MakeCancelButton();
    QWidget* CommandBar() const { return commandBar_; }
    // The panel "SSPanel1" that holds the window's controls.
    QFrame* MakeMainPanel();
    // The widgets left to right in the command bar (a null entry stands for
    // the gap between two groups of buttons), the panel below it filling the
    // rest of the window.
    void LayOutWindow(const QList<QWidget*>& barWidgets, QWidget* panel);

private:
    QWidget* commandBar_;
};
