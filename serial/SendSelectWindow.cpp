#include "serial/SendSelectWindow.h"

#include "core/ByteText.h"
#include "core/ErrorMessage.h"
#include "core/Seam.h"
#include "db/DataAccess.h"
#include "db/PendingItemMarks.h"
#include "grid/SpreadGrid.h"
#include "protocol/Builders.h"
#include "protocol/SendBuffer.h"
#include "protocol/LinkState.h"
#include "serial/SerialWindow.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const QString kItemQuery = QStringLiteral(
    " SELECT  cPluNumb, cItmNam1, cItmNam2, cGroupCo, cItmCode, cUnitPri, cShelfDt, cNativeC, cTareWei, cTitleNo, "
    "cShelfTm, cDatePrn, cImageNo, cIngre01, cIngre02, cIngre03, cIngre04, cIngre05, cIngre06, cIngre07, "
    "cIngre08, cIngre09, cIngre10, cSelectF FROM ItemMaster ");

const QString kIncomplete = QStringLiteral("Transmission is incomplete");

// The number's text with a blank for its sign, as the counters show it.
QString Counter(int n)
{
    return n < 0 ? QString::number(n) : QStringLiteral(" ") + QString::number(n);
}

QVariant Scaled(const QVariant& value, double divisor)
{
    return QVariant(static_cast<double>(ValOf(value.toString())) / divisor);
}

std::vector<GridColumnSource> ItemColumns()
{
    std::vector<GridColumnSource> columns{
        {QStringLiteral("cSelectF"), QString(), {}},
        {QStringLiteral("cPluNumb"), QString(), {}},
        {QStringLiteral("cItmNam1"), QStringLiteral(" "), {}},
        {QStringLiteral("cItmNam2"), QStringLiteral(" "), {}},
        {QStringLiteral("cGroupCo"), QString(), {}},
        {QStringLiteral("cItmCode"), QString(), {}},
        {QStringLiteral("cUnitPri"), QString(), [](const QVariant& v) { return Scaled(v, 100.0); }},
        {QStringLiteral("cShelfDt"), QString(), {}},
        {QStringLiteral("cTareWei"), QString(), [](const QVariant& v) { return Scaled(v, 1000.0); }},
    };
    for (int i = 1; i <= 10; ++i)
        columns.push_back({QStringLiteral("cIngre%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral(" "), {}});
    return columns;
}

// The list reads only the fields it shows.
QString ListQuery()
{
    QStringList fields;
    for (const GridColumnSource& column : ItemColumns())
        fields << column.field;
    return QStringLiteral(" SELECT ") + fields.join(QStringLiteral(", ")) + QStringLiteral(" FROM ItemMaster ");
}

} // namespace

frmSendSelect::frmSendSelect(QWidget* parent)
    : SerialTransferWindow(parent, QStringLiteral("frmSendSelect"), QStringLiteral("PLU Data Select Send(PC => Scale)"),
                           1)
{
    cmdAllYMark = MakeCommandButton(QStringLiteral("cmdAllYMark"), QStringLiteral("All Select"),
                                    QStringLiteral("Select the All data at list for transmission"));
    cmdAllNMark = MakeCommandButton(QStringLiteral("cmdAllNMark"), QStringLiteral("All Clear"),
                                    QStringLiteral("Cancel the All data at list"));
    cmdYMark = MakeCommandButton(QStringLiteral("cmdYMark"), QStringLiteral("Select"),
                                 QStringLiteral("Select the data for transmission."));
    cmdNMark = MakeCommandButton(QStringLiteral("cmdNMark"), QStringLiteral("Clear"),
                                 QStringLiteral("Cancel the selected data."));
    cmdSend = MakeCommandButton(QStringLiteral("cmdSend"), QStringLiteral("Send"),
                                QStringLiteral("Send the selected data to scale."));
    cmdCancel = MakeCancelButton();

    QFrame* SSPanel1 = MakeMainPanel();
    vaItemList = new SpreadGrid(SSPanel1);
    vaItemList->setObjectName(QStringLiteral("vaItemList"));
    vaItemList->SetMaxCols(19);
    vaItemList->SetMaxRows(500);
    GridModel* model = vaItemList->Model();
    QStringList titles{QStringLiteral("Selected"),   QStringLiteral("PLU No."),    QStringLiteral("Commodity-1"),
                       QStringLiteral("Commodity-2"), QStringLiteral("Group Code"), QStringLiteral("Item Code"),
                       QStringLiteral("Unit Price"),  QStringLiteral("Valid day"),  QStringLiteral("Tare")};
    for (int i = 1; i <= 10; ++i)
        titles << QStringLiteral("Text-%1").arg(i);
    model->SetColumnTitles(titles);
    model->SetColumnFormat(7, {GridColumnFormat::Kind::Number, 2});
    model->SetColumnFormat(9, {GridColumnFormat::Kind::Number, 3});
    const double widths[] = {7.87, 7.87, 28.5, 28.25, 10.83, 8.75, 9,     0,     0,     40.35,
                             40.25, 40.85, 40.5, 40.6, 40.35, 40.5, 24.12, 43.1, 44.5};
    for (int col = 1; col <= 19; ++col)
        if (widths[col - 1] > 0)
            vaItemList->SetColWidth(col, widths[col - 1]);

    QFrame* panOrder = MakePanel(SSPanel1, QStringLiteral("panOrder"));
    auto* order = new QHBoxLayout(panOrder);
    order->addWidget(MakeLabel(panOrder, QStringLiteral("Label1"), QStringLiteral("Order :")));
    const QStringList orderCaptions{QStringLiteral("PLU No."), QStringLiteral("Commodity -1"),
                                    QStringLiteral("Item Code")};
    for (int i = 0; i < 3; ++i) {
        optOrder[i] = new QRadioButton(orderCaptions[i], panOrder);
        optOrder[i]->setObjectName(QStringLiteral("optOrder_%1").arg(i));
        order->addWidget(optOrder[i]);
    }
    order->addStretch();

    QFrame* panProgress = MakePanel(SSPanel1, QStringLiteral("panProgress"));
    ProgressBar1 = MakeProgressBar(panProgress);
    ProgressBar1->setValue(0);
    Label2 = MakeProgressLabels(panProgress);
    LayOutProgress(new QGridLayout(panProgress), 0, ProgressBar1, Label2);

    auto* panels = new QVBoxLayout(SSPanel1);
    panels->addWidget(vaItemList, 1);
    panels->addWidget(panOrder);
    panels->addWidget(panProgress);

    // The mark buttons, a gap, then Send and Cancel.
    LayOutWindow({cmdAllYMark, cmdAllNMark, cmdYMark, cmdNMark, nullptr, cmdSend, cmdCancel}, SSPanel1);

    connect(cmdAllYMark, &QPushButton::clicked, this, &frmSendSelect::cmdAllYMark_Click);
    connect(cmdAllNMark, &QPushButton::clicked, this, &frmSendSelect::cmdAllNMark_Click);
    connect(cmdYMark, &QPushButton::clicked, this, &frmSendSelect::cmdYMark_Click);
    connect(cmdNMark, &QPushButton::clicked, this, &frmSendSelect::cmdNMark_Click);
    connect(cmdSend, &QPushButton::clicked, this, &frmSendSelect::cmdSend_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmSendSelect::cmdCancel_Click);
    m_marks = new PendingItemMarks(this);
    // A failed store leaves marks the list does not show: it shows the stored ones.
    connect(m_marks, &PendingItemMarks::Failed, this, &frmSendSelect::LoadItemList);
    connect(vaItemList, &SpreadGrid::Click, this, &frmSendSelect::vaItemList_Click);
    connect(vaItemList, &SpreadGrid::DblClick, this, &frmSendSelect::vaItemList_DblClick);
    connect(vaItemList, &SpreadGrid::KeyUp, this, [this] {
        m_nCurrentRow = vaItemList->ActiveRow();
        vaItemList_Click(1, m_nCurrentRow);
    });

    optOrder[0]->setChecked(true);
    for (QRadioButton* option : optOrder)
        connect(option, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                LoadItemList();
        });
    m_nRowCount = 0;
    m_nCurrentRow = 1;
    LoadItemList();
}

frmSendSelect::~frmSendSelect() = default;

void frmSendSelect::ReleaseTransferData()
{
    m_rsSend.reset();
}

// The list fills the main window's child area every time it becomes active.
void frmSendSelect::showEvent(QShowEvent* event)
{
    SerialTransferWindow::showEvent(event);
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!frame || m_bFollowsActivation || !frame->mdiArea())
        return;
    m_bFollowsActivation = true;
    connect(frame->mdiArea(), &QMdiArea::subWindowActivated, this, [frame](QMdiSubWindow* active) {
        if (active == frame && !frame->isMaximized())
            frame->showMaximized();
    });
    frame->showMaximized();
}

void frmSendSelect::LoadItemList()
{
    m_marks->Flush();
    QString sql = ListQuery();
    if (optOrder[2]->isChecked())
        sql += QStringLiteral("ORDER BY cItmCode ");
    else if (optOrder[1]->isChecked())
        sql += QStringLiteral("ORDER BY cItmNam1 ");
    else
        sql += QStringLiteral("ORDER BY cPluNumb ");
    auto rs = OpenRecordset(sql);
    if (!rs || rs->RecordCount() < 1)
        return; // the grid keeps what it shows
    m_nRowCount = rs->RecordCount();
    vaItemList->Model()->LoadRecordset(*rs, ItemColumns());
}

long frmSendSelect::PluOfRow(int row) const
{
    return ValOf(vaItemList->Model()->CellValue(row, 2));
}

void frmSendSelect::MarkCurrentRow(const QString& mark)
{
    m_marks->Flush();
    ExecuteSql(QStringLiteral("UPDATE ItemMaster SET cSelectF = ? WHERE Val(cPluNumb) = ?"),
               {mark, QVariant::fromValue<qlonglong>(PluOfRow(m_nCurrentRow))});
    m_nCurrentRow = qMin(m_nCurrentRow + 1, qMax(m_nRowCount, 1));
    vaItemList->SetActiveCell(2, m_nCurrentRow);
    LoadItemList();
}

void frmSendSelect::cmdYMark_Click()
{
    MarkCurrentRow(QStringLiteral("O"));
}

void frmSendSelect::cmdNMark_Click()
{
    MarkCurrentRow(QStringLiteral(" "));
}

void frmSendSelect::cmdAllYMark_Click()
{
    MarkEveryItem(QStringLiteral("O"));
}

void frmSendSelect::cmdAllNMark_Click()
{
    MarkEveryItem(QStringLiteral(" "));
}

// Every item gets the mark. The list already holds every item in its order,
// so only the mark column changes: one text for the whole column instead of
// reading 100,000 items again. The database gets the marks in slices after
// the click.
void frmSendSelect::MarkEveryItem(const QString& mark)
{
    if (!m_marks->Start(mark))
        return;
    if (m_nRowCount > 0)
        vaItemList->Model()->SetColumnText(1, mark);
    else
        LoadItemList();
}

void frmSendSelect::vaItemList_Click(int /*col*/, int row)
{
    m_nCurrentRow = row;
}

// Toggles the mark of the row's item; a row without an item, or an item
// without a stored mark, leaves the marks as they are.
void frmSendSelect::vaItemList_DblClick(int /*col*/, int row)
{
    m_nCurrentRow = row;
    if (row < 1 || row > m_nRowCount)
        return;
    m_marks->Flush();
    const qlonglong plu = PluOfRow(row);
    auto rs = OpenRecordset(QStringLiteral("SELECT cSelectF FROM ItemMaster WHERE Val(cPluNumb) = ?"), {plu});
    if (!rs || rs->RecordCount() < 1)
        return;
    rs->MoveFirst();
    if (rs->IsNull(QStringLiteral("cSelectF")))
        return;
    const bool marked = rs->Text(QStringLiteral("cSelectF")) == QLatin1String("O");
    ExecuteSql(QStringLiteral("UPDATE ItemMaster SET cSelectF = ? WHERE Val(cPluNumb) = ?"),
               {marked ? QStringLiteral(" ") : QStringLiteral("O"), plu});
    LoadItemList();
}

// Cancel is off while a send runs, so the commands are not locked here.
void frmSendSelect::cmdCancel_Click()
{
    conv_->Stop();
    UnloadWindow(this);
}

// While a send runs the list and its marks stay as they were taken.
void frmSendSelect::SetBrowsing(bool browsing)
{
    for (QWidget* w : {static_cast<QWidget*>(cmdAllYMark), static_cast<QWidget*>(cmdAllNMark),
                       static_cast<QWidget*>(cmdYMark), static_cast<QWidget*>(cmdNMark),
                       static_cast<QWidget*>(cmdSend), static_cast<QWidget*>(cmdCancel),
                       static_cast<QWidget*>(vaItemList)})
        w->setEnabled(browsing);
    for (QRadioButton* option : optOrder)
        option->setEnabled(browsing);
}

void frmSendSelect::EndReady()
{
    m_rsSend.reset();
    SetBrowsing(true);
    SetMainMenusEnabled(true);
}

void frmSendSelect::cmdSend_Click()
{
    // Marks that could not be stored: the list now shows what is, and the
    // operator decides again.
    if (!m_marks->Flush())
        return;
    SetBrowsing(false);
    SetMainMenusEnabled(false);
    if (!conv_->OpenPort()) {
        ShowPortNotOpened();
        EndReady();
        return;
    }
    m_rsSend = OpenRecordset(kItemQuery + QStringLiteral("WHERE cSelectF = 'O' ORDER BY cPluNumb "));
    if (!m_rsSend) {
        conv_->Stop();
        EndReady();
        return;
    }
    m_nSendCount = m_rsSend->RecordCount();
    if (m_nSendCount > 0)
        m_rsSend->MoveFirst();
    conv_->Arm();
    if (m_nSendCount == 0) {
        Label2[4]->setText(QStringLiteral("0"));
        Label2[5]->setText(QStringLiteral("0"));
        conv_->Stop();
        MsgBox(QStringLiteral("The data is empty."), MsgButtons::OkOnly, MsgIcon::Critical);
        EndReady();
        return;
    }
    conv_->Link().m_nTotalCount = m_nSendCount;
    ProgressBar1->setMaximum(m_nSendCount);
    ProgressBar1->setValue(0);
    Label2[4]->setText(Counter(m_nSendCount));
    Label2[5]->setText(QStringLiteral("0"));
}

void frmSendSelect::OnStart()
{
    m_sendSteps.Start(conv_->Link(), m_nSendCount);
}

void frmSendSelect::OnStartFailed()
{
    ShowPortNotOpened();
    EndReady();
}

void frmSendSelect::OnReply(const QByteArray& bytes)
{
    clsComm& link = conv_->Link();
    const char b = bytes.at(0);
    if (b == Link::ACK) {
        switch (m_sendSteps.OnAck(link)) {
        case RecordSendSteps::Next::AllSent:
            conv_->ResetReceiveBuffer();
            conv_->SendEot();
            conv_->Finish();
            break;
        case RecordSendSteps::Next::Record: {
            const int16_t count = MakePluData(*m_rsSend, link.m_nCurrentCount);
            if (count <= 0) {
                conv_->SendEot();
                conv_->Stop();
                ShowErrorMessage(LastBuildError());
                MsgBox(kIncomplete, MsgButtons::OkOnly, MsgIcon::Critical);
                EndReady();
                return;
            }
            conv_->SendRecord(SendBuffer.left(count));
            break;
        }
        case RecordSendSteps::Next::Enq:
            conv_->SendEnq();
            break;
        }
        ShowProgress();
    } else if (b == Link::EOT || !conv_->Resend()) {
        EndRefused();
    }
}

void frmSendSelect::ShowProgress()
{
    const clsComm& link = conv_->Link();
    Label2[4]->setText(Counter(link.m_nTotalCount));
    if (link.m_nCurrentCount >= 0) {
        Label2[5]->setText(Counter(link.m_nCurrentCount));
        ProgressBar1->setValue(qMin(link.m_nCurrentCount, ProgressBar1->maximum()));
    } else {
        Label2[5]->setText(QStringLiteral("0"));
        ProgressBar1->setValue(0);
    }
}

void frmSendSelect::EndRefused()
{
    conv_->SendEot();
    conv_->Stop();
    MsgBox(TwoLines(kIncomplete, QStringLiteral("Check Scale Version.")), MsgButtons::OkOnly, MsgIcon::Critical);
    EndReady();
}

void frmSendSelect::OnFinished()
{
    conv_->Stop();
    const bool cleared = ClearItemMarks(*m_rsSend);
    m_rsSend.reset();
    LoadItemList();
    if (cleared)
        MsgBox(QStringLiteral("Transmission is completed"));
    else
        MsgBox(kIncomplete, MsgButtons::OkOnly, MsgIcon::Critical);
    EndReady();
}

void frmSendSelect::OnTimedOut()
{
    MsgBox(TwoLines(kIncomplete, QStringLiteral("Time-Out")), MsgButtons::OkOnly, MsgIcon::Critical);
    EndReady();
}
