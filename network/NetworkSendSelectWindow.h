#pragma once
// PLU Data Select Send(PC => Scale) over TCP/IP: lists every PLU item with
// its send mark, lets the operator mark and unmark items, and opens the
// marked items send engine.
#include "network/MarkListWindow.h"

class PendingItemMarks;
struct Session;

class NetworkSendSelectWindow : public MarkListWindow {
    Q_OBJECT
public:
    // session: the open database, which Send hands to the send it opens.
    explicit NetworkSendSelectWindow(Session& session, QWidget* parent = nullptr);
    void Fill() override;

protected:
    int KeyColumn() const override { return 2; }
    void SetMark(const QString& key, bool on) override;
    void SetAllMarks(bool on) override;
    void ToggleMark(const QString& key) override;

private:
    Session& session_;
    PendingItemMarks* marks_; // All Select and All Clear, stored after the click
};
