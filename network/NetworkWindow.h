#pragma once
// What the network transfer windows share: the scale address box and its
// look-ups in the scale list, and the checks of the frames a scale sends.
#include "protocol/RecordConversation.h"

#include <QByteArray>
#include <QString>

class QComboBox;

// The address box: every address of the scale list in list order; the
// first one chosen when chooseFirst, none otherwise.
void FillScaleAddressBox(QComboBox& box, bool chooseFirst);
// Look-ups by exact address in the scale list (the first match).
QString GetScaleName(const QString& ip);
QString GetScalePort(const QString& ip);   // "5000" when not listed
QString GetScaleDepart(const QString& ip, const QString& notListed);

// Frame checks of what the scale sends, bytes[0..etx] a frame from STX to
// its ETX: STX, the two command characters and the length field (etx + 1
// less `overhead`); the checksum is not part of the test.
// Version reply "99": overhead 10. PLU reply "16": overhead 11.
bool CheckVersionFrame(const QByteArray& bytes, int start, int etx);
bool CheckPluFrame(const QByteArray& bytes, int first, int last);
// True when the PLU reply that starts at byte 0 has grown longer than its
// length field lets it be (ETX at L + 10): it can no longer end as a frame.
bool PluFrameOverrun(const QByteArray& bytes);
// Index of the first ETX in bytes[from..to], -1 when there is none.
int FindEtx(const QByteArray& bytes, int from, int to);
// The readers of those replies for a record conversation: the PLU reply
// whole at its ETX, the version reply one byte after it.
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
