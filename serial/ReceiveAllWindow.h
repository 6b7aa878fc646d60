#pragma once
// Receive Data(Scale => PC): reads the checked kinds of master data (PLU
// items, speed keys, store name, groups, operators) back from the scale on
// the serial port into a database that the user opens or creates here.
#include "serial/SerialWindow.h"

#include <QByteArray>
#include <QString>
#include <array>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;

class ReceiveAllWindow : public SerialTransferWindow {
    Q_OBJECT
public:
    static constexpr int kKinds = 5;
    // A kind whose records keep failing is asked again at most this often.
    static constexpr int kMaxReasks = 3;

    explicit ReceiveAllWindow(QWidget* parent = nullptr);

    // True when bytes[start..crIndex] is a valid upload record of the kind
    // whose data hold at least the kind's fixed fields.
    static bool CheckRecord(const QByteArray& bytes, int start, int crIndex, int kind);

private:
    void onOpenDatabaseClicked();
    void onBackupClicked();
    void onCancelClicked();
    void SetReceiveButtons();
    void EndReady();
    void AskAgainAfterPause();
    void EndConversation(bool complete);

    void OnStart() override;
    void OnStartFailed() override;
    void OnReply(const QByteArray& bytes) override;
    void OnFinished() override;
    void OnTimedOut() override;

    void ScanRecord(const QByteArray& bytes);
    void EndOfKind();
    bool SaveRecord(const QByteArray& record, int kind);
    bool SavePluRecord(const QByteArray& record);
    bool SaveSpeedKeyRecord(const QByteArray& record);
    bool SaveShopRecord(const QByteArray& record);
    struct CodeNameTable;
    bool SaveCodeNameRecord(const QByteArray& record, const CodeNameTable& table);
    QString GetItemName(const QString& pluCharacters);
    void ShowProgress(const QString& text);
    // "Progress : [<kind name>]" and what follows it.
    void ShowKindProgress(int kind, const QString& rest);
    // The progress once a record of the current kind is stored under key.
    void ShowStoredProgress(const QString& key);

    QPushButton* openDatabaseButton;
    QPushButton* backupButton;
    QPushButton* cancelButton;
    QFrame* panProgress;
    std::array<QCheckBox*, kKinds> kindBoxes{};
    QComboBox* formatNumberBox;
    QLabel* progressLabel;
    QLabel* descriptionLabel;

    int currentKind_ = 0;
    std::array<bool, kKinds> kindChecked_{};
    bool kindFailed_ = false;
    int reasks_ = 0;          // re-asks of the current kind so far
    bool requested_ = false;  // the current kind's request has been sent
    bool incomplete_ = false; // a kind could not be received
    const std::array<QString, kKinds> kindNames_;
};
