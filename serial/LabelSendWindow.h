#pragma once
// Send Label Format: sends one label format file (".FMT") to the scale on
// the serial port as one record. The file is checked, renamed after its
// description and read once when it is chosen; the send uses those bytes.
#include "serial/SerialWindow.h"
#include "widgets/LabelSendControls.h"

#include <QByteArray>
#include <QString>

class LabelSendWindow : public SerialTransferWindow, private LabelSendControls {
    Q_OBJECT
public:
    explicit LabelSendWindow(QWidget* parent = nullptr);
    // The chosen file (after its renaming); empty while no valid choice stands.
    const QString& LabelPath() const { return path_; }

private:
    void onFileOpenClicked();
    void OpenLabelFile();
    void onSendClicked();
    void onCancelClicked();
    void EndReady();
    // The status and the message of a send that failed.
    void EndFailed(const QString& status, const QString& message);

    void OnEvent(const conversation::Output& event) override;
    void OnStartFailed() override;

    QString path_;
    QByteArray fileBytes_;
};
