#pragma once
// Scale Version Check: asks the scale on the serial port for its version
// text and records it as the program's scale version (scaleVersion, the
// setting "Version" and panel 3 of the main window's status bar).
#include "serial/SerialTransfer.h"

#include <QDialog>
#include <memory>

class QLabel;
class QPushButton;

class VersionDialog : public QDialog {
    Q_OBJECT
public:
    explicit VersionDialog(QWidget* owner = nullptr);
    ~VersionDialog() override;

    SerialTransfer& Transfer() { return *transfer_; }

    // True when bytes[0..crIndex] form a valid version reply ("99" frame).
    static bool CheckVersionRecord(const QByteArray& bytes, int start, int crIndex);

public slots:
    void reject() override;

private:
    void onSaveClicked();
    void onExitClicked();
    void EndReady();

    conversation::RecordKind VersionKind();
    void OnEvent(const conversation::Output& event);
    void OnStartFailed();

    QLabel* promptLabel;
    QLabel* versionLabel;
    QPushButton* saveButton;
    QPushButton* exitButton;
    std::unique_ptr<SerialTransfer> transfer_;
};
