#pragma once
// What the network transfer windows share: the scale address box and its
// look-ups in the scale list.
#include "protocol/RecordConversation.h"

#include <QByteArray>
#include <QString>

class QComboBox;
struct Session;

// The address box: every address of the session's scale list in list
// order; the first one chosen when chooseFirst, none otherwise.
void FillScaleAddressBox(const Session& session, QComboBox& box, bool chooseFirst);
// Look-ups by exact address in the session's scale list (the first match).
QString GetScaleName(const Session& session, const QString& ip);
QString GetScalePort(const Session& session, const QString& ip); // "5000" when not listed
QString GetScaleDepart(const Session& session, const QString& ip, const QString& notListed);

// The name in the session's department list of a department code, matched
// by value; "" when none matches.
QString GetDepartName(const Session& session, const QString& code);

// A single-scale network child window: the transfer frame with the scale
// link it owns and the session whose scale list it looks scales up in;
// closed or destroyed in the middle of a conversation it stops
// the link and gives the main window's commands back. The window hears the
// conversation's events in OnConversationEvent.
#include "network/ScaleLink.h"
#include "widgets/TransferWindowFrame.h"

class NetworkTransferWindow : public TransferWindowFrame {
    Q_OBJECT
public:
    ~NetworkTransferWindow() override;

protected:
    NetworkTransferWindow(const Session& session, QWidget* parent, const QString& name, const QString& title);

    bool TransferUnderWay() const override { return scale_->Running(); }
    void StopTransfer() override { scale_->Stop(); }
    virtual void OnConversationEvent(const conversation::Output& event) = 0;

    const Session& session_;
    ScaleLink* scale_;
};
