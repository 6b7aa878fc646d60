#pragma once
// PLU Data Select Send(PC => Scale): sends the marked items of each
// scale's department to every selected networked scale at once, and clears
// the mark of every item that reached every scale that was to get it.
#include "network/SendProcessWindow.h"

#include <QMap>
#include <QString>

class SendSelectProcessWindow : public SendProcessWindow {
    Q_OBJECT
public:
    explicit SendSelectProcessWindow(const Session& session, QWidget* parent = nullptr);
    ~SendSelectProcessWindow() override;

protected:
    QString ItemQuery(long department) const override;
    std::vector<SendEngine::DataKind> Kinds() override;
    QString NoDepartmentText() const override;
    QString NoScaleText() const override;
    void OnRunEnded(bool allCompleted) override;

private:
    void Delivered(int pos, int k);
    // By PLU text: how many scales are to get the item, how many got it.
    QMap<QString, int> expected_, delivered_;
    bool marksSettled_ = false;
};
