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

class AppError;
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
    int FirstKindFrom(int kind) const;
    void BeginKind(int kind);
    void NextKindOrEnd();
    void SendNextRecord();
    void ShowProgress();
    void EndRefused(const QString& secondLine);
    void EndFailed(const AppError& why);
    void EndSetUpFailed();
    void EndReady();

    // SerialConversationClient
    void OnStart() override;
    void OnStartFailed() override;
    void OnReply(const QByteArray& bytes) override;
    void OnFinished() override;
    void OnTimedOut() override;

    QCheckBox* speedKeyCheck;
    QComboBox* formatNumberBox;
    QLabel* Label3;
    QProgressBar* ProgressBar1;
    std::array<QLabel*, 6> Label2{};
    QPushButton* sendButton;
    QPushButton* cancelButton;

    RecordSendSteps sendSteps_;
    int currentKind_ = 0;
    std::array<bool, kKinds> kindChosen_{};
    std::array<int, kKinds> kindCounts_{};
    const std::array<QString, kKinds> kindNames_;
    std::array<std::unique_ptr<Recordset>, kKinds> kindItems_;
};
