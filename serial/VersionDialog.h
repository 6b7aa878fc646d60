#pragma once
// Scale Version Check: asks the scale on the serial port for its version
// text and records it as the program's scale version (scaleVersion, the
// setting "Version" and panel 3 of the main window's status bar).
#include "core/MainWindowPort.h"
#include "serial/SerialConversation.h"

#include <QDialog>
#include <memory>

class QLabel;
class QPushButton;

class VersionDialog : public QDialog, private SerialConversationClient {
    Q_OBJECT
public:
    explicit VersionDialog(QWidget* owner = nullptr);
    ~VersionDialog() override;

    SerialConversation& Conversation() { return *conv_; }

    // True when bytes[0..crIndex] form a valid version reply ("99" frame).
    static bool CheckVersionRecord(const QByteArray& bytes, int start, int crIndex);

public slots:
    void reject() override;

private:
    void onSaveClicked();
    void onExitClicked();
    void EndReady();

    void ScanReply(const QByteArray& bytes);

    void OnStart() override {}
    void OnStartFailed() override;
    void OnReply(const QByteArray& bytes) override;
    void OnFinished() override;
    void OnTimedOut() override;

    QLabel* Label1;
    QLabel* Label2;
    QPushButton* saveButton;
    QPushButton* exitButton;
    std::unique_ptr<SerialConversation> conv_;
    MainMenuLock menuLock_;  // held while the conversation runs
    enum class Ending { Completed, Refused, GaveUp };
    Ending ending_ = Ending::Completed;
};
