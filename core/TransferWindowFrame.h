#pragma once
// The frame of every transfer child window, serial or networked: the
// command bar "picCmdBotton" on top of the window's panel, the window gone
// when it closes, and the main window's commands given back when it closes
// in the middle of a transfer. What carries the transfer (a conversation
// over the port or over the network) belongs to the window built on it,
// which says through TransferUnderWay and StopTransfer whether one runs and
// how it stops.
#include <QList>
#include <QString>
#include <QWidget>

class QCloseEvent;
class QFrame;
class QPushButton;

class TransferWindowFrame : public QWidget {
    Q_OBJECT
protected:
    // name: the window's objectName.
    TransferWindowFrame(QWidget* parent, const QString& name, const QString& title);

    void closeEvent(QCloseEvent* event) override;

    // Whether a transfer is still going, and its stop at once.
    virtual bool TransferUnderWay() const = 0;
    virtual void StopTransfer() = 0;
    // What the window holds for a transfer and lets go of when it closes or
    // is cancelled (the record sets of a send).
    virtual void ReleaseTransferData() {}

    // Cancel: stops the transfer, gives the commands back, lets go of the
    // transfer's data and closes the window.
    void CancelAndUnload();

    // A button of the command bar, and its "Cancel" button "cmdCancel".
    QPushButton* MakeCommandButton(const QString& name, const QString& caption, const QString& toolTip);
    QPushButton* MakeCancelButton();
    QWidget* CommandBar() const { return picCmdBotton_; }
    // The panel "SSPanel1" that holds the window's controls.
    QFrame* MakeMainPanel();
    // The widgets left to right in the command bar (a null entry stands for
    // the gap between two groups of buttons), the panel below it filling the
    // rest of the window.
    void LayOutWindow(const QList<QWidget*>& barWidgets, QWidget* panel);

private:
    QWidget* picCmdBotton_;
};
