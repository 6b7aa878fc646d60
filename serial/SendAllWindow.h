#pragma once
// Send Data(PC => Scale): downloads the checked kinds of master data (PLU
// items, all or a range, one speed key layout, the store name, the groups,
// the operators) to the scale on the serial port, kind after kind.
#include "serial/SerialWindow.h"
#include "widgets/SendDataChoices.h"

#include <QByteArray>
#include <QStringList>
#include <array>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class Recordset;

class SendAllWindow : public SerialTransferWindow, private PluRangeChoice, private NameKindChoice {
    Q_OBJECT
public:
    static constexpr int kKinds = 5;

    explicit SendAllWindow(QWidget* parent = nullptr);
    ~SendAllWindow() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onSendClicked();
    void onCancelClicked();
    void UpdateRangeFields();
    void RightAlignRange(QLineEdit* edit);

    bool OpenKindRecords();
    void ReleaseRecords();
    void ReleaseTransferData() override { ReleaseRecords(); }
    std::vector<conversation::RecordKind> ConversationKinds();
    conversation::BuiltRecord BuildRecord(int dataKind, int index);
    void ShowKind(int dataKind);
    void ShowProgress(int current, int total);
    void EndCompleted();
    void EndRefused(const QString& secondLine);
    void EndFailed();
    void EndTimedOut();
    void EndSetUpFailed();
    void EndReady();

    void OnEvent(const conversation::Output& event) override;
    void OnStartFailed() override;

    QCheckBox* speedKeyCheck;
    QComboBox* formatNumberBox;
    QLabel* kindLabel;
    SendProgress progress;
    QPushButton* sendButton;
    QPushButton* cancelButton;

    std::vector<int> sentKinds_; // the data kinds of the conversation's kinds
    std::array<bool, kKinds> kindChosen_{};
    std::array<int, kKinds> kindCounts_{};
    const std::array<QString, kKinds> kindNames_;
    std::array<std::unique_ptr<Recordset>, kKinds> kindItems_;
};
