/*
 * Speed-key editor for a networked scale. Its tool bar adds a scale chooser, the scale's name,
 * Send and Receive next to the inherited Save and Print. Choosing a scale reads its name and
 * department, reloads the item list filtered by that department, opens the key database for its
 * address and loads its key rows. Send and Receive pass a request built from the chosen address to
 * a SpeedKeyExchange created on first use. Its ended signal re-enables the buttons and, after a
 * completed receive, reloads the keys. Closing stops a running exchange and closes the key
 * database.
 */
#include "speedkeys/ScaleSpeedKeyEditor.h"

#include "core/ByteText.h"
#include "db/DataAccess.h"
#include "db/DatabaseFile.h"
#include "db/KeyDatabase.h"
#include "db/Recordset.h"
#include "db/Session.h"
#include "desktop/ErrorMessage.h"
#include "desktop/ReportedDataAccess.h"
#include "desktop/Seam.h"
#include "keysheet/SheetSelection.h"
#include "network/NetworkWindow.h"
#include "speedkeys/SpeedKeyExchange.h"
#include "widgets/ScaleBoxes.h"
#include "widgets/WindowParts.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// Rows come back ordered by cPreKeyN.
const QString kKeyRowsQuery =
    QStringLiteral("SELECT   cPreKeyN, cPrePluN, cPreItmN FROM SpeedKey ORDER BY  cPreKeyN");

SpeedKeyEditorTexts NetworkEditorTexts()
{
    SpeedKeyEditorTexts texts;
    texts.askAtPrint = {QStringLiteral(" You have made changes to the data."),
                        QStringLiteral("  Do you want to save your changes? ")};
    // The question before a format change reuses the print question. The close question differs
    // from it only in its leading spaces.
    texts.askAtFormatChange = texts.askAtPrint; // asked before Send
    texts.askAtClose = {QStringLiteral(" You have made changes to the data."),
                        QStringLiteral(" Do you want to save your changes? ")};
    texts.pluMissing = {QStringLiteral("PLU number ["), QStringLiteral("]is empty."),
                        QStringLiteral(" Please make sure that PLU data is registered. ")};
    texts.itemCodeMissing = {QStringLiteral("the Item code ["), QStringLiteral("]is empty."),
                             QStringLiteral("Please make sure that Item code is registered.")};
    texts.tabGuard =
        QStringLiteral(" The hotkey's total number is 60, so the number from 61 to 120 is not available. ");
    texts.firstOrderCaption = QStringLiteral("PUL No.");
    texts.printToolTip = QStringLiteral("Print the Speedkey data");
    return texts;
}

} // namespace

ScaleSpeedKeyEditor::ScaleSpeedKeyEditor(const Session& session, QWidget* parent)
    : SpeedKeyEditor(parent, QStringLiteral("frmInSpeedKeyNewTCP"), kLayoutKeys, NetworkEditorTexts()),
      session_(session)
{
    QWidget* bar = ToolBarWidget();
    choiceCaption = MakeLabel(bar, QStringLiteral("Label3"), QStringLiteral("Scale Select"));
    addressBox = new QComboBox(bar);
    addressBox->setObjectName(QStringLiteral("cbocIPAddre"));
    scaleNameLabel = MakeLabel(bar, QStringLiteral("lblcScaleNa"), QString());
    FitScaleBoxes(*addressBox, *scaleNameLabel, session_.scaleList);
    sendButton = MakeButton(bar, QStringLiteral("cmdSend"), QStringLiteral("Send"),
                         QStringLiteral("Send the SpeedKey to scale"));
    backupButton = MakeButton(bar, QStringLiteral("cmdBackup"), QStringLiteral("Receive"),
                           QStringLiteral("Receive the Speedkey from scale"));
    // The order here is the tool-bar order. saveButton and printButton come from the base editor,
    // and the stretch after them keeps the row to the left.
    for (QWidget* w : std::initializer_list<QWidget*>{choiceCaption, addressBox, scaleNameLabel, sendButton, backupButton, saveButton,
                                                      printButton})
        ToolBar()->addWidget(w);
    ToolBar()->addStretch();

    // activated fires only on a user's choice, not when the box is filled by code, so StartStep
    // calls ScaleChosen itself.
    connect(addressBox, &QComboBox::activated, this, &ScaleSpeedKeyEditor::ScaleChosen);
    connect(saveButton, &QPushButton::clicked, this, &ScaleSpeedKeyEditor::onSaveClicked);
    connect(printButton, &QPushButton::clicked, this, &ScaleSpeedKeyEditor::onPrintClicked);
    connect(sendButton, &QPushButton::clicked, this, &ScaleSpeedKeyEditor::onSendClicked);
    connect(backupButton, &QPushButton::clicked, this, &ScaleSpeedKeyEditor::onBackupClicked);
}

ScaleSpeedKeyEditor::~ScaleSpeedKeyEditor() = default;

QString ScaleSpeedKeyEditor::ChosenAddress() const
{
    return addressBox->currentText();
}

// ------------------------------------------------------------- start step

void ScaleSpeedKeyEditor::StartStep()
{
    FillScaleAddressBox(session_, *addressBox, true);
    // With no scales, no layout is loaded and InitButtons turns Send, Save and Print off.
    hasScales_ = addressBox->count() > 0;
    if (hasScales_)
        ScaleChosen();
    // Runs even with no scales, setting the name label from an empty address.
    scaleNameLabel->setText(GetScaleName(session_, ChosenAddress()));
    InitButtons();
}

void ScaleSpeedKeyEditor::InitButtons()
{
    ChooseFirstOrder();
    // Receive is left in whatever state it already has.
    for (QPushButton* button : {sendButton, saveButton, printButton})
        button->setEnabled(hasScales_);
}

// Edits of the scale shown before are dropped without a question: the
// layout shown is always the chosen scale's.
void ScaleSpeedKeyEditor::ScaleChosen()
{
    const QString address = ChosenAddress();
    // An empty box loads nothing and keeps the layout already shown.
    if (address.isEmpty())
        return;
    scaleNameLabel->setText(GetScaleName(session_, address));
    // The department is read before LoadItemList, because ItemListQuery filters on
    // scaleDepartCode_.
    scaleDepartCode_ = GetScaleDepart(session_, address, QString());
    LoadItemList();
    // Without recreate, an existing key file is kept as it is.
    OpenKeyDatabase(false);
    LoadSpeedKeys();
}

// ---------------------------------------------------------- key database

bool ScaleSpeedKeyEditor::ExistKeyDatabase()
{
    keyDbPath_ = session_.KeyDatabasePath(ChosenAddress());
    // keyDbPath_ is refreshed either way. The result is true only when the session names a path
    // for the address and that file exists.
    return !keyDbPath_.isEmpty() && QFileInfo::exists(keyDbPath_);
}

void ScaleSpeedKeyEditor::OpenKeyDatabase(bool recreate)
{
    keyDbPath_ = session_.KeyDatabasePath(ChosenAddress());
    if (keyDbPath_.isEmpty()) {
        // No recordset is kept, so later reads find none for this address.
        keyRecords_.reset(); // an address that names no key database
        return;
    }
    // Recreate closes the file and drops the recordset, then deletes the file only if it is not in
    // use. A failed delete is shown and the open goes on.
    if (recreate && QFileInfo::exists(keyDbPath_)) {
        CloseKeyDatabase(keyDbPath_);
        keyRecords_.reset();
        if (!IsDatabaseInUse(keyDbPath_)) {
            try {
                DeleteDatabaseFile(keyDbPath_);
            } catch (const std::exception& e) {
                ShowErrorMessage(e);
            }
        }
    }
    // CreateKeyDatabase runs on every open, with recreate or without, before the recordset is
    // opened.
    CreateKeyDatabase(keyDbPath_);
    keyRecords_ = OpenKeyRecordset(keyDbPath_, kKeyRowsQuery);
}

void ScaleSpeedKeyEditor::EnableButtons(bool enable)
{
    // With no scales every button goes off, whatever enable asks for.
    if (!hasScales_) {
        for (QPushButton* button : {sendButton, backupButton, saveButton, printButton})
            button->setEnabled(false);
        return;
    }
    if (ExistKeyDatabase()) {
        for (QPushButton* button : {sendButton, backupButton, saveButton, printButton})
            button->setEnabled(enable);
        return;
    }
    // Without a key file, Send and Print go off while Receive and Save keep their state.
    sendButton->setEnabled(false);
    printButton->setEnabled(false);
}

void ScaleSpeedKeyEditor::SetExchangeRunning(bool running)
{
    // closeEvent reads this flag to decide whether an exchange must be stopped.
    exchangeRunning_ = running;
    addressBox->setEnabled(!running);
    if (running) {
        for (QPushButton* button : {sendButton, backupButton, saveButton, printButton})
            button->setEnabled(false);
    } else {
        // Re-enabling goes through EnableButtons, so the checks for scales and for a key file
        // still apply.
        EnableButtons(true);
    }
}

// ---------------------------------------------------------- layout table

QString ScaleSpeedKeyEditor::LayoutTable() const
{
    return QStringLiteral("SpeedKey");
}

std::shared_ptr<Recordset> ScaleSpeedKeyEditor::ReadLayoutRows()
{
    if (session_.KeyDatabasePath(ChosenAddress()).isEmpty())
        return nullptr; // no scale chosen: there is no key database to read
    // The path is looked up again, and both members are refreshed for later writes and reloads.
    keyDbPath_ = session_.KeyDatabasePath(ChosenAddress());
    keyRecords_ = OpenKeyRecordset(keyDbPath_, kKeyRowsQuery);
    return keyRecords_;
}

bool ScaleSpeedKeyEditor::ExecuteLayoutWrites(const SqlWrites& writes)
{
    return ExecuteKeySqlAll(keyDbPath_, writes);
}

QString ScaleSpeedKeyEditor::ItemListQuery(QVariantList& params) const
{
    QString sql = SpeedKeyEditor::ItemListQuery(params);
    // ValOf reads non-numeric text as 0, so "0", an empty department or text that is no number
    // adds no filter. Department "3" keeps items whose cDepartC is 3 or 0.
    const long depart = ValOf(scaleDepartCode_);
    if (depart != 0) {
        sql += QStringLiteral(" WHERE Val(cDepartC) = ?     OR Val(cDepartC) = 0 ");
        params << QVariant::fromValue<qlonglong>(depart);
    }
    return sql;
}

// -------------------------------------------------------------- commands

SpeedKeyExchangeRequest ScaleSpeedKeyEditor::Request() const
{
    const QString address = ChosenAddress();
    // Uses keyDbPath_ as last set and the current KeyCount().
    return {address, GetScalePort(session_, address), GetScaleDepart(session_, address, QString()), keyDbPath_,
            KeyCount()};
}

void ScaleSpeedKeyEditor::onSaveClicked()
{
    // Saves, clears the changed flag, then reloads from the database, so the keys shown are the
    // ones stored.
    SaveSpeedKeys();
    ClearKeysChanged();
    LoadSpeedKeys();
}

void ScaleSpeedKeyEditor::onPrintClicked()
{
    AskToSave(Texts().askAtPrint);
    const QString address = ChosenAddress();
    // Trimmed, so an address of blanks also asks for a scale, after the save question has been
    // asked.
    if (TrimBlanks(address).isEmpty()) {
        MsgBox(QStringLiteral("Select the Scale."), MsgButtons::OkOnly, MsgIcon::Information);
        return;
    }
    keyDbPath_ = session_.KeyDatabasePath(address);
    // The sheet form depends on whether KeyCount() equals kLayoutKeys; any other count gets
    // frmKeySheet60TCP.
    ShowKeySheet(KeyCount() == kLayoutKeys ? QStringLiteral("frmKeySheet120TCP") : QStringLiteral("frmKeySheet60TCP"),
                 SheetSource{0, address, keyDbPath_});
}

void ScaleSpeedKeyEditor::onSendClicked()
{
    // Checked without trimming, unlike Print.
    if (ChosenAddress().isEmpty()) {
        MsgBox(TwoLines(QStringLiteral("Network isn't available."), QStringLiteral("Please Check.")),
               MsgButtons::OkOnly, MsgIcon::Information);
        return;
    }
    AskToSave(Texts().askAtPrint);
    // Opens the key database again, so keyDbPath_ in the request matches the chosen address.
    OpenKeyDatabase(false);
    StartSendExchange(Request());
}

void ScaleSpeedKeyEditor::onBackupClicked()
{
    if (ChosenAddress().isEmpty()) {
        MsgBox(QStringLiteral("Choose the scale receiving. "), MsgButtons::OkOnly, MsgIcon::Information);
        return;
    }
    // Receive asks no save question before it starts.
    StartReceiveExchange(Request());
}

SpeedKeyExchange& ScaleSpeedKeyEditor::Exchange()
{
    if (!exchange_) {
        // Created once as a child of the editor, so ended is connected only once.
        exchange_ = new SpeedKeyExchange(this);
        connect(exchange_, &SpeedKeyExchange::ended, this,
                [this](SpeedKeyExchange::Direction direction, bool completed) {
                    ExchangeEnded(direction == SpeedKeyExchange::Direction::Receive, completed);
                });
    }
    return *exchange_;
}

void ScaleSpeedKeyEditor::StartSendExchange(const SpeedKeyExchangeRequest& request)
{
    // The running state is set only when the exchange accepts the start; a refused start leaves
    // the buttons as they were.
    if (Exchange().StartSend(request))
        SetExchangeRunning(true);
}

void ScaleSpeedKeyEditor::StartReceiveExchange(const SpeedKeyExchangeRequest& request)
{
    if (Exchange().StartReceive(request))
        SetExchangeRunning(true);
}

void ScaleSpeedKeyEditor::StopExchange()
{
    if (exchange_)
        exchange_->Stop();
}

void ScaleSpeedKeyEditor::ExchangeEnded(bool receive, bool completed)
{
    SetExchangeRunning(false);
    // Only a completed receive reloads the keys. A send, or a receive that did not complete,
    // leaves the editor as it is.
    if (receive && completed) {
        OpenKeyDatabase(false);
        LoadSpeedKeys();
    }
}

void ScaleSpeedKeyEditor::closeEvent(QCloseEvent* event)
{
    // A running exchange is stopped and the buttons reset before the base close handling.
    if (exchangeRunning_) {
        StopExchange();
        SetExchangeRunning(false);
    }
    SpeedKeyEditor::closeEvent(event);
    // The key database is closed only after the base close handling has run.
    if (!keyDbPath_.isEmpty() && QFileInfo::exists(keyDbPath_))
        CloseKeyDatabase(keyDbPath_);
    keyRecords_.reset();
}
