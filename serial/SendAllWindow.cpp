/*
 * Sends the checked kinds of master data to the scale, one kind after another. When Send is
 * clicked it opens the port, opens one recordset per checked kind and records its row count, keeps
 * the kinds that have rows in `sentKinds_`, and hands the conversation one record kind per entry.
 * The conversation calls back into `BuildRecord` for each record and reports progress and its
 * ending through `OnEvent`. `kindItems_`, `kindCounts_` and `sentKinds_` are shared by these
 * steps, so `OpenKindRecords` must run before `ConversationKinds`. Every ending releases the
 * recordsets and enables Send again.
 */
#include "serial/SendAllWindow.h"

#include "core/ByteText.h"
#include "db/DataAccess.h"
#include "db/ItemColumns.h"
#include "db/Recordset.h"
#include "desktop/ErrorMessage.h"
#include "desktop/ReportedDataAccess.h"
#include "desktop/Seam.h"
#include "protocol/Builders.h"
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

// The first line of every failure message in this window.
const QString kIncomplete = QStringLiteral("Transmission is incompleted.");

const QString kItemColumns = ItemRecordColumns().join(QStringLiteral(", "));

// Maps the format box's index 0..9 to a speed key table; any other index, such as -1 when nothing
// is chosen, falls back to the first table. Index 4 gives "SpeedKey" plus 5 padded to two digits
// with '0', so "SpeedKey05"; index 9 gives "SpeedKey10".
QString SpeedKeyTable(int formatIndex)
{
    if (formatIndex < 0 || formatIndex > 9)
        formatIndex = 0;
    return QStringLiteral("SpeedKey%1").arg(formatIndex + 1, 2, 10, QLatin1Char('0'));
}

} // namespace

SendAllWindow::SendAllWindow(QWidget* parent)
    : SerialTransferWindow(parent, QStringLiteral("frmSendAll"), QStringLiteral("Send Data(PC => Scale)"))
    , kindNames_{QStringLiteral("PLU Data"), QStringLiteral("Speed Key"), QStringLiteral("Store Name"),
                  QStringLiteral("Group Name"), QStringLiteral("Operator")}
{
    sendButton = MakeCommandButton(QStringLiteral("cmdSend"), QStringLiteral("Send"), QStringLiteral("Send"));
    cancelButton = MakeCancelButton();

    auto* body = new QGroupBox(QStringLiteral("Send the checked data to scale"), this);
    body->setObjectName(QStringLiteral("SSPanel1"));
    // Fills the private base's widget pointers (itemMasterBox, startEdit, endEdit among them) from
    // the widgets just made in the body.
    PluRangeChoice::operator=(MakePluRangeChoice(body));
    speedKeyCheck = new QCheckBox(QStringLiteral("Speed Key"), body);
    speedKeyCheck->setObjectName(QStringLiteral("chkSpeedKey"));
    formatNumberBox = new QComboBox(body);
    formatNumberBox->setObjectName(QStringLiteral("cboFormatNum"));
    // Box index i is "Format i+1"; SpeedKeyTable turns that index into the matching SpeedKey
    // table.
    for (int i = 1; i <= 10; ++i)
        formatNumberBox->addItem(QStringLiteral("Format %1").arg(i));
    NameKindChoice::operator=(MakeNameKindChoice(body));

    QFrame* progressPanel = MakePanel(body, QStringLiteral("panProgress"));
    kindLabel = MakeLabel(progressPanel, QStringLiteral("Label3"), QString());
    QFont bold = kindLabel->font();
    bold.setBold(true);
    kindLabel->setFont(bold);
    kindLabel->setAlignment(Qt::AlignCenter);
    progress = MakeSendProgress(progressPanel);
    progress.totalCountLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    progress.currentCountLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto* progressGrid = new QGridLayout(progressPanel);
    progressGrid->addWidget(kindLabel, 0, 0, 1, 4);
    LayOutProgress(progressGrid, 1, progress);

    auto* options = new QGridLayout(body);
    LayOutPluRangeChoice(options, 0, *this);
    options->addWidget(speedKeyCheck, 1, 0);
    options->addWidget(formatNumberBox, 1, 1);
    LayOutNameKindChoice(options, 2, *this);
    // The progress panel sits below the option rows and spans all five columns; the stretch on the
    // next row keeps the options at the top.
    options->addWidget(progressPanel, 5, 0, 1, 5);
    options->setRowStretch(6, 1);

    LayOutWindow({sendButton, cancelButton}, body);

    connect(sendButton, &QPushButton::clicked, this, &SendAllWindow::onSendClicked);
    connect(cancelButton, &QPushButton::clicked, this, &SendAllWindow::onCancelClicked);
    // Both signals are connected so a change of index made from code also updates which range
    // fields are enabled.
    connect(itemMasterBox, &QComboBox::activated, this, &SendAllWindow::UpdateRangeFields);
    connect(itemMasterBox, &QComboBox::currentIndexChanged, this, &SendAllWindow::UpdateRangeFields);
    connect(startEdit, &QLineEdit::editingFinished, this, [this] { RightAlignRange(startEdit); });
    connect(endEdit, &QLineEdit::editingFinished, this, [this] { RightAlignRange(endEdit); });
    // These widgets go through eventFilter so that Enter moves on to the next field.
    for (QWidget* w : {static_cast<QWidget*>(itemMasterBox), static_cast<QWidget*>(startEdit),
                       static_cast<QWidget*>(endEdit)})
        w->installEventFilter(this);
}

SendAllWindow::~SendAllWindow() = default;

// Return or Enter in a watched widget moves focus onward and is consumed. Focus entering a range
// edit selects its whole text; the selection is queued so it is applied after the focus event
// itself has been handled.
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

// Only positive values are redrawn. Five blanks go before the squeezed text and the last five
// characters are kept: "12" becomes "   12", and text longer than five characters keeps only its
// last five. Zero or non-numeric text stays as typed.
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
    // Send stays off for the whole run; every path below ends in EndReady, which enables it again.
    sendButton->setEnabled(false);
    if (!transfer_->OpenPort()) {
        ShowPortNotOpened();
        EndReady();
        return;
    }
    // The port is already open here, so a set-up failure must stop the transfer (EndSetUpFailed
    // does this).
    if (!OpenKindRecords()) {
        EndSetUpFailed();
        return;
    }
    sentKinds_.clear();
    // Only kinds that are checked and have rows are sent, always in order 0..4.
    for (int kind = 0; kind < kKinds; ++kind)
        if (kindChosen_[kind])
            sentKinds_.push_back(kind);
    if (sentKinds_.empty()) {
        progress.totalCountLabel->setText(QStringLiteral("0"));
        progress.currentCountLabel->setText(QStringLiteral("0"));
        transfer_->Stop();
        ReleaseRecords();
        MsgBox(QStringLiteral("The data is empty."), MsgButtons::OkOnly, MsgIcon::Critical);
        EndReady();
        return;
    }
    // The first kind's name and count are shown before the conversation starts.
    ShowKind(sentKinds_.front());
    transfer_->Run(conversation::SerialSendAllLink(), ConversationKinds());
}

// The options and the range are taken now; the send works on these sets.
bool SendAllWindow::OpenKindRecords()
{
    // Any recordsets left from an earlier send are dropped. Unchecked kinds stay unchosen with a
    // count of 0 and no recordset.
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
                // The range is inclusive and compares the numeric value of cPluNumb, so leading
                // blanks in the PLU text do not matter.
                rs = OpenRecordset(QStringLiteral("SELECT ") + kItemColumns +
                                       QStringLiteral(" FROM ItemMaster WHERE Val(cPluNumb) >= ?"
                                                      " AND Val(cPluNumb) <= ? ORDER BY cPluNumb"),
                                   {QVariant::fromValue<qlonglong>(ValOf(startEdit->text())),
                                    QVariant::fromValue<qlonglong>(ValOf(endEdit->text()))});
            }
            break;
        case 1:
            // Only keys numbered below 61 are read, in key order.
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
        // A checked kind with no rows keeps its recordset but stays unchosen, so it is not sent.
        kindItems_[kind] = std::move(rs);
    }
    return true;
}

void SendAllWindow::ReleaseRecords()
{
    for (auto& rs : kindItems_)
        rs.reset();
}

// Kinds are emitted in `sentKinds_` order, so the conversation's kind index n stands for data kind
// `sentKinds_[n]`. Each build callback reads `kindItems_`, so it is valid only until
// ReleaseRecords.
std::vector<conversation::RecordKind> SendAllWindow::ConversationKinds()
{
    std::vector<conversation::RecordKind> kinds;
    for (int dataKind : sentKinds_) {
        conversation::RecordKind kind;
        kind.count = kindCounts_[dataKind];
        kind.build = [this, dataKind](int index) { return BuildRecord(dataKind, index); };
        kinds.push_back(std::move(kind));
    }
    return kinds;
}

// A record that cannot be built ends the send; nothing is marked sent.
conversation::BuiltRecord SendAllWindow::BuildRecord(int dataKind, int index)
{
    // The builder reads the row at `index` from this kind's open recordset.
    RecordsetRows rows(*kindItems_[dataKind]);
    BuiltFrame built;
    switch (dataKind) {
    case 0: built = MakePluData(rows, index); break;
    case 1: built = MakeSpeedKeyData(rows, index); break;
    case 2: built = MakeShopNameData(rows, index); break;
    case 3: built = MakeGroupData(rows, index); break;
    case 4: built = MakeOperatorData(rows, index); break;
    }
    return built;
}

void SendAllWindow::ShowKind(int dataKind)
{
    kindLabel->setText(kindNames_[dataKind]);
    // Each kind restarts the bar, with its maximum set to that kind's own count.
    progress.progressBar->setMaximum(kindCounts_[dataKind]);
    progress.progressBar->setValue(0);
    progress.totalCountLabel->setText(QString::number(kindCounts_[dataKind]));
    progress.currentCountLabel->setText(QStringLiteral("0"));
}

// The record in progress; once the kind is all sent, its count.
void SendAllWindow::ShowProgress(int current, int total)
{
    progress.totalCountLabel->setText(QString::number(total));
    progress.currentCountLabel->setText(QString::number(current));
    // The bar's value is clamped so a count above the kind's maximum cannot overrun it.
    progress.progressBar->setValue(qMin(current, progress.progressBar->maximum()));
}

void SendAllWindow::OnEvent(const conversation::Output& event)
{
    using conversation::Ending;
    using Type = conversation::Output::Type;
    switch (event.type) {
    // The conversation's kind index is mapped back to the data kind through `sentKinds_`.
    case Type::KindStarted: ShowKind(sentKinds_[size_t(event.kind)]); break;
    case Type::RecordSent: ShowProgress(event.record, event.total); break;
    case Type::Ended:
        switch (event.ending) {
        case Ending::Completed: EndCompleted(); break;
        case Ending::Refused:
        // A refusal and giving up show the same hint about the scale version.
        case Ending::GaveUp: EndRefused(QStringLiteral("Check Scale Version.")); break;
        case Ending::Failed: EndFailed(); break;
        // Every other ending is reported as a time-out.
        default: EndTimedOut(); break;
        }
        break;
    default: break;
    }
}

void SendAllWindow::EndCompleted()
{
    // The last kind is shown as full. Marks are cleared only when PLU rows were sent; with a PLU
    // count of 0, `cleared` is true without touching the database. The clearing uses the PLU
    // recordset, so it has to run before ReleaseRecords.
    const int last = sentKinds_.back();
    ShowProgress(kindCounts_[last], kindCounts_[last]);
    const bool cleared = kindCounts_[0] <= 0 || Reported([this] { ClearItemMarks(*kindItems_[0]); });
    transfer_->Stop();
    ReleaseRecords();
    if (cleared)
        MsgBox(QStringLiteral("Transmission is completed"));
    else
        MsgBox(kIncomplete, MsgButtons::OkOnly, MsgIcon::Critical);
    EndReady();
}

void SendAllWindow::EndRefused(const QString& secondLine)
{
    transfer_->Stop();
    ReleaseRecords();
    MsgBox(TwoLines(kIncomplete, secondLine), MsgButtons::OkOnly, MsgIcon::Critical);
    EndReady();
}

void SendAllWindow::EndFailed()
{
    transfer_->Stop();
    ReleaseRecords();
    MsgBox(kIncomplete, MsgButtons::OkOnly, MsgIcon::Critical);
    EndReady();
}

// The set-up failed after the port opened (the failure is already reported).
void SendAllWindow::EndSetUpFailed()
{
    transfer_->Stop();
    ReleaseRecords();
    EndReady();
}

void SendAllWindow::EndReady()
{
    sendButton->setEnabled(true);
}

// The conversation never started, so only the recordsets are released before Send is enabled
// again.
void SendAllWindow::OnStartFailed()
{
    ReleaseRecords();
    ShowPortNotOpened();
    EndReady();
}

// Like EndFailed, but the message adds a time-out line.
void SendAllWindow::EndTimedOut()
{
    transfer_->Stop();
    ReleaseRecords();
    MsgBox(TwoLines(kIncomplete, QStringLiteral("Time-Out")), MsgButtons::OkOnly, MsgIcon::Critical);
    EndReady();
}
