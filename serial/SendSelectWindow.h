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

class SendSelectWindow : public SerialTransferWindow {
    Q_OBJECT
public:
    explicit SendSelectWindow(QWidget* parent = nullptr);
    ~SendSelectWindow() override;

    SpreadGrid& Grid() { return *itemGrid; }
    int RowCount() const { return rowCount_; }
    int CurrentRow() const { return currentRow_; }

    // Fills the grid from ItemMaster in the chosen order.
    void LoadItemList();

protected:

private:
    void onMarkClicked();
    void onUnmarkClicked();
    void onAllSelectClicked();
    void onAllClearClicked();
    void onSendClicked();
    void onCancelClicked();
    void onItemGridClicked(int col, int row);
    void onItemGridDoubleClicked(int col, int row);
    void MarkCurrentRow(const QString& mark);
    void MarkEveryItem(const QString& mark);
    long PluOfRow(int row) const;
    void SetBrowsing(bool browsing);
    void ShowProgress(int current, int total);
    void EndReady();
    void EndCompleted();
    void EndRefused();
    void EndFailed();
    void EndTimedOut();
    void ReleaseTransferData() override;

    void OnEvent(const conversation::Output& event) override;
    void OnStartFailed() override;

    QPushButton* allSelectButton;
    QPushButton* allClearButton;
    QPushButton* markButton;
    QPushButton* unmarkButton;
    QPushButton* sendButton;
    QPushButton* cancelButton;
    SpreadGrid* itemGrid;
    PendingItemMarks* marks_; // All Select and All Clear, stored after the click
    std::array<QRadioButton*, 3> orderButtons{};
    SendProgress progress;

    std::unique_ptr<Recordset> sendItems_; // the marked items taken by Send
    int rowCount_ = 0;
    int currentRow_ = 1;
    int sendCount_ = 0;
};
