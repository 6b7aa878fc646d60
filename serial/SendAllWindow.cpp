#include "serial/SendAllWindow.h"

#include "core/ByteText.h"
#include "core/ErrorMessage.h"
#include "core/Seam.h"
#include "db/DataAccess.h"
#include "db/Recordset.h"
#include "protocol/Builders.h"
#include "protocol/SendBuffer.h"
#include "protocol/LinkState.h"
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

const QString kItemColumns = QStringLiteral(
    "cPluNumb, cItmNam1, cItmNam2, cGroupCo, cItmCode, cUnitPri, cShelfDt, cNativeC, cTareWei, cTitleNo, "
    "cShelfTm, cDatePrn, cImageNo, cIngre01, cIngre02, cIngre03, cIngre04, cIngre05, cIngre06, cIngre07, "
    "cIngre08, cIngre09, cIngre10, cSelectF");

QString SpeedKeyTable(int formatIndex)
{
    if (formatIndex < 0 || formatIndex > 9)
        formatIndex = 0;
    return QStringLiteral("SpeedKey%1").arg(formatIndex + 1, 2, 10, QLatin1Char('0'));
}

} // namespace

frmSendAll::frmSendAll(QWidget* parent)
    : SerialTransferWindow(parent, QStringLiteral("frmSendAll"), QStringLiteral("Send Data(PC => Scale)"), 2)
    , m_sKindName{QStringLiteral("PLU Data"), QStringLiteral("Speed Key"), QStringLiteral("Store Name"),
                  QStringLiteral("Group Name"), QStringLiteral("Operator")}
{
    cmdSend = MakeCommandButton(QStringLiteral("cmdSend"), QStringLiteral("Send"), QStringLiteral("Send"));
    cmdCancel = MakeCancelButton();

    auto* SSPanel1 = new QGroupBox(QStringLiteral("Send the checked data to scale"), this);
    SSPanel1->setObjectName(QStringLiteral("SSPanel1"));
    PluRangeChoice::operator=(MakePluRangeChoice(SSPanel1));
    chkSpeedKey = new QCheckBox(QStringLiteral("Speed Key"), SSPanel1);
    chkSpeedKey->setObjectName(QStringLiteral("chkSpeedKey"));
    cboFormatNum = new QComboBox(SSPanel1);
    cboFormatNum->setObjectName(QStringLiteral("cboFormatNum"));
    for (int i = 1; i <= 10; ++i)
        cboFormatNum->addItem(QStringLiteral("Format %1").arg(i));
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
    options->addWidget(chkSpeedKey, 1, 0);
    options->addWidget(cboFormatNum, 1, 1);
    LayOutNameKindChoice(options, 2, *this);
    options->addWidget(panProgress, 5, 0, 1, 5);
    options->setRowStretch(6, 1);

    LayOutWindow({cmdSend, cmdCancel}, SSPanel1);

    connect(cmdSend, &QPushButton::clicked, this, &frmSendAll::cmdSend_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmSendAll::cmdCancel_Click);
    connect(cboItemMaster, &QComboBox::activated, this, &frmSendAll::UpdateRangeFields);
    connect(cboItemMaster, &QComboBox::currentIndexChanged, this, &frmSendAll::UpdateRangeFields);
    connect(mskStart, &QLineEdit::editingFinished, this, [this] { RightAlignRange(mskStart); });
    connect(mskEnd, &QLineEdit::editingFinished, this, [this] { RightAlignRange(mskEnd); });
    for (QWidget* w : {static_cast<QWidget*>(cboItemMaster), static_cast<QWidget*>(mskStart),
                       static_cast<QWidget*>(mskEnd)})
        w->installEventFilter(this);
}

frmSendAll::~frmSendAll() = default;

bool frmSendAll::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    if (event->type() == QEvent::FocusIn && (watched == mskStart || watched == mskEnd)) {
        auto* edit = static_cast<QLineEdit*>(watched);
        QMetaObject::invokeMethod(edit, [edit] { edit->setSelection(0, edit->maxLength()); }, Qt::QueuedConnection);
    }
    return SerialTransferWindow::eventFilter(watched, event);
}

void frmSendAll::UpdateRangeFields()
{
    EnableRangeForMode(*this);
}

void frmSendAll::RightAlignRange(QLineEdit* edit)
{
    if (ValOf(edit->text()) > 0)
        edit->setText((QStringLiteral("     ") + SqueezeRightAlign(edit->text())).right(5));
}

void frmSendAll::cmdCancel_Click()
{
    CancelAndUnload();
}

void frmSendAll::cmdSend_Click()
{
    cmdSend->setEnabled(false);
    SetMainMenusEnabled(false);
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
    m_nCurrentKind = first;
    conv_->Link().m_nTotalCount = m_nKindCount[first];
    ProgressBar1->setMaximum(m_nKindCount[first]);
    ProgressBar1->setValue(0);
    Label2[4]->setText(QString::number(m_nKindCount[first]));
    Label2[5]->setText(QStringLiteral("0"));
    Label3->setText(m_sKindName[first]);
}

// The options and the range are taken now; the send works on these sets.
bool frmSendAll::OpenKindRecords()
{
    ReleaseRecords();
    m_bKindSend.fill(false);
    m_nKindCount.fill(0);
    const std::array<QCheckBox*, kKinds> boxes{chkItemMaster, chkSpeedKey, chkShopName, chkGroupName, chkOperator};
    for (int kind = 0; kind < kKinds; ++kind) {
        if (!boxes[kind]->isChecked())
            continue;
        std::unique_ptr<Recordset> rs;
        switch (kind) {
        case 0:
            if (cboItemMaster->currentIndex() == 0) {
                rs = OpenRecordset(QStringLiteral("SELECT ") + kItemColumns +
                                   QStringLiteral(" FROM ItemMaster ORDER BY cPluNumb"));
            } else {
                rs = OpenRecordset(QStringLiteral("SELECT ") + kItemColumns +
                                       QStringLiteral(" FROM ItemMaster WHERE Val(cPluNumb) >= ?"
                                                      " AND Val(cPluNumb) <= ? ORDER BY cPluNumb"),
                                   {QVariant::fromValue<qlonglong>(ValOf(mskStart->text())),
                                    QVariant::fromValue<qlonglong>(ValOf(mskEnd->text()))});
            }
            break;
        case 1:
            rs = OpenRecordset(QStringLiteral("SELECT cPreKeyN, cPrePluN FROM ") +
                               SpeedKeyTable(cboFormatNum->currentIndex()) +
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
            m_bKindSend[kind] = true;
            m_nKindCount[kind] = kind == 2 ? 1 : count; // only the first store name row
            rs->MoveFirst();
        }
        m_rs[kind] = std::move(rs);
    }
    return true;
}

void frmSendAll::ReleaseRecords()
{
    for (auto& rs : m_rs)
        rs.reset();
}

int frmSendAll::FirstKindFrom(int kind) const
{
    for (int k = kind; k < kKinds; ++k)
        if (m_bKindSend[k])
            return k;
    return -1;
}

void frmSendAll::OnStart()
{
    m_sendSteps.Start(conv_->Link(), m_nKindCount[m_nCurrentKind]);
    Label3->setText(m_sKindName[m_nCurrentKind]);
}

void frmSendAll::OnReply(const QByteArray& bytes)
{
    const char b = bytes.at(0);
    if (b == Link::ACK) {
        switch (m_sendSteps.OnAck(conv_->Link())) {
        case RecordSendSteps::Next::AllSent:
            ++m_nCurrentKind;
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

void frmSendAll::SendNextRecord()
{
    Recordset& rs = *m_rs[m_nCurrentKind];
    const double index = conv_->Link().m_nCurrentCount;
    int16_t count = 0;
    switch (m_nCurrentKind) {
    case 0: count = MakePluData(rs, index); break;
    case 1: count = MakeSpeedKeyData(rs, index); break;
    case 2: count = MakeShopNameData(rs, index); break;
    case 3: count = MakeGroupData(rs, index); break;
    case 4: count = MakeOperatorData(rs, index); break;
    }
    if (count <= 0) {
        EndFailed();
        return;
    }
    conv_->SendRecord(SendBuffer.left(count));
}

// The kind in progress is finished: EOT, and after 10 ms either the ENQ of
// the next kind or, after the last one, the second EOT.
void frmSendAll::NextKindOrEnd()
{
    const int next = m_nCurrentKind < kKinds ? FirstKindFrom(m_nCurrentKind) : -1;
    if (next < 0) {
        conv_->FinishWithTwoEots();
        return;
    }
    m_nCurrentKind = next;
    conv_->ResetComm();
    m_sendSteps.Start(conv_->Link(), m_nKindCount[next]);
    conv_->SendEot();
    conv_->Pause(10, [this] { conv_->SendEnq(); });
    Label3->setText(m_sKindName[next]);
    ProgressBar1->setMaximum(m_nKindCount[next]);
    Label2[4]->setText(QString::number(m_nKindCount[next]));
    Label2[5]->setText(QStringLiteral("0"));
}

void frmSendAll::ShowProgress()
{
    if (!conv_->HasLink())
        return;
    const clsComm& link = conv_->Link();
    Label2[4]->setText(QString::number(link.m_nTotalCount));
    const int current = link.m_nCurrentCount < 0 ? 0 : link.m_nCurrentCount;
    Label2[5]->setText(QString::number(current));
    ProgressBar1->setValue(qMin(current, ProgressBar1->maximum()));
}

void frmSendAll::OnFinished()
{
    const bool cleared = m_nKindCount[0] <= 0 || ClearItemMarks(*m_rs[0]);
    conv_->Stop();
    ReleaseRecords();
    if (cleared)
        MsgBox(QStringLiteral("Transmission is completed"));
    else
        MsgBox(kIncomplete, MsgButtons::OkOnly, MsgIcon::Critical);
    EndReady();
}

void frmSendAll::EndRefused(const QString& secondLine)
{
    conv_->SendEot();
    conv_->Stop();
    ReleaseRecords();
    MsgBox(TwoLines(kIncomplete, secondLine), MsgButtons::OkOnly, MsgIcon::Critical);
    EndReady();
}

// A record that could not be built ends the send; nothing is marked sent.
void frmSendAll::EndFailed()
{
    conv_->SendEot();
    conv_->Stop();
    ReleaseRecords();
    ShowErrorMessage(LastBuildError());
    MsgBox(kIncomplete, MsgButtons::OkOnly, MsgIcon::Critical);
    EndReady();
}

// The set-up failed after the port opened (the failure is already reported).
void frmSendAll::EndSetUpFailed()
{
    conv_->Stop();
    ReleaseRecords();
    EndReady();
}

void frmSendAll::EndReady()
{
    cmdSend->setEnabled(true);
    SetMainMenusEnabled(true);
}

void frmSendAll::OnStartFailed()
{
    ReleaseRecords();
    ShowPortNotOpened();
    EndReady();
}

void frmSendAll::OnTimedOut()
{
    ReleaseRecords();
    MsgBox(TwoLines(kIncomplete, QStringLiteral("Time-Out")), MsgButtons::OkOnly, MsgIcon::Critical);
    EndReady();
}
