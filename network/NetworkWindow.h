#pragma once
// What the network transfer windows share: the scale address box and its
// look-ups in the scale list, and the readers of the frames a scale sends.
#include "protocol/RecordConversation.h"

#include <QByteArray>
#include <QString>

class QComboBox;
class QLabel;

// The address box: every address of the scale list in list order; the
// first one chosen when chooseFirst, none otherwise.
void FillScaleAddressBox(QComboBox& box, bool chooseFirst);
// The address box and the scale name beside it, each as wide as the longest
// address and name of the scale list (widgets/ScaleBoxes.h).
void FitScaleBoxes(QComboBox& box, QLabel& nameLabel);
// Look-ups by exact address in the scale list (the first match).
QString GetScaleName(const QString& ip);
QString GetScalePort(const QString& ip);   // "5000" when not listed
QString GetScaleDepart(const QString& ip, const QString& notListed);

// The readers of what the scale sends for a record conversation: the PLU
// reply "16" whole at its ETX, the version reply "99" one byte after it.
// Each frame is STX, the length field, the command, the data and the
// scale's check, its ETX where the length field puts it; the check is not
// part of the test.
conversation::FrameReader PluReplyReader();
conversation::FrameReader VersionReplyReader();

// The department list name of a department code, matched by value; "" when
// none matches.
QString GetDepartName(const QString& code);

// A single-scale network child window: the transfer frame with the scale
// link it owns; closed or destroyed in the middle of a conversation it stops
// the link and gives the main window's commands back. The window hears the
// conversation's events in OnConversationEvent.
#include "network/ScaleLink.h"
#include "widgets/TransferWindowFrame.h"

class NetworkTransferWindow : public TransferWindowFrame {
    Q_OBJECT
public:
    ~NetworkTransferWindow() override;

protected:
    NetworkTransferWindow(QWidget* parent, const QString& name, const QString& title);

    bool TransferUnderWay() const override { return scale_->Running(); }
    void StopTransfer() override { scale_->Stop(); }
    virtual void OnConversationEvent(const conversation::Output& event) = 0;

    ScaleLink* scale_;
};
