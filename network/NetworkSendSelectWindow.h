#pragma once
// PLU Data Select Send(PC => Scale) over TCP/IP: lists every PLU item with
// its send mark, lets the operator mark and unmark items, and opens the
// marked items send engine.
#include "network/MarkListWindow.h"

class PendingItemMarks;

class frmSendSelectTCP : public MarkListWindow {
    Q_OBJECT
public:
    explicit frmSendSelectTCP(QWidget* parent = nullptr);
    void Fill() override;

protected:
    int KeyColumn() const override { return 2; }
    void SetMark(const QString& key, bool on) override;
    void SetAllMarks(bool on) override;
    void ToggleMark(const QString& key) override;

private:
    PendingItemMarks* m_marks; // All Select and All Clear, stored after the click
};
