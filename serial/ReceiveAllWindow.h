#pragma once
// Receive Data(Scale => PC): reads the checked kinds of master data (PLU
// items, speed keys, store name, groups, operators) back from the scale on
// the serial port into a database that the user opens or creates here.
#include "core/AppError.h"
#include "serial/SerialWindow.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
struct Session;

class ReceiveAllWindow : public SerialTransferWindow {
    Q_OBJECT
public:
    static constexpr int kKinds = 5;
    // A kind whose records keep failing is asked again at most this often.
    static constexpr int kMaxReasks = 3;

    // session: the main window's, whose database DB Open closes, opens or
    // creates.
    explicit ReceiveAllWindow(Session& session, QWidget* parent = nullptr);

    // True when bytes[start..crIndex] is a valid upload record of the kind
    // whose data hold at least the kind's fixed fields.
    static bool CheckRecord(const QByteArray& bytes, int start, int crIndex, int kind);

private:
    void onOpenDatabaseClicked();
    void onBackupClicked();
    void onCancelClicked();
    void SetReceiveButtons();
    void EndReady();
    conversation::RecordKind ReceiveKind(int dataKind);

    void OnEvent(const conversation::Output& event) override;
    void OnStartFailed() override;

    // Stores a checked record; the database's refusal, if any. It runs
    // inside a step of the conversation, so it shows nothing itself.
    std::optional<AppError> SaveRecord(const QByteArray& record, int kind);
    void SavePluRecord(const QByteArray& record);
    void SaveSpeedKeyRecord(const QByteArray& record);
    void SaveShopRecord(const QByteArray& record);
    struct CodeNameTable;
    void SaveCodeNameRecord(const QByteArray& record, const CodeNameTable& table);
    QString GetItemName(const QString& pluCharacters);
    void ShowProgress(const QString& text);
    // "Progress : [<kind name>]" and what follows it.
    void ShowKindProgress(int kind, const QString& rest);
    // The progress once a record of the current kind is stored under key.
    void ShowStoredProgress(const QString& key);

    Session& session_;
    QPushButton* openDatabaseButton;
    QPushButton* backupButton;
    QPushButton* cancelButton;
    QFrame* progressPanel;
    std::array<QCheckBox*, kKinds> kindBoxes{};
    QComboBox* formatNumberBox;
    QLabel* progressLabel;
    QLabel* descriptionLabel;

    std::vector<int> receivedKinds_; // the data kinds of the conversation's kinds
    int currentKind_ = 0;
    bool kindFailed_ = false;  // a record of the current kind did not keep
    int reasks_ = 0;           // re-asks of the current kind so far
    bool startShown_ = false;  // the progress of the first kind is shown
    const std::array<QString, kKinds> kindNames_;
};
