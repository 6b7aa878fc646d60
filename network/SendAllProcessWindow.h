#pragma once
// Send Data(PC => Scale): sends the kinds chosen in the send options (PLU
// items of each scale's department within the range, store name, groups,
// operators) to every selected networked scale at once.
#include "network/SendOptions.h"
#include "network/SendProcessWindow.h"

class SendAllProcessWindow : public SendProcessWindow {
    Q_OBJECT
public:
    explicit SendAllProcessWindow(const Session& session, const SendOptionsT& options = {},
                                  QWidget* parent = nullptr);
    ~SendAllProcessWindow() override;

protected:
    QString ItemQuery(long department) const override;
    std::vector<SendEngine::DataKind> Kinds() override;
    QString NoDepartmentText() const override;
    QString NoScaleText() const override;

private:
    const SendOptionsT options_;
    std::unique_ptr<Recordset> store_, groups_, operators_;
};
