#pragma once
// Select Scale: which registered networked scales take part in the network
// sends (cSelectS of ScaleName: "1" takes part, "0" not).
#include "network/MarkListWindow.h"

struct Session;

class ScaleSelectWindow : public MarkListWindow {
    Q_OBJECT
public:
    // session: the open database, whose department list names the departments.
    explicit ScaleSelectWindow(const Session& session, QWidget* parent = nullptr);
    void Fill() override;

protected:
    int KeyColumn() const override { return 3; }
    void SetMark(const QString& key, bool on) override;
    void SetAllMarks(bool on) override;
    void ToggleMark(const QString& key) override;

private:
    const Session& session_;
};
