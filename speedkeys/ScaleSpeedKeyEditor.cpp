#include "speedkeys/ScaleSpeedKeyEditor.h"

#include "core/ByteText.h"
#include "core/ErrorMessage.h"
#include "core/MainWindowPort.h"
#include "core/Seam.h"
#include "db/DataAccess.h"
#include "db/DatabaseFile.h"
#include "db/KeyDatabase.h"
#include "db/Recordset.h"
#include "keysheet/SheetSelection.h"
#include "speedkeys/SpeedKeyExchange.h"
#include "widgets/WindowParts.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

const QString kKeyRowsQuery =
    QStringLiteral("SELECT   cPreKeyN, cPrePluN, cPreItmN FROM SpeedKey ORDER BY  cPreKeyN");
const QString kDefaultPort = QStringLiteral("5000");

SpeedKeyEditorTexts NetworkEditorTexts()
{
    SpeedKeyEditorTexts texts;
    texts.askAtPrint = {QStringLiteral(" You have made changes to the data."),
                        QStringLiteral("  Do you want to save your changes? ")};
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

// The entry of the scale list at the address's place; fallback when the
// address is not listed.
QString ScaleEntry(const QString& address, const QStringList& values, const QString& fallback)
{
    const int index = ScaleList.addresses.indexOf(address);
    return index >= 0 && index < values.size() ? values.at(index) : fallback;
}

} // namespace

frmInSpeedKeyNewTCP::frmInSpeedKeyNewTCP(QWidget* parent)
    : SpeedKeyEditor(parent, QStringLiteral("frmInSpeedKeyNewTCP"), kLayoutKeys, NetworkEditorTexts())
{
    QWidget* bar = ToolBarWidget();
    Label3 = MakeLabel(bar, QStringLiteral("Label3"), QStringLiteral("Scale Select"));
    cbocIPAddre = new QComboBox(bar);
    cbocIPAddre->setObjectName(QStringLiteral("cbocIPAddre"));
    cbocIPAddre->setMinimumContentsLength(15);
    lblcScaleNa = MakeLabel(bar, QStringLiteral("lblcScaleNa"), QString());
    lblcScaleNa->setMinimumWidth(150);
    cmdSend = MakeButton(bar, QStringLiteral("cmdSend"), QStringLiteral("Send"),
                         QStringLiteral("Send the SpeedKey to scale"));
    cmdBackup = MakeButton(bar, QStringLiteral("cmdBackup"), QStringLiteral("Receive"),
                           QStringLiteral("Receive the Speedkey from scale"));
    for (QWidget* w : std::initializer_list<QWidget*>{Label3, cbocIPAddre, lblcScaleNa, cmdSend, cmdBackup, cmdSave,
                                                      cmdPrint})
        ToolBar()->addWidget(w);
    ToolBar()->addStretch();

    connect(cbocIPAddre, &QComboBox::activated, this, &frmInSpeedKeyNewTCP::ScaleChosen);
    connect(cmdSave, &QPushButton::clicked, this, &frmInSpeedKeyNewTCP::cmdSave_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmInSpeedKeyNewTCP::cmdPrint_Click);
    connect(cmdSend, &QPushButton::clicked, this, &frmInSpeedKeyNewTCP::cmdSend_Click);
    connect(cmdBackup, &QPushButton::clicked, this, &frmInSpeedKeyNewTCP::cmdBackup_Click);
}

frmInSpeedKeyNewTCP::~frmInSpeedKeyNewTCP() = default;

QString frmInSpeedKeyNewTCP::ChosenAddress() const
{
    return cbocIPAddre->currentText();
}

QString frmInSpeedKeyNewTCP::GetScaleName(const QString& address)
{
    return ScaleEntry(address, ScaleList.names, QString());
}

QString frmInSpeedKeyNewTCP::GetScalePort(const QString& address)
{
    return ScaleEntry(address, ScaleList.ports, kDefaultPort);
}

QString frmInSpeedKeyNewTCP::GetScaleDepart(const QString& address)
{
    return ScaleEntry(address, ScaleList.departments, QString());
}

// ------------------------------------------------------------- start step

void frmInSpeedKeyNewTCP::StartStep()
{
    hasScales_ = false;
    cbocIPAddre->clear();
    for (const QString& address : ScaleList.addresses) {
        cbocIPAddre->addItem(address);
        hasScales_ = true;
    }
    if (cbocIPAddre->count() > 0) {
        cbocIPAddre->setCurrentIndex(0);
        ScaleChosen();
    }
    lblcScaleNa->setText(GetScaleName(ChosenAddress()));
    InitButtons();
}

void frmInSpeedKeyNewTCP::InitButtons()
{
    ChooseFirstOrder();
    for (QPushButton* button : {cmdSend, cmdSave, cmdPrint})
        button->setEnabled(hasScales_);
}

// Edits of the scale shown before are dropped without a question: the
// layout shown is always the chosen scale's.
void frmInSpeedKeyNewTCP::ScaleChosen()
{
    const QString address = ChosenAddress();
    if (address.isEmpty())
        return;
    lblcScaleNa->setText(GetScaleName(address));
    scaleDepartCode_ = GetScaleDepart(address);
    LoadItemList();
    OpenKeyDatabase(false);
    LoadSpeedKeys();
}

// ---------------------------------------------------------- key database

bool frmInSpeedKeyNewTCP::ExistKeyDatabase()
{
    KeyDbPath = GetKeyDatabasePath(ChosenAddress());
    return !KeyDbPath.isEmpty() && QFileInfo::exists(KeyDbPath);
}

void frmInSpeedKeyNewTCP::OpenKeyDatabase(bool recreate)
{
    KeyDbPath = GetKeyDatabasePath(ChosenAddress());
    if (KeyDbPath.isEmpty()) {
        keyRecords_.reset(); // an address that names no key database
        return;
    }
    if (recreate && QFileInfo::exists(KeyDbPath)) {
        CloseKeyDatabase();
        keyRecords_.reset();
        if (!IsDatabaseInUse(KeyDbPath)) {
            try {
                DeleteDatabaseFile(KeyDbPath);
            } catch (const std::exception& e) {
                ShowErrorMessage(e);
            }
        }
    }
    CreateKeyDatabase(KeyDbPath);
    keyRecords_ = OpenKeyRecordset(kKeyRowsQuery);
}

void frmInSpeedKeyNewTCP::EnableButtons(bool enable)
{
    if (!hasScales_) {
        for (QPushButton* button : {cmdSend, cmdBackup, cmdSave, cmdPrint})
            button->setEnabled(false);
        return;
    }
    if (ExistKeyDatabase()) {
        for (QPushButton* button : {cmdSend, cmdBackup, cmdSave, cmdPrint})
            button->setEnabled(enable);
        return;
    }
    cmdSend->setEnabled(false);
    cmdPrint->setEnabled(false);
}

void frmInSpeedKeyNewTCP::SetExchangeRunning(bool running)
{
    exchangeRunning_ = running;
    EnableMainMenus(!running);
    cbocIPAddre->setEnabled(!running);
    if (running) {
        for (QPushButton* button : {cmdSend, cmdBackup, cmdSave, cmdPrint})
            button->setEnabled(false);
    } else {
        EnableButtons(true);
    }
}

// ---------------------------------------------------------- layout table

QString frmInSpeedKeyNewTCP::LayoutTable() const
{
    return QStringLiteral("SpeedKey");
}

std::shared_ptr<Recordset> frmInSpeedKeyNewTCP::ReadLayoutRows()
{
    if (GetKeyDatabasePath(ChosenAddress()).isEmpty())
        return nullptr; // no scale chosen: there is no key database to read
    KeyDbPath = GetKeyDatabasePath(ChosenAddress());
    keyRecords_ = OpenKeyRecordset(kKeyRowsQuery);
    return keyRecords_;
}

bool frmInSpeedKeyNewTCP::ExecuteLayoutSql(const QString& sql, const QVariantList& params)
{
    return ExecuteKeySql(sql, params);
}

QString frmInSpeedKeyNewTCP::ItemListQuery(QVariantList& params) const
{
    QString sql = SpeedKeyEditor::ItemListQuery(params);
    const long depart = ValOf(scaleDepartCode_);
    if (depart != 0) {
        sql += QStringLiteral(" WHERE Val(cDepartC) = ?     OR Val(cDepartC) = 0 ");
        params << QVariant::fromValue<qlonglong>(depart);
    }
    return sql;
}

// -------------------------------------------------------------- commands

SpeedKeyExchangeRequest frmInSpeedKeyNewTCP::Request() const
{
    const QString address = ChosenAddress();
    return {address, GetScalePort(address), GetScaleDepart(address), KeyDbPath, KeyCount()};
}

void frmInSpeedKeyNewTCP::cmdSave_Click()
{
    SaveSpeedKeys();
    ClearKeysChanged();
    LoadSpeedKeys();
}

void frmInSpeedKeyNewTCP::cmdPrint_Click()
{
    AskToSave(Texts().askAtPrint);
    SheetScaleAddress = ChosenAddress();
    if (TrimBlanks(SheetScaleAddress).isEmpty()) {
        MsgBox(QStringLiteral("Select the Scale."), MsgButtons::OkOnly, MsgIcon::Information);
        return;
    }
    KeyDbPath = GetKeyDatabasePath(SheetScaleAddress);
    ShowKeySheet(KeyCount() == kLayoutKeys ? QStringLiteral("frmKeySheet120TCP") : QStringLiteral("frmKeySheet60TCP"));
}

void frmInSpeedKeyNewTCP::cmdSend_Click()
{
    if (ChosenAddress().isEmpty()) {
        MsgBox(TwoLines(QStringLiteral("Network isn't available."), QStringLiteral("Please Check.")),
               MsgButtons::OkOnly, MsgIcon::Information);
        return;
    }
    AskToSave(Texts().askAtPrint);
    OpenKeyDatabase(false);
    StartSendExchange(Request());
}

void frmInSpeedKeyNewTCP::cmdBackup_Click()
{
    if (ChosenAddress().isEmpty()) {
        MsgBox(QStringLiteral("Choose the scale receiving. "), MsgButtons::OkOnly, MsgIcon::Information);
        return;
    }
    StartReceiveExchange(Request());
}

SpeedKeyExchange& frmInSpeedKeyNewTCP::Exchange()
{
    if (!exchange_) {
        exchange_ = new SpeedKeyExchange(this);
        connect(exchange_, &SpeedKeyExchange::ended, this,
                [this](SpeedKeyExchange::Direction direction, bool completed) {
                    ExchangeEnded(direction == SpeedKeyExchange::Direction::Receive, completed);
                });
    }
    return *exchange_;
}

void frmInSpeedKeyNewTCP::StartSendExchange(const SpeedKeyExchangeRequest& request)
{
    if (Exchange().StartSend(request))
        SetExchangeRunning(true);
}

void frmInSpeedKeyNewTCP::StartReceiveExchange(const SpeedKeyExchangeRequest& request)
{
    if (Exchange().StartReceive(request))
        SetExchangeRunning(true);
}

void frmInSpeedKeyNewTCP::StopExchange()
{
    if (exchange_)
        exchange_->Stop();
}

void frmInSpeedKeyNewTCP::ExchangeEnded(bool receive, bool completed)
{
    SetExchangeRunning(false);
    if (receive && completed) {
        OpenKeyDatabase(false);
        LoadSpeedKeys();
    }
}

void frmInSpeedKeyNewTCP::closeEvent(QCloseEvent* event)
{
    if (exchangeRunning_) {
        StopExchange();
        SetExchangeRunning(false);
    }
    SpeedKeyEditor::closeEvent(event);
    if (!KeyDbPath.isEmpty() && QFileInfo::exists(KeyDbPath))
        CloseKeyDatabase();
    keyRecords_.reset();
}
