#pragma once
// Scale Version Check over TCP/IP: asks the chosen networked scale for its
// version text and records it as the program's scale version
// (scaleVersion, the setting "Version", panel 3 of the status bar).
#include "network/ScaleLink.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
struct Session;

class NetworkVersionDialog : public QDialog {
    Q_OBJECT
public:
    // session: the open database, whose scale list the address box offers.
    explicit NetworkVersionDialog(const Session& session, QWidget* owner = nullptr);
    ~NetworkVersionDialog() override;

public slots:
    void reject() override;

private:
    void onSaveClicked();
    void onExitClicked();
    void ShowScaleName();
    conversation::RecordKind VersionKind();
    void OnEnded(const conversation::Output& ended);

    const Session& session_;
    QLabel* promptLabel;
    QLabel* versionLabel;
    QLabel* scaleCaption;
    QComboBox* addressBox;
    QLabel* scaleNameLabel;
    QPushButton* saveButton;
    QPushButton* exitButton;
    ScaleLink* scale_;
};
