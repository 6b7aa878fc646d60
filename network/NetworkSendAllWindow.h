#pragma once
// Send Data(PC => Scale) options over TCP/IP: which kinds of master data go
// to the networked scales and, for the PLU items, all or a PLU range. Send
// hands the choices to the send engine window it opens.
#include "widgets/CommandBarWindow.h"
#include "widgets/SendDataChoices.h"

class QPushButton;
struct Session;

class NetworkSendAllWindow : public CommandBarWindow, private PluRangeChoice, private NameKindChoice {
    Q_OBJECT
public:
    // session: the open database, which Send hands to the send it opens.
    explicit NetworkSendAllWindow(Session& session, QWidget* parent = nullptr);

private:
    void onItemMasterBoxChanged();
    void onSendClicked();
    void onCancelClicked();

    Session& session_;
    QPushButton* sendButton;
    QPushButton* cancelButton;
};
