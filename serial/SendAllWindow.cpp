#include "serial/SendAllWindow.h"

#include "core/ByteText.h"
#include "db/DataAccess.h"
#include "db/ItemColumns.h"
#include "db/Recordset.h"
#include "desktop/ErrorMessage.h"
#include "desktop/ReportedDataAccess.h"
#include "desktop/Seam.h"
#include "protocol/Builders.h"
#include "protocol/LinkState.h"
#include "protocol/SendBuffer.h"
#include "serial/SerialWindow.h"
#include "widgets/SendDataChoices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace {

const QString kIncomplete = QStringLiteral("Transmission is incompleted.");

const QString kItemColumns = ItemRecordColumns().join(QStringLiteral(", "));

QString SpeedKeyTable(int formatIndex)
{
    if (formatIndex < 0 || formatIndex > 9)
        formatIndex = 0;
    return QStringLiteral("SpeedKey%1").arg(formatIndex + 1, 2, 10, QLatin1Char('0'));
}

} // namespace

SendAllWindow::SendAllWindow(QWidget* parent)
    : SerialTransferWindow(parent, QStringLiteral("frmSendAll"), QStringLiteral("Send Data(PC => Scale)"), 2)
    , kindNames_{QStringLiteral("PLU Data"), QStringLiteral("Speed Key"), QStringLiteral("Store Name"),
                  QStringLiteral("Group Name"), QStringLiteral("Operator")}
{
    sendButton = MakeCommandButton(QStringLiteral("cmdSend"), QStringLiteral("Send"), QStringLiteral("Send"));
    cancelButton = MakeCancelButton();

    auto* SSPanel1 = new QGroupBox(QStringLiteral("Send the checked data to scale"), this);
    SSPanel1->setObjectName(QStringLiteral("SSPanel1"));
    PluRangeChoice::operator=(MakePluRangeChoice(SSPanel1));
    speedKeyCheck = new QCheckBox(QStringLiteral("Speed Key"), SSPanel1);
    speedKeyCheck->setObjectName(QStringLiteral("chkSpeedKey"));
    formatNumberBox = new QComboBox(SSPanel1);
    formatNumberBox->setObjectName(QStringLiteral("cboFormatNum"));
    for (int i = 1; i <= 10; ++i)
        formatNumberBox->addItem(QStringLiteral("Format %1").arg(i));
    NameKindChoice::operator=(MakeNameKindChoice(SSPanel1));

    QFrame* panProgress = MakePanel(SSPanel1, QStringLiteral("panProgress"));
    Label3 = MakeLabel(panProgress, QStringLiteral("Label3"), QString());
    QFont bold = Label3->font();
    bold.setBold(true);
    Label3->setFont(bold);
    Label3->setAlignment(Qt::AlignCenter);
    ProgressBar1 = MakeProgressBar(panProgress);
    Label2 = MakeProgressLabels(panProgress);
    Label2[4]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label2[5]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto* progress = new QGridLayout(panProgress);
    progress->addWidget(Label3, 0, 0, 1, 4);
    LayOutProgress(progress, 1, ProgressBar1, Label2);

    auto* options = new QGridLayout(SSPanel1);
    LayOutPluRangeChoice(options, 0, *this);
    options->addWidget(speedKeyCheck, 1, 0);
    options->addWidget(formatNumberBox, 1, 1);
    LayOutNameKindChoice(options, 2, *this);
    options->addWidget(panProgress, 5, 0, 1, 5);
    options->setRowStretch(6, 1);

    LayOutWindow({sendButton, cancelButton}, SSPanel1);

    connect(sendButton, &QPushButton::clicked, this, &SendAllWindow::onSendClicked);
    connect(cancelButton, &QPushButton::clicked, this, &SendAllWindow::onCancelClicked);
    connect(itemMasterBox, &QComboBox::activated, this, &SendAllWindow::UpdateRangeFields);
    connect(itemMasterBox, &QComboBox::currentIndexChanged, this, &SendAllWindow::UpdateRangeFields);
    connect(startEdit, &QLineEdit::editingFinished, this, [this] { RightAlignRange(startEdit); });
    connect(endEdit, &QLineEdit::editingFinished, this, [this] { RightAlignRange(endEdit); });
    for (QWidget* w : {static_cast<QWidget*>(itemMasterBox), static_cast<QWidget*>(startEdit),
                       static_cast<QWidget*>(endEdit)})
        w->installEventFilter(this);
}

SendAllWindow::~SendAllWindow() = default;

bool SendAllWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    if (event->type() == QEvent::FocusIn && (watched == startEdit || watched == endEdit)) {
        auto* edit = static_cast<QLineEdit*>(watched);
        QMetaObject::invokeMethod(edit, [edit] { edit->setSelection(0, edit->maxLength()); }, Qt::QueuedConnection);
    }
    return SerialTransferWindow::eventFilter(watched, event);
}

void SendAllWindow::UpdateRangeFields()
{
    EnableRangeForMode(*this);
}

void SendAllWindow::RightAlignRange(QLineEdit* edit)
{
    if (ValOf(edit->text()) > 0)
        edit->setText((QStringLiteral("     ") + SqueezeRightAlign(edit->text())).right(5));
}

void SendAllWindow::onCancelClicked()
{
    CancelAndUnload();
}

void SendAllWindow::onSendClicked()
{
    sendButton->setEnabled(false);
    menuLock_.Hold();
    if (!conv_->OpenPort()) {
        ShowPortNotOpened();
        EndReady();
        return;
    }
    if (!OpenKindRecords()) {
        EndSetUpFailed();
        return;
    }
    conv_->Arm();
    const int first = FirstKindFrom(0);
    if (first < 0) {
        Label2[4]->setText(QStringLiteral("0"));
        Label2[5]->setText(QStringLiteral("0"));
        conv_->Stop();
        ReleaseRecords();
        MsgBox(QStringLiteral("The data is empty."), MsgButtons::OkOnly, MsgIcon::Critical);
        EndReady();
        return;
    }
    currentKind_ = first;
    conv_->Link().totalCount = kindCounts_[first];
    ProgressBar1->setMaximum(kindCounts_[first]);
    ProgressBar1->setValue(0);
    Label2[4]->setText(QString::number(kindCounts_[first]));
    Label2[5]->setText(QStringLiteral("0"));
    Label3->setText(kindNames_[first]);
}

// The options and the range are taken now; the send works on these sets.
bool SendAllWindow::OpenKindRecords()
{
    ReleaseRecords();
    kindChosen_.fill(false);
    kindCounts_.fill(0);
    const std::array<QCheckBox*, kKinds> boxes{itemMasterCheck, speedKeyCheck, shopNameCheck, groupNameCheck, operatorCheck};
    for (int kind = 0; kind < kKinds; ++kind) {
        if (!boxes[kind]->isChecked())
            continue;
        std::unique_ptr<Recordset> rs;
        switch (kind) {
        case 0:
            if (itemMasterBox->currentIndex() == 0) {
                rs = OpenRecordset(QStringLiteral("SELECT ") + kItemColumns +
                                   QStringLiteral(" FROM ItemMaster ORDER BY cPluNumb"));
            } else {
                rs = OpenRecordset(QStringLiteral("SELECT ") + kItemColumns +
                                       QStringLiteral(" FROM ItemMaster WHERE Val(cPluNumb) >= ?"
                                                      " AND Val(cPluNumb) <= ? ORDER BY cPluNumb"),
                                   {QVariant::fromValue<qlonglong>(ValOf(startEdit->text())),
                                    QVariant::fromValue<qlonglong>(ValOf(endEdit->text()))});
            }
            break;
        case 1:
            rs = OpenRecordset(QStringLiteral("SELECT cPreKeyN, cPrePluN FROM ") +
                               SpeedKeyTable(formatNumberBox->currentIndex()) +
                               QStringLiteral(" WHERE Val(cPreKeyN) < 61 ORDER BY cPreKeyN"));
            break;
        case 2:
            rs = OpenRecordset(QStringLiteral("SELECT cShopNa1, cShopNa2, cShopNa3 FROM ShopName"));
            break;
        case 3:
            rs = OpenRecordset(QStringLiteral("SELECT cGroupCo, cGroupNa FROM GroupName ORDER BY cGroupCo"));
            break;
        case 4:
            rs = OpenRecordset(QStringLiteral("SELECT cOperaCo, cOperaNa FROM OperatorName ORDER BY cOperaCo"));
            break;
        }
        if (!rs)
            return false; // reported by OpenRecordset
        const int count = rs->RecordCount();
        if (count > 0) {
            kindChosen_[kind] = true;
            kindCounts_[kind] = kind == 2 ? 1 : count; // only the first store name row
            rs->MoveFirst();
        }
        kindItems_[kind] = std::move(rs);
    }
    return true;
}

void SendAllWindow::ReleaseRecords()
{
    for (auto& rs : kindItems_)
        rs.reset();
}

int SendAllWindow::FirstKindFrom(int kind) const
{
    for (int k = kind; k < kKinds; ++k)
        if (kindChosen_[k])
            return k;
    return -1;
}

void SendAllWindow::OnStart()
{
    sendSteps_.Start(conv_->Link(), kindCounts_[currentKind_]);
    Label3->setText(kindNames_[currentKind_]);
}

void SendAllWindow::OnReply(const QByteArray& bytes)
{
    const char b = bytes.at(0);
    if (b == Link::ACK) {
        switch (sendSteps_.OnAck(conv_->Link())) {
        case RecordSendSteps::Next::AllSent:
            ++currentKind_;
            NextKindOrEnd();
            break;
        case RecordSendSteps::Next::Record:
            SendNextRecord();
            if (!conv_->Running())
                return;
            break;
        case RecordSendSteps::Next::Enq:
            conv_->SendEnq();
            break;
        }
        ShowProgress();
    } else if (b == Link::EOT || !conv_->Resend()) {
        EndRefused(QStringLiteral("Check Scale Version."));
    }
}

void SendAllWindow::SendNextRecord()
{
    RecordsetRows rs(*kindItems_[currentKind_]);
    const int index = conv_->Link().currentCount;
    BuiltFrame built;
    switch (currentKind_) {
    case 0: built = MakePluData(rs, index); break;
    case 1: built = MakeSpeedKeyData(rs, index); break;
    case 2: built = MakeShopNameData(rs, index); break;
    case 3: built = MakeGroupData(rs, index); break;
    case 4: built = MakeOperatorData(rs, index); break;
    }
    if (!built) {
        EndFailed(built.error);
        return;
    }
    conv_->SendRecord(built.frame);
}

// The kind in progress is finished: EOT, and after 10 ms either the ENQ of
// the next kind or, after the last one, the second EOT.
void SendAllWindow::NextKindOrEnd()
{
    const int next = currentKind_ < kKinds ? FirstKindFrom(currentKind_) : -1;
    if (next < 0) {
        conv_->FinishWithTwoEots();
        return;
    }
    currentKind_ = next;
    conv_->ResetComm();
    sendSteps_.Start(conv_->Link(), kindCounts_[next]);
    conv_->SendEot();
    conv_->Pause(10, [this] { conv_->SendEnq(); });
    Label3->setText(kindNames_[next]);
    ProgressBar1->setMaximum(kindCounts_[next]);
    Label2[4]->setText(QString::number(kindCounts_[next]));
    Label2[5]->setText(QStringLiteral("0"));
}

void SendAllWindow::ShowProgress()
{
    if (!conv_->HasLink())
        return;
    const LinkState& link = conv_->Link();
    Label2[4]->setText(QString::number(link.totalCount));
    const int current = link.currentCount < 0 ? 0 : link.currentCount;
    Label2[5]->setText(QString::number(current));
    ProgressBar1->setValue(qMin(current, ProgressBar1->maximum()));
}

void SendAllWindow::OnFinished()
{
    const bool cleared = kindCounts_[0] <= 0 || Reported([this] { ClearItemMarks(*kindItems_[0]); });
    conv_->Stop();
    ReleaseRecords();
    if (cleared)
        MsgBox(QStringLiteral("Transmission is completed"));
    else
        MsgBox(kIncomplete, MsgButtons::OkOnly, MsgIcon::Critical);
    EndReady();
}

void SendAllWindow::EndRefused(const QString& secondLine)
{
    conv_->SendEot();
    conv_->Stop();
    ReleaseRecords();
    MsgBox(TwoLines(kIncomplete, secondLine), MsgButtons::OkOnly, MsgIcon::Critical);
    EndReady();
}

// A record that could not be built ends the send; nothing is marked sent.
void SendAllWindow::EndFailed(const AppError& why)
{
    conv_->SendEot();
    conv_->Stop();
    ReleaseRecords();
    ShowErrorMessage(why);
    MsgBox(kIncomplete, MsgButtons::OkOnly, MsgIcon::Critical);
    EndReady();
}

// The set-up failed after the port opened (the failure is already reported).
void SendAllWindow::EndSetUpFailed()
{
    conv_->Stop();
    ReleaseRecords();
    EndReady();
}

void SendAllWindow::EndReady()
{
    sendButton->setEnabled(true);
    menuLock_.Release();
}

void SendAllWindow::OnStartFailed()
{
    ReleaseRecords();
    ShowPortNotOpened();
    EndReady();
}

void SendAllWindow::OnTimedOut()
{
    ReleaseRecords();
    MsgBox(TwoLines(kIncomplete, QStringLiteral("Time-Out")), MsgButtons::OkOnly, MsgIcon::Critical);
    EndReady();
}
