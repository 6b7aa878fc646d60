#pragma once
// Send Data(PC => Scale) options over TCP/IP: which kinds of master data go
// to the networked scales and, for the PLU items, all or a PLU range. Send
// hands the choices to the send engine window it opens.
#include "widgets/CommandBarWindow.h"
#include "widgets/SendDataChoices.h"

class QPushButton;

class NetworkSendAllWindow : public CommandBarWindow, private PluRangeChoice, private NameKindChoice {
    Q_OBJECT
public:
    explicit NetworkSendAllWindow(QWidget* parent = nullptr);

private:
    void onItemMasterBoxChanged();
    void onSendClicked();
    void onCancelClicked();

    QPushButton* sendButton;
    QPushButton* cancelButton;
};
