#pragma once
// PLU Data Select Send(PC => Scale): lists every PLU item with its send
// mark, lets the operator mark and unmark items, and sends the marked items
// to the scale on the serial port.
#include "serial/SerialWindow.h"

#include <QByteArray>
#include <QStringList>
#include <array>
#include <memory>

class PendingItemMarks;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class Recordset;
class SpreadGrid;

class frmSendSelect : public SerialTransferWindow {
    Q_OBJECT
public:
    explicit frmSendSelect(QWidget* parent = nullptr);
    ~frmSendSelect() override;

    SpreadGrid& Grid() { return *vaItemList; }
    int RowCount() const { return m_nRowCount; }
    int CurrentRow() const { return m_nCurrentRow; }

    // Fills the grid from ItemMaster in the chosen order.
    void LoadItemList();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void cmdYMark_Click();
    void cmdNMark_Click();
    void cmdAllYMark_Click();
    void cmdAllNMark_Click();
    void cmdSend_Click();
    void cmdCancel_Click();
    void vaItemList_Click(int col, int row);
    void vaItemList_DblClick(int col, int row);
    void MarkCurrentRow(const QString& mark);
    void MarkEveryItem(const QString& mark);
    long PluOfRow(int row) const;
    void SetBrowsing(bool browsing);
    void ShowProgress();
    void EndReady();
    void EndRefused();
    void ReleaseTransferData() override;

    void OnStart() override;
    void OnStartFailed() override;
    void OnReply(const QByteArray& bytes) override;
    void OnFinished() override;
    void OnTimedOut() override;

    QPushButton* cmdAllYMark;
    QPushButton* cmdAllNMark;
    QPushButton* cmdYMark;
    QPushButton* cmdNMark;
    QPushButton* cmdSend;
    QPushButton* cmdCancel;
    SpreadGrid* vaItemList;
    PendingItemMarks* m_marks; // All Select and All Clear, stored after the click
    std::array<QRadioButton*, 3> optOrder{};
    QProgressBar* ProgressBar1;
    std::array<QLabel*, 6> Label2{};

    std::unique_ptr<Recordset> m_rsSend; // the marked items taken by Send
    int m_nRowCount = 0;
    int m_nCurrentRow = 1;
    int m_nSendCount = 0;
    RecordSendSteps m_sendSteps;
    bool m_bFollowsActivation = false;
};
