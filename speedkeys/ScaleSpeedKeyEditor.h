#pragma once
// Speed Key of a networked scale: the layout editor on the table SpeedKey of
// the chosen scale's own key database (chosen by its IP address). The item
// list offers the items of the scale's department and of department 0.
// Send and Receive exchange the layout with the scale.
//
// The exchanges themselves are not part of this window: Send and Receive
// end in StartSendExchange / StartReceiveExchange, which a window with the
// exchange overrides. They are handed the scale, its port, department and
// key database as the command found them, so an exchange keeps them even
// when the operator picks another scale meanwhile. An exchange calls
// SetExchangeRunning(true) when it starts and SetExchangeRunning(false) at
// every end; closing the window calls StopExchange first.
#include "speedkeys/SpeedKeyEditor.h"

class QComboBox;
class SpeedKeyExchange;
struct Session;
struct SpeedKeyExchangeRequest;

class ScaleSpeedKeyEditor : public SpeedKeyEditor {
    Q_OBJECT
public:
    // session: the open database, whose scale list the editor offers and
    // beside which the scales' key databases lie.
    explicit ScaleSpeedKeyEditor(const Session& session, QWidget* parent = nullptr);
    ~ScaleSpeedKeyEditor() override;

    bool HasScales() const { return hasScales_; }
    QString ChosenAddress() const;
    QString ScaleDepartCode() const { return scaleDepartCode_; }
    // The key database of the scale chosen last; "" before any.
    QString KeyDbPath() const { return keyDbPath_; }

    // Points KeyDbPath at the chosen scale's key database; true when the
    // file exists.
    bool ExistKeyDatabase();
    // Prepares the chosen scale's key database and reads its rows into
    // KeyRecords. With recreate an existing file is replaced by an empty
    // one, unless something still holds it open (then it is used as it is):
    // the editor's own handles are closed first.
    void OpenKeyDatabase(bool recreate);
    // The state of Send, Receive, Save and Print.
    void EnableButtons(bool enable);
    // The rows of SpeedKey of the chosen scale (cPreKeyN, cPrePluN,
    // cPreItmN in key order); nullptr while none is open. Send builds its
    // blocks from them.
    Recordset* KeyRecords() const { return keyRecords_.get(); }

    // While an exchange runs the scale list and the four buttons are locked
    // (the main menus are held by the exchange's link); at its end they are
    // given back.
    void SetExchangeRunning(bool running);
    bool ExchangeRunning() const { return exchangeRunning_; }

protected:
    // The start points of the exchanges with the scale (SpeedKeyExchange);
    // a test may put recorders in their place.
    virtual void StartSendExchange(const SpeedKeyExchangeRequest& request);
    virtual void StartReceiveExchange(const SpeedKeyExchangeRequest& request);
    // Stops a running exchange when the window closes.
    virtual void StopExchange();

    QString LayoutTable() const override;
    std::shared_ptr<Recordset> ReadLayoutRows() override;
    bool ExecuteLayoutWrites(const SqlWrites& writes) override;
    QString ItemListQuery(QVariantList& params) const override;
    bool ItemListAvailable() const override { return hasScales_; }
    void StartStep() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void ScaleChosen();
    void InitButtons();
    SpeedKeyExchangeRequest Request() const;
    void onSaveClicked();
    void onPrintClicked();
    void onSendClicked();
    void onBackupClicked();

    const Session& session_;
    QComboBox* addressBox;
    QLabel* scaleNameLabel;
    QPushButton* sendButton;
    QPushButton* backupButton;

    // The exchange's end: the window back, the received layout shown.
    void ExchangeEnded(bool receive, bool completed);
    SpeedKeyExchange& Exchange();

    SpeedKeyExchange* exchange_ = nullptr;
    bool hasScales_ = false;
    bool exchangeRunning_ = false;
    QString scaleDepartCode_;
    QString keyDbPath_;
    std::shared_ptr<Recordset> keyRecords_;
};
