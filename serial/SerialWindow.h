#pragma once
// The frame and the small helpers shared by the serial transfer windows.
#include "serial/SerialConversation.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <array>
#include <memory>

class clsComm;
class QCloseEvent;
class QFrame;
class QGridLayout;
class QLabel;
class QProgressBar;
class QPushButton;

// A serial transfer child window: it owns the conversation, carries the
// command bar "picCmdBotton" on top of its panel, and, closed or destroyed
// in the middle of a transfer, stops the conversation and gives the main
// window's commands back. The window supplies the conversation's steps.
class SerialTransferWindow : public QWidget, protected SerialConversationClient {
    Q_OBJECT
public:
    ~SerialTransferWindow() override;

    SerialConversation& Conversation() { return *conv_; }

protected:
    // name: the window's objectName; timeoutEots: see SerialConversation.
    SerialTransferWindow(QWidget* parent, const QString& name, const QString& title, int timeoutEots);

    void closeEvent(QCloseEvent* event) override;

    // What the window holds for a transfer and lets go of when it closes or
    // is cancelled (the record sets of a send).
    virtual void ReleaseTransferData() {}

    // Cancel: stops the conversation, gives the commands back, lets go of
    // the transfer's data and closes the window.
    void CancelAndUnload();

    // A button of the command bar, and its "Cancel" button "cmdCancel".
    QPushButton* MakeCommandButton(const QString& name, const QString& caption, const QString& toolTip);
    QPushButton* MakeCancelButton();
    // The panel "SSPanel1" that holds the window's controls.
    QFrame* MakeMainPanel();
    // The buttons left to right in the command bar (a null entry stands for
    // the gap between two groups of buttons), the panel below it filling the
    // rest of the window.
    void LayOutWindow(const QList<QPushButton*>& buttons, QWidget* panel);

    std::unique_ptr<SerialConversation> conv_;

private:
    QWidget* picCmdBotton_;
};

// Locks or unlocks the main window's commands while a transfer runs.
void SetMainMenusEnabled(bool enable);
// Panel 3 of the main window's status bar (the scale version).
void ShowScaleVersionInStatusBar(const QString& version);
// Closes a child window: its MDI frame when it has one, else itself.
void UnloadWindow(QWidget* window);
// The two lines of one message box, CR LF between them.
QString TwoLines(const QString& first, const QString& second);

// The steps of a send of records that the send windows share: ENQ, ACK, a
// record, ACK, the next ENQ, ACK, ... The link object's m_nTotalCount is the
// number of records; its m_nCurrentCount counts the ENQs the scale accepted,
// so it is the index of the record to send next.
class RecordSendSteps {
public:
    enum class Next { AllSent, Record, Enq };

    // A send of total records begins; its first ENQ is on its way.
    void Start(clsComm& link, int total);
    // An ACK arrived: what is to be sent next.
    Next OnAck(clsComm& link);

private:
    bool afterEnq_ = false;
};

// The message of a port that could not be opened (or was found closed).
void ShowPortNotOpened();

// The progress labels of a send panel, "Label2_0".."Label2_5": "0%",
// "100 %", "Total : ", "Progress : " and the total and current counts.
std::array<QLabel*, 6> MakeProgressLabels(QWidget* panel);
// The progress bar "ProgressBar1" of a send panel, without a text.
QProgressBar* MakeProgressBar(QWidget* panel);
// Lays the progress out in a grid from a row on: "0%", the bar, "100 %";
// below them "Total : " and the total; below those "Progress : " and the
// current count.
void LayOutProgress(QGridLayout* grid, int row, QProgressBar* bar, const std::array<QLabel*, 6>& labels);

// A framed panel of a window.
QFrame* MakePanel(QWidget* parent, const QString& name);
// The framed panel "panDiscription" that tells how to use the window: the
// text in a label at its top left.
QFrame* MakeUsagePanel(QWidget* parent, const QString& labelName, const QString& text, QLabel*& label);

QPushButton* MakeButton(QWidget* parent, const QString& name, const QString& caption, const QString& toolTip);
QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& caption);

// A text read as a number the way the windows read entries and cells:
// leading blanks skipped, then an optional sign and digits; 0 without any.
long ValOf(const QString& text);

class Recordset;
// Clears the send mark of every item of the set (by its cPluNumb), in
// statements of a bounded number of parameters. False when one failed.
bool ClearItemMarks(Recordset& items);
